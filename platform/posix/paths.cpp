#include "platform/paths.h"

namespace dnt {

const char kPathSeparator = '/';
bool isPathSeparator(char c) { return c == '/'; }
bool endsFolderPart(char c) { return c == '/'; }

std::string pathFromConfigText(std::string_view value) { return std::string(value); }

std::string_view stemThatFits(std::string_view stem, std::string_view suffix) {
  constexpr size_t kNameMax = 255;  // bytes, as Linux file systems count
  if (stem.size() + suffix.size() <= kNameMax) return stem;
  size_t cut = suffix.size() < kNameMax ? kNameMax - suffix.size() : 0;
  // Back to the start of a UTF-8 character: never keep half of one.
  while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
  return stem.substr(0, cut);
}

}  // namespace dnt
