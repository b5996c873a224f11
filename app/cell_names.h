// A cell of the open table named in a message (UTF-8): "第 5 行的 _RowID（第 1
// 列）", "第 5 行（_RowID “1005”）的字段“名称”（第 3 列）", and for the header
// row "第 3 列的字段名“名称”". Rows are records in file order, columns the
// sheet's.
#pragma once

#include <cstdint>
#include <string>

#include "table/document.h"

namespace dnt {

std::string describeCell(const TableDocument& doc, RecordIndex row, int32_t col);

}  // namespace dnt
