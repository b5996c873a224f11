// Path helpers on "/" paths, counted in bytes: the file-name part (after the
// last "/") and its extension (from its last "." to the end, or empty), and
// the file system's limit on the length of a name.
#pragma once

#include <string_view>

namespace dnt {

std::string_view fileNamePart(std::string_view path);
std::string_view extensionPart(std::string_view path);  // of fileNamePart(path)
// The file name without its extension ("a.b.dnt" -> "a.b", ".dnt" -> "").
std::string_view fileNameWithoutExtension(std::string_view path);

// The file system's limit on one name (a folder entry, not the whole path),
// counted as the system counts it: on Linux 255 bytes of the UTF-8 name.
// Returns stem cut at a character boundary, by as little as needed, so that
// stem + suffix is a name within that limit; stem itself when it fits, ""
// when the suffix alone fills the limit. The suffix is never cut.
std::string_view stemThatFits(std::string_view stem, std::string_view suffix);

}  // namespace dnt
