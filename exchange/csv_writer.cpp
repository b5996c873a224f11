/*
 * Writes one CSV field as it is when plain; otherwise wraps it in quotes and doubles each quote
 * inside it.
 */
#include "exchange/csv_writer.h"

namespace dnt {

namespace {
bool needsQuotes(std::string_view f) {
  if (f.empty()) return false;
  if (f.front() == ' ' || f.front() == '\t' || f.back() == ' ' || f.back() == '\t') return true;
  for (char c : f)
    if (c == ',' || c == '"' || c == '\r' || c == '\n' || c == '\t' || c == ';') return true;
  return false;
}
}  // namespace

void appendCsvField(std::string& out, std::string_view field, bool alwaysQuoted) {
  if (!alwaysQuoted && !needsQuotes(field)) {
    out.append(field);
    return;
  }
  out.push_back('"');
  // Each pass copies the text up to and including the next quote, then adds a second quote, so a"b
  // becomes "a""b".
  for (;;) {
    const size_t q = field.find('"');
    if (q == std::string_view::npos) break;
    out.append(field.substr(0, q + 1));
    out.push_back('"');
    field.remove_prefix(q + 1);
  }
  out.append(field);
  out.push_back('"');
}

}  // namespace dnt
