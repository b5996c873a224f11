// dnt grep as a script runs it: its lines are the folder search's hits, cell
// for cell, on a folder of tables; refused files on stderr; exit statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/file_search.h"
#include "platform/gbk.h"
#include "search/folder_search.h"
#include "tests/support/folder_of_tables.h"
#include "tests/support/tool_run.h"

namespace dnt {
namespace {

using dnt::testing::FolderOfTables;
using dnt::testing::runTool;
using dnt::testing::ToolRun;

// The lines dnt grep should print: the core's hits for the same query.
std::string coreLines(FolderQuery q, std::vector<std::string> paths) {
  FolderSearch s(std::move(q), std::move(paths), {}, UINT64_MAX);
  std::string out;
  while (!s.step(Deadline::never())) {
  }
  for (const FolderHit& h : s.takeHits()) {
    const FolderTable& t = s.tables()[static_cast<size_t>(h.table)];
    out += t.path + "\t" + escapeGbkForTerminal(h.rowId) + "\t" + std::to_string(h.record) + "\t" +
           escapeGbkForTerminal(t.fieldNames[static_cast<size_t>(h.column)]) + "\t" + escapeGbkForTerminal(h.text) +
           "\n";
  }
  return out;
}

TEST(GrepTool, PrintsTheFolderSearchsHitsCellForCell) {
  FolderOfTables f;
  const std::vector<std::string> paths = listedTablePaths(f.dir.path());
  struct Case {
    std::string args;  // before the folder
    FolderQuery query;
  };
  FolderQuery sword, a, whole5, hp7, n5, name;
  sword.text = "sword";
  a.text = "A";
  whole5.text = "5";
  whole5.wholeCell = true;
  hp7.text = "7";
  hp7.field = "HP";
  n5.kind = FolderQuery::Kind::Number;
  n5.text = "5.0";
  name.text = testing::kDragonValley;
  for (const Case& c : std::vector<Case>{{"sword", sword},
                                         {"A", a},
                                         {"--whole 5", whole5},
                                         {"--field HP 7", hp7},
                                         {"--number 5.0", n5},
                                         {gbkToUtf8(testing::kDragonValley), name}}) {
    const ToolRun r = runTool("grep " + c.args + " " + f.dir.path());
    EXPECT_EQ(r.status, 0) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, coreLines(c.query, paths)) << c.args;
    EXPECT_FALSE(r.out.empty()) << c.args;
    // Refused files are named on stderr, truncated ones noted; the search went on.
    EXPECT_NE(r.err.find("broken.dnt: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("trunc.dnt: truncated"), std::string::npos) << r.err;
  }
  // The line itself: file, _RowID, record, field, text (escaped as dnt show does).
  EXPECT_EQ(runTool("grep --whole sWord " + f.path("a.dnt")).out, f.path("a.dnt") + "\t100\t1\t" +
                                                                        gbkToUtf8(testing::kName) + "\tSword\n");
  f.write("tab.dnt", testing::tableBytes({{"T", 1}}, {{4, {"a\tb\\c\xFF"}}}));
  EXPECT_EQ(runTool("grep b " + f.path("tab.dnt")).out, f.path("tab.dnt") + "\t4\t1\tT\ta\\tb\\\\c\\xFF\n");
}

TEST(GrepTool, ExitStatusSaysFoundNotFoundOrTrouble) {
  FolderOfTables f;
  EXPECT_EQ(runTool("grep nowhere-at-all " + f.dir.path()).status, 1);
  // Files and folders mixed; a refused file does not change the answer.
  const ToolRun both = runTool("grep sword " + f.path("broken.dnt") + " " + f.path("c.dnt") + " " + f.path("B.dnt"));
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(std::count(both.out.begin(), both.out.end(), '\n'), 1);
  EXPECT_NE(both.err.find("broken.dnt"), std::string::npos);
  // Nothing readable at all, or no table.
  const ToolRun none = runTool("grep sword " + f.path("broken.dnt") + " " + f.path("missing.dnt"));
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("missing.dnt"), std::string::npos) << none.err;
  dnt_test::TempDir empty;
  EXPECT_EQ(runTool("grep sword " + empty.path()).status, 2);
  // Usage errors.
  for (const char* args : {"grep", "grep ''", "grep --field", "grep --bogus x", "grep --number abc"})
    EXPECT_EQ(runTool(std::string(args) + " " + f.dir.path()).status, 2) << args;
  EXPECT_EQ(runTool("grep").status, 2);
}

}  // namespace
}  // namespace dnt
