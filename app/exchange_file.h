// ExchangeFile: the file a window export writes or an import reads, as its
// file dialog gives it back: the name, the file type left chosen and the
// dialog's check boxes.
//
// What the file is read or written as (formatOf): a name ending in ".xlsx"
// or ".csv" (any letter case) is that format whatever the type says, since
// a spreadsheet user reads a file's kind from its name and opens it by it;
// any other name follows the type. A CSV's encoding is the type's; a CSV
// named under the workbook type is UTF-8 when written and detected when read.
#pragma once

#include <optional>
#include <string>

#include "exchange/csv_encoding.h"
#include "exchange/import.h"

namespace dnt {

// The dialogs' file types. An export offers all but CsvDetected.
enum class FileType { Xlsx, CsvDetected, CsvUtf8, CsvGbk };

struct ExchangeFile {
  std::string fsPath;
  FileType type = FileType::Xlsx;
  bool textQuoted = false;      // an export's "文本字段全部加引号" (a CSV's)
  bool acceptRewrites = false;  // an import's "也导入表格软件自动改写的单元格"
  bool addRecords = false;      // an import's "新增文件中的新记录"
  bool deleteRecords = false;   // an import's "删除文件中缺少的记录"
};

struct FileFormat {
  ImportFormat format = ImportFormat::Xlsx;
  std::optional<CsvEncoding> encoding;  // a CSV's; nullopt: found from the file (reading only)
  bool operator==(const FileFormat&) const = default;
};

FileFormat formatOf(const ExchangeFile& file, bool toWrite);

// The extension a name gets under the type (".xlsx" or ".csv").
const char* extensionOf(FileType type);

}  // namespace dnt
