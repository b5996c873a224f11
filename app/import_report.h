// The words of an import's summary, in one place for the command-line tool
// and the window: the per-field counts, the cells held back (listed), the
// integers cut to their whole part, the records the file lacks (kept or
// deleted) and those it adds, the leftovers passed over and how the file was read. UTF-8, one line each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/import.h"
#include "table/document.h"

namespace dnt {

struct ImportReportOptions {
  // How a user lets the held-back cells in ("加上 --accept-rewrites").
  std::string_view acceptHint;
  // Whether they were let in.
  bool heldBackApplied = false;
  // How many held-back cells to list (the rest are counted).
  size_t listed = 20;
  // Without them, the held-back cells are left to whoever lists them one
  // by one (the window's preview); the per-field counts still name them.
  bool heldBackLines = true;
};

// Made before the plan is applied (applying consumes it). The document gives
// the field names and the cells' present texts.
std::vector<std::string> importReport(const ImportPlan& plan, const TableDocument& doc, const ImportReportOptions& options);

// One held-back cell: "第 r 条记录（_RowID id）的字段“名称”：“00123” → “123”（why）",
// the cell's present text taken from doc.
std::string heldBackLine(const TableDocument& doc, int32_t row, int32_t col, Rewrite why, std::string_view gbkText);

// Why a cell was held back, as a short phrase.
std::string_view rewriteWords(Rewrite why);

}  // namespace dnt
