#include "platform/paths.h"

#include <cstdint>

#include "platform/gbk.h"
#include "platform/windows/wide.h"

namespace dnt {

const char kPathSeparator = '\\';
bool isPathSeparator(char c) { return c == '\\' || c == '/'; }
bool endsFolderPart(char c) { return c == '\\' || c == '/' || c == ':'; }

std::string pathFromConfigText(std::string_view value) {
  return win::isValidUtf8(value) ? std::string(value) : gbkToUtf8(value);
}

std::string_view stemThatFits(std::string_view stem, std::string_view suffix) {
  constexpr size_t kNameMax = 255;  // UTF-16 units, as Windows file systems count
  size_t suffixUnits = 0;
  win::headWithinUnits(suffix, SIZE_MAX, &suffixUnits);
  return win::headWithinUnits(stem, suffixUnits < kNameMax ? kNameMax - suffixUnits : 0);
}

}  // namespace dnt
