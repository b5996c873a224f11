// Path helpers on "/" paths, counted in bytes: the file-name part (after the
// last "/") and its extension (from its last "." to the end, or empty).
#pragma once

#include <string_view>

namespace dnt {

std::string_view fileNamePart(std::string_view path);
std::string_view extensionPart(std::string_view path);  // of fileNamePart(path)
// The file name without its extension ("a.b.dnt" -> "a.b", ".dnt" -> "").
std::string_view fileNameWithoutExtension(std::string_view path);

}  // namespace dnt
