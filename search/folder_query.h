// FolderQuery and FolderHit: what the folder search is asked for, and one
// cell it found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dnt {

struct FolderQuery {
  enum class Kind {
    Text,        // text: the find bar's matching (wholeCell applies)
    Number,      // text read as a number; integer and real fields and _RowID
    References,  // value: integer fields and _RowID holding exactly it
  };
  Kind kind = Kind::Text;
  std::string text;        // GBK
  bool wholeCell = false;
  std::string field;       // GBK field name, matched in every table that has it; "" every field
  int32_t value = 0;       // References
  // References: the open table's cell the value comes from, left out.
  int32_t excludeRecord = 0, excludeColumn = 0;
};

struct FolderHit {
  int32_t table = 0;    // index in FolderSearch::tables()
  int32_t record = 0;   // record number, its place in the file (from 1)
  int32_t column = 0;   // sheet column: 1 _RowID, 2.. the fields
  std::string rowId;    // the record's _RowID as shown (GBK)
  std::string text;     // the cell's shown text (GBK)
  size_t begin = 0, length = 0;  // the hit within text
};

}  // namespace dnt
