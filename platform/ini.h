// Profile strings: an INI file read and written by section and key.
//
// Reading: sections and keys are matched by name (ASCII letters without regard
// to case, surrounding blanks ignored); a missing file, section or key gives the
// default; a value is cut at 10239 bytes. Writing replaces or adds the one key,
// keeps every other line as it was, creates the file when missing, and is
// atomic (temporary file in the same folder, then rename).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dnt {

inline constexpr size_t kProfileValueLimit = 10239;

// `alternates` are other spellings of the section/key accepted when reading
// (the GBK spelling of a UTF-8 name), tried after the name itself.
std::string readProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::string_view altSection = {},
                              std::string_view altKey = {});
// Parses INI text already in memory (fuzzed directly).
std::string profileStringFromText(std::string_view text, std::string_view section,
                                  std::string_view key, std::string_view defaultValue,
                                  std::string_view altSection = {},
                                  std::string_view altKey = {});
// False with a reason when the file cannot be written.
bool writeProfileString(const std::string& path, std::string_view section,
                        std::string_view key, std::string_view value,
                        std::string* error = nullptr);

}  // namespace dnt
