// Path helpers, counted in bytes: the file-name part (after the last folder
// separator) and its extension (from its last "." to the end, or empty), and
// the separator itself, which is the system's: "/" on POSIX systems; "\" on
// Windows, where "/" is accepted too and a drive ("C:") ends a folder part.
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

}  // namespace dnt
