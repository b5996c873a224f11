// The path helpers on arbitrary bytes: the file-name part is the tail after
// the last "/", the extension the tail of that from its last ".", and the name
// is always its stem followed by its extension.
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/paths.h"

using namespace dnt;

namespace {
// Empty views may point anywhere.
bool isTailOf(std::string_view part, std::string_view whole) {
  if (part.empty()) return true;
  return part.size() <= whole.size() && part.data() == whole.data() + (whole.size() - part.size());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view path(reinterpret_cast<const char*>(data), size);
  std::string_view name = fileNamePart(path);
  std::string_view ext = extensionPart(path);
  std::string_view stem = fileNameWithoutExtension(path);

  FUZZ_CHECK(isTailOf(name, path), "the name is not the tail of the path");
  FUZZ_CHECK(name.find('/') == std::string_view::npos, "a slash in the name");
  FUZZ_CHECK(name.size() == path.size() || path[path.size() - name.size() - 1] == '/', "the name does not follow a slash");
  FUZZ_CHECK(isTailOf(ext, name), "the extension is not the tail of the name");
  FUZZ_CHECK(ext.empty() || (ext[0] == '.' && ext.find('.', 1) == std::string_view::npos), "extension shape");
  FUZZ_CHECK(!ext.empty() || name.find('.') == std::string_view::npos, "a dotted name without extension");
  FUZZ_CHECK((stem.empty() || stem.data() == name.data()) && stem.size() + ext.size() == name.size(), "stem + extension != name");
  // The helpers look at bytes only: the same path under any folder gives the
  // same parts.
  std::string longer = "dir.x/" + std::string(path);
  FUZZ_CHECK(extensionPart(longer) == ext && fileNamePart(longer) == name, "a folder changed the parts");
  return 0;
}
