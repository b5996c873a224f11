/*
 * Windows path rules: both slashes separate, a colon also ends a drive part, config text that is
 * not UTF-8 is read as GBK, and stems are cut to fit one name.
 */
#include "platform/paths.h"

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
  const size_t suffixUnits = win::utf16Units(suffix);
  // A suffix filling the whole limit leaves an empty stem.
  return win::headWithinUnits(stem, suffixUnits < win::kNameMaxUnits ? win::kNameMaxUnits - suffixUnits : 0);
}

}  // namespace dnt
