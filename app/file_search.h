// The file search: lists the entries of a folder that match a wildcard
// pattern into a list, optionally filtered, with full paths, and through
// sub-folders. Also normalises the caller's folder to end with the system's
// separator ("/", or "\" on Windows).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dnt {

class ListSink {
 public:
  virtual ~ListSink() = default;
  virtual void addItem(std::string_view text) = 0;
};

// A progress control: sets its text and repaints at once.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void setTextNow(std::string_view text) = 0;
};

struct SearchOptions {
  std::optional<std::string> pattern;  // "*.*" when none
  std::optional<std::string> filter;   // no filtering when none; "" lets all through
  TextSink* progress = nullptr;
  bool fullPaths = false;
  bool subFolders = false;
};

// Lets pending window events run; may be empty.
using PumpEvents = std::function<void()>;

// Appends to `list` every entry of `folder` that is not a directory and
// matches the pattern (and contains the filter, ASCII letters without regard
// to case), in the order the file system returns them; names are bytes,
// passed on unchanged. `folder` is rewritten to end with a separator ("" becomes
// "/", on Windows "\", the root of the current drive; on Windows a folder
// already ending in "/" is left as it is).
// A missing or unreadable folder lists nothing.
//
// A symbolic link counts as what it points to: a link to a directory is a
// directory (not listed; entered by the sub-folder pass), anything else,
// including a dangling link, is listed. The sub-folder pass skips names that
// start with "." and never enters a directory that is already being searched
// higher up the same path, so a link loop ends; a directory reached through
// two different links is searched twice.
void fileSearch(std::string& folder, ListSink& list, const SearchOptions& opts,
                const PumpEvents& pump);

// What the program lists: "*.dnt" directly in the folder, bare names.
SearchOptions programSearchOptions();

// The table files of folder as 列表框1 lists them (the program's search,
// sorted without regard to the case of ASCII letters, names equal but for
// case by their bytes), each joined to the folder.
std::vector<std::string> listedTablePaths(std::string folder);

// The wildcard match of the file search, on bytes: "*" any run, "?" one
// character (one UTF-8 sequence, or one byte that starts none), anything else
// itself, ASCII letters without regard to case. A pattern ending in ".*" also
// matches a name as if it ended in ".", so the customary "*.*" means every
// name, dot or not, and "readme.*" matches "readme".
bool wildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace dnt
