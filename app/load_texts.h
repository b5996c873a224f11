// What the window shows of a load, and what it says about one: the title,
// status panes 1 and 2, the field list, the column widths of 自动调整列宽 and
// the reading strip, all made here from the loaded document; and the
// messages about a file that is refused or cut short. The command-line tool
// prints the same surfaces through the same code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/display.h"
#include "table/document.h"
#include "table/load.h"

namespace dnt {

// "Tarnel DNT 文件解析器 V1.0 【Tarnel出品】 - 当前正在编辑的文件为：" (GBK).
extern const char kTitlePrefix[];

// Lays a table just loaded out on the display, in the order a load always
// has: the field list cleared, the title, the reading strip's first text
// ("正在初始化二维表", over previousRecords: the row count of the table
// before), panes 1 and 2, the corner cell, per field its list item and (with
// 自动调整列宽) its width, then the strip once per record, before it would
// be read.
void showLoadedTable(TableDocument& doc, Display& display, std::string_view fsPath, int32_t previousRecords);

// Pane 2, "数据量：" and the record count: after a load, and after each
// record operation and its undo and redo (the next run reads its R there).
void showRecordCount(Display& display, int32_t records);

// Why a file cannot be loaded (UTF-8), for the message box and stderr.
std::string loadRefusalText(const LoadResult& r);

// Where a truncated table's file stops, in the terms of the table (UTF-8):
// "从第 n 条记录起（共 R 条）数据不完整", and the like.
std::string whereTruncatedTableEnds(const TableDocument& doc);

}  // namespace dnt
