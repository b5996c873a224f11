/*
 * Decides from a dialog's answer whether a file is read or written as xlsx or as CSV, and in which
 * encoding.
 */
#include "app/exchange_file.h"

#include <algorithm>
#include <cctype>

#include "platform/paths.h"

namespace dnt {

namespace {

// Compares letter by letter, lowering the extension's letters against an already lowercase
// extension; a different length never matches.
bool endsIn(std::string_view fsPath, std::string_view extension) {
  const std::string_view e = extensionPart(fsPath);
  return std::equal(e.begin(), e.end(), extension.begin(), extension.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

}  // namespace

FileFormat formatOf(const ExchangeFile& file, bool toWrite) {
  if (endsIn(file.fsPath, ".xlsx")) return {ImportFormat::Xlsx, std::nullopt};
  if (file.type == FileType::Xlsx && !endsIn(file.fsPath, ".csv")) return {ImportFormat::Xlsx, std::nullopt};
  switch (file.type) {
    case FileType::CsvUtf8: return {ImportFormat::Csv, CsvEncoding::Utf8};
    case FileType::CsvGbk: return {ImportFormat::Csv, CsvEncoding::Gbk};
    case FileType::Xlsx:
    case FileType::CsvDetected: break;
  }
  // Reached only for CsvDetected, or for the Xlsx type with a name ending in .csv. A written file
  // is UTF-8, and a read one leaves the encoding to detection.
  return {ImportFormat::Csv, toWrite ? std::optional(CsvEncoding::Utf8) : std::nullopt};
}

const char* extensionOf(FileType type) { return type == FileType::Xlsx ? ".xlsx" : ".csv"; }

}  // namespace dnt
