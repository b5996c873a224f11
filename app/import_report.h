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
};

// Made before the plan is applied (applying consumes it). The document gives
// the field names and the cells' present texts.
std::vector<std::string> importReport(const ImportPlan& plan, const TableDocument& doc, const ImportReportOptions& options);

// Why a cell was held back, as a short phrase.
std::string_view rewriteWords(Rewrite why);

}  // namespace dnt
