// Export to a workbook (.xlsx): the table of a document as one worksheet, typed
// so that a spreadsheet changes nothing by itself. Row 1 holds "_RowID" and
// the field names; then one row per record in file order.
//
// - Text fields are string cells, whatever they look like (never numbers,
//   dates or formulas), and their columns are formatted as text.
// - Integer fields and _RowID are number cells holding the value the saver
//   stores. Single fields hold the shortest decimal that reads back as the
//   same single (the grid's "0.1" is 0.1, and the bits come back unchanged);
//   infinities and NaN go as the texts the grid shows ("inf", "-inf",
//   "nan"), as does a cell whose text the saver could not store.
// - A table a workbook cannot hold is refused, saying why and pointing to
//   CSV: more than 1,048,575 records or 16,383 fields, or a name or text
//   with bytes that are not GBK (a workbook holds characters, not bytes).
//
// Written through an AtomicFile: the whole workbook or nothing. The words
// for the user are app/'s (app/exchange_messages.h).
#pragma once

#include <string>

#include "exchange/export.h"

namespace dnt {

// Progress counts records (the header included).
ExportResult exportXlsx(const TableDocument& doc, const std::string& fsPath, Progress* progress = nullptr);

}  // namespace dnt
