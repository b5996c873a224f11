// A table large enough to reach the paths a load takes only for large files:
// the read in 8 MiB pieces, and from 16 MiB on the image in huge pages with
// its pages made ready by a helper thread. Made from bytes at test time (a
// committed file of that size would only weigh on the repository): record r
// holds values computed from r alone, so any cell's text is known without a
// copy of the table.
//
// Fields: "n" (code 3) = 3r - 7, "t" (code 1) = r % 11 letters 'a' + r % 26,
// "s" (code 5) = (r % 1000) / 2, "k" (code 2) = -r; _RowID = r.
#pragma once

#include <cstdint>
#include <string>

#include "tablefile/table_builder.h"

namespace dnt::testing {

struct BigTable {
  static constexpr int32_t kFields = 4;

  // A table of at least atLeast bytes (the end marker included): its header,
  // descriptors and records, in rows() records.
  explicit BigTable(uint64_t atLeast) {
    // 18 fixed bytes a record, and 5 text bytes on average.
    rows = static_cast<int32_t>(atLeast / 23 + 64);
    TableBuilder b;
    b.header(kFields, rows).field("n", 3).field("t", 1).field("s", 5).field("k", 2);
    recordsStart = b.bytes().size();
    for (int32_t r = 1; r <= rows; ++r)
      b.i32(r).i32(3 * r - 7).text(textOf(r)).f32(static_cast<float>(r % 1000) / 2).i32(-r);
    b.endMarker();
    bytes = b.take();
  }

  // The text a loaded cell of record r (1..rows) shows in sheet column col
  // (1 _RowID, 2..5 the fields).
  static std::string cell(int32_t r, int32_t col) {
    switch (col) {
      case 1: return std::to_string(r);
      case 2: return std::to_string(3 * r - 7);
      case 3: return textOf(r);
      case 4: return std::to_string(r % 1000 / 2) + (r % 2 ? ".5" : "");
      case 5: return std::to_string(-r);
    }
    return "";
  }
  static std::string textOf(int32_t r) { return std::string(static_cast<size_t>(r % 11), static_cast<char>('a' + r % 26)); }
  // The bytes of record r alone.
  static uint64_t recordSize(int32_t r) { return 18 + static_cast<uint64_t>(r % 11); }

  std::string bytes;
  int32_t rows = 0;
  uint64_t recordsStart = 0;  // offset of record 1
};

}  // namespace dnt::testing
