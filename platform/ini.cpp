#include "platform/ini.h"

#include <optional>

#include "platform/atomic_file.h"
#include "platform/files.h"

// Format notes:
// - A UTF-8 byte-order mark at the start of the file is skipped (and kept on
//   write), so a file saved by a text editor that adds one still reads.
// - Only the first section of a given name counts, for reading and writing
//   alike, so that what a write put there is what a read returns.
// - Lines that are neither "[section]" nor "key=value" (comments, blank lines,
//   stray text, keys before any section) are ignored and kept as they are.

namespace dnt {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
  return v;
}

enum class LineKind { Other, Section, Key };

struct Line {
  size_t begin = 0;  // first byte of the line
  size_t end = 0;    // end of its content, before "\n"
  size_t next = 0;   // start of the following line
  LineKind kind = LineKind::Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key lines: trimmed, quotes removed
};

void classify(std::string_view content, Line& line) {
  std::string_view s = trim(content);
  line.kind = LineKind::Other;
  if (s.empty() || s.front() == ';') return;
  if (s.front() == '[') {
    size_t close = s.rfind(']');
    if (close == std::string_view::npos) return;
    line.kind = LineKind::Section;
    line.name = trim(s.substr(1, close - 1));
    return;
  }
  size_t eq = s.find('=');
  if (eq == std::string_view::npos) return;
  line.kind = LineKind::Key;
  line.name = trim(s.substr(0, eq));
  line.value = unquote(trim(s.substr(eq + 1)));
}

// Walks the lines of an INI text; each step is linear in the line's length.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // byte-order mark
  }
  bool next(Line& line) {
    if (pos_ >= text_.size()) return false;
    size_t nl = text_.find('\n', pos_);
    line.begin = pos_;
    line.end = nl == std::string_view::npos ? text_.size() : nl;
    line.next = nl == std::string_view::npos ? text_.size() : nl + 1;
    classify(text_.substr(line.begin, line.end - line.begin), line);
    pos_ = line.next;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

std::optional<std::string_view> findInSection(std::string_view text, std::string_view section,
                                              std::string_view key, std::string_view altKey) {
  section = trim(section);
  key = trim(key);
  altKey = trim(altKey);
  Lines lines(text);
  Line line;
  bool inside = false;
  std::optional<std::string_view> altValue;
  while (lines.next(line)) {
    if (line.kind == LineKind::Section) {
      if (inside) break;  // the first section of that name is the one
      inside = sameName(line.name, section);
    } else if (inside && line.kind == LineKind::Key) {
      if (sameName(line.name, key)) return line.value;
      if (!altValue && !altKey.empty() && sameName(line.name, altKey)) altValue = line.value;
    }
  }
  return altValue;
}

std::string limitedValue(std::string_view v) {
  v = v.substr(0, v.find('\0'));  // a text ends at its first zero byte
  if (v.size() > kProfileValueLimit) v = v.substr(0, kProfileValueLimit);
  return std::string(v);
}

// A value that a read would change (outer blanks trimmed, outer quotes
// removed) is written inside quotes, so that it reads back as written.
std::string encodeValue(std::string_view v) {
  bool needsQuotes = !v.empty() && (isBlank(v.front()) || isBlank(v.back()) ||
                                    (v.size() >= 2 && v.front() == '"' && v.back() == '"'));
  if (!needsQuotes) return std::string(v);
  std::string quoted;
  quoted.reserve(v.size() + 2);
  quoted.push_back('"');
  quoted.append(v);
  quoted.push_back('"');
  return quoted;
}

bool reject(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string profileStringFromText(std::string_view text, std::string_view section,
                                  std::string_view key, std::string_view defaultValue,
                                  std::string_view altSection, std::string_view altKey) {
  std::optional<std::string_view> v = findInSection(text, section, key, altKey);
  if (!v && !altSection.empty()) v = findInSection(text, altSection, key, altKey);
  return limitedValue(v ? *v : defaultValue);
}

std::string readProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::string_view altSection, std::string_view altKey) {
  std::string text, reason;
  bool notFound = false;
  if (!readSmallFile(path, text, notFound, reason)) return limitedValue(defaultValue);
  return profileStringFromText(text, section, key, defaultValue, altSection, altKey);
}

bool writeProfileString(const std::string& path, std::string_view section,
                        std::string_view key, std::string_view value, std::string* error) {
  if (hasLineBreak(value)) return reject(error, "the value holds a line break");
  if (hasLineBreak(section) || hasLineBreak(key))
    return reject(error, "the section or key name holds a line break");
  section = trim(section);
  key = trim(key);
  if (section.empty() || key.empty()) return reject(error, "the section or key name is empty");
  if (key.find('=') != std::string_view::npos) return reject(error, "the key name holds '='");
  // Such a line would read back as a comment or a section header.
  if (key.front() == ';' || key.front() == '[')
    return reject(error, "the key name starts with ';' or '['");

  std::string text, reason;
  bool notFound = false;
  if (!readSmallFile(path, text, notFound, reason) && !notFound) {
    if (error) *error = "cannot read '" + path + "': " + reason;
    return false;
  }

  size_t firstNl = text.find('\n');
  const std::string eol = (firstNl != std::string::npos && firstNl > 0 && text[firstNl - 1] == '\r')
                              ? "\r\n" : "\n";
  const std::string keyLine = std::string(key) + "=" + encodeValue(value);

  Lines lines(text);
  Line line;
  bool inside = false, sectionFound = false;
  std::optional<Line> keyFound;
  Line lastInSection;  // where a new key goes: after the last key, or the header
  while (lines.next(line)) {
    if (line.kind == LineKind::Section) {
      if (inside) break;
      inside = sameName(line.name, section);
      if (inside) {
        sectionFound = true;
        lastInSection = line;
      }
    } else if (inside) {
      if (line.kind == LineKind::Key && sameName(line.name, key)) {
        keyFound = line;
        break;
      }
      if (line.kind == LineKind::Key) lastInSection = line;
    }
  }

  std::string out;
  if (keyFound) {
    // Replace the content, keep the line's own ending ("\r" stays before "\n").
    size_t contentEnd = keyFound->end;
    if (contentEnd > keyFound->begin && text[contentEnd - 1] == '\r') --contentEnd;
    out = text.substr(0, keyFound->begin) + keyLine + text.substr(contentEnd);
  } else if (sectionFound) {
    const Line& after = lastInSection;
    bool terminated = after.next > after.end;
    std::string lineEol = eol;
    if (terminated) lineEol = (after.end > after.begin && text[after.end - 1] == '\r') ? "\r\n" : "\n";
    out = text.substr(0, after.next);
    if (!terminated) out += lineEol;
    out += keyLine + lineEol;
    out += text.substr(after.next);
  } else {
    out = text;
    if (!out.empty() && out.back() != '\n') out += eol;
    out += "[" + std::string(section) + "]" + eol + keyLine + eol;
  }

  AtomicFile file(path, out.size() + 1);
  file.write(out);
  if (!file.commit()) {
    if (error) *error = file.error();
    return false;
  }
  return true;
}

}  // namespace dnt
