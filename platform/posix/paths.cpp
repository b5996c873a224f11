#include "platform/paths.h"

namespace dnt {

const char kPathSeparator = '/';
bool isPathSeparator(char c) { return c == '/'; }
bool endsFolderPart(char c) { return c == '/'; }

std::string pathFromConfigText(std::string_view value) { return std::string(value); }

}  // namespace dnt
