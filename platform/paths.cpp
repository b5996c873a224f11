#include "platform/paths.h"

namespace dnt {

std::string_view fileNamePart(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view extensionPart(std::string_view path) {
  std::string_view name = fileNamePart(path);
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

std::string_view fileNameWithoutExtension(std::string_view path) {
  std::string_view name = fileNamePart(path);
  return name.substr(0, name.size() - extensionPart(name).size());
}

std::string_view stemThatFits(std::string_view stem, std::string_view suffix) {
  constexpr size_t kNameMax = 255;  // bytes, as Linux file systems count
  if (stem.size() + suffix.size() <= kNameMax) return stem;
  size_t cut = suffix.size() < kNameMax ? kNameMax - suffix.size() : 0;
  // Back to the start of a UTF-8 character: never keep half of one.
  while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
  return stem.substr(0, cut);
}

}  // namespace dnt
