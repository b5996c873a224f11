// A folder of small tables made from bytes for the folder search and dnt
// grep: texts whose trail bytes are ASCII letters, numbers of each kind, ids
// that other tables use, a refused file, a truncated one and a file that is
// no table, in names whose list order differs from their byte order.
#pragma once

#include <string>
#include <vector>

#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/view_table.h"

namespace dnt::testing {

inline const std::string kDragonValley = "\xC1\xFA\xD6\xAE\xB9\xC8";  // 龙之谷
inline const std::string kName = "\xC3\xFB\xB3\xC6";                  // 名称
inline const std::string kSpeed = "\xCB\xD9\xB6\xC8";                 // 速度

struct FolderOfTables {
  dnt_test::TempDir dir;
  // List order: a.dnt, B.dnt, broken.dnt, c.dnt, trunc.dnt.
  FolderOfTables() {
    // a.dnt: 名称 text, HP integer, 速度 single.
    write("a.dnt", tableBytes({{kName, 1}, {"HP", 3}, {kSpeed, 5}},
                              {{100, {"Sword", "5", "1.25"}},
                               {101, {"\x81\x41\x41", "231057", "1234567"}},  // 丒A: the first A is a trail byte
                               {102, {kDragonValley, "-5", "0.5"}}}));
    // B.dnt: ids and a field (Ref, code 2) holding a.dnt's HP 231057.
    write("B.dnt", tableBytes({{"HP", 3}, {kName, 1}, {"Ref", 2}},
                              {{231057, {"7", "sWORD x", "100"}}, {5, {"231057", "", "231057"}}}));
    // broken.dnt: a negative row count, refused.
    write("broken.dnt", TableBuilder().header(1, -1).field("HP", 3).endMarker().take());
    write("c.dnt", tableBytes({{"Note", 1}}, {{1, {"5"}}, {2, {"A"}}}));
    // trunc.dnt: three records announced, the second cut inside its id.
    std::string t = tableBytes({{"HP", 3}}, {{1, {"77"}}, {2, {"0"}}, {3, {"0"}}});
    write("trunc.dnt", t.substr(0, t.size() - 6 - 16 + 2));
    write("notes.txt", "not a table");
  }
  std::string write(const std::string& name, const std::string& bytes) const { return dir.write(name, bytes); }
  std::string path(const std::string& name) const { return dir.file(name); }
};

}  // namespace dnt::testing
