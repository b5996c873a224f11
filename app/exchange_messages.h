// The words for an export or import that did not go through (UTF-8), for
// the window and the command-line tool alike. They differ in how the user
// picks CSV instead of a workbook, the GBK encoding, and asks for records to
// be added or deleted: in the dialog, or by an option.
#pragma once

#include <string>

#include "exchange/export.h"
#include "exchange/import.h"
#include "table/document.h"

namespace dnt {

enum class MessageSurface { Window, CommandLine };

// Refused, cancelled or not written.
std::string exportRefusalText(const TableDocument& doc, const ExportResult& r, MessageSurface surface);
std::string importRefusalText(const ImportResult& r, MessageSurface surface);

}  // namespace dnt
