// Path helpers, counted in bytes: the file-name part (after the last folder
// separator) and its extension (from its last "." to the end, or empty), the
// separator itself, which is the system's: "/" on POSIX systems; "\" on
// Windows, where "/" is accepted too and a drive ("C:") ends a folder part;
// and the file system's limit on the length of a name.
#pragma once

#include <string>
#include <string_view>

namespace dnt {

// What this system puts between a folder and a name.
extern const char kPathSeparator;
// Whether c separates a folder from what follows it in a path.
bool isPathSeparator(char c);
// Whether c ends the folder part of a path: a separator, or a drive's ":".
bool endsFolderPart(char c);

std::string_view fileNamePart(std::string_view path);
std::string_view extensionPart(std::string_view path);  // of fileNamePart(path)
// The file name without its extension ("a.b.dnt" -> "a.b", ".dnt" -> "").
std::string_view fileNameWithoutExtension(std::string_view path);

// A folder read from Config.ini, as a path of this system. On Windows a value
// that is not valid UTF-8 was written by a program that kept its folder in
// GBK, and is read as GBK; POSIX paths are bytes and stay as they are.
std::string pathFromConfigText(std::string_view value);

// The file system's limit on one name (a folder entry, not the whole path),
// counted as the system counts it: on Linux 255 bytes of the UTF-8 name, on
// Windows 255 UTF-16 units (a character beyond U+FFFF takes two).
// Returns stem cut at a character boundary, by as little as needed, so that
// stem + suffix is a name within that limit; stem itself when it fits, ""
// when the suffix alone fills the limit. The suffix is never cut.
std::string_view stemThatFits(std::string_view stem, std::string_view suffix);

}  // namespace dnt
