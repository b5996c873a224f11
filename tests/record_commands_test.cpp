// The window's record operations without the window: a table may not grow
// past what a load accepts, and a refusal says why and changes nothing.
#include "app/record_commands.h"

#include <gtest/gtest.h>

#include "tests/support/fake_window.h"
#include "tests/support/table_fixture.h"

namespace dnt {
namespace {

using testing::TableFixture;

TEST(RecordCommands, GrowthPastWhatALoadAcceptsIsRefused) {
  // Two fields: 3 cells per record; 22 bytes of file before the records, 10
  // per record (id, a text of one byte, an integer).
  const std::string bytes = testing::tableBytes({{"t", 1}, {"n", 3}}, {{1, {"a", "1"}}, {2, {"b", "2"}}});
  struct Case {
    const char* what;
    LoadLimits limits;
    bool duplicate;
    const char* refusal;  // "" when it is done
  } cases[] = {
      {"within the cell budget", {9, 0, uint64_t(2) << 30}, false, ""},
      {"past the cell budget", {8, 0, uint64_t(2) << 30}, false,
       "无法插入记录|表格将有 3 条记录、9 个单元格，超过了打开一个表格时所能容纳的数量。"},
      {"copies past the cell budget", {11, 0, uint64_t(2) << 30}, true,
       "无法创建副本|表格将有 4 条记录、12 个单元格，超过了打开一个表格时所能容纳的数量。"},
      {"a budget by file bytes", {0, 1, uint64_t(2) << 30}, true, ""},
      {"past the file size", {0, 4, bytes.size() + 19}, true, "无法创建副本|表格将超过 0 MiB，保存后无法再打开。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableFixture t(bytes);
    Workspace ws;
    ws.doc = std::move(t.doc);
    testing::FakeWindow w;
    const RecordOutcome done = c.duplicate ? duplicateRecords(ws, w, {1, 2}, c.limits)
                                           : insertRecord(ws, w, 2, InsertSide::Below, c.limits);
    const bool refused = *c.refusal != '\0';
    EXPECT_EQ(done.applied, !refused);
    if (refused) {
      ASSERT_EQ(w.messages.size(), 1u);
      EXPECT_EQ(w.messages[0].title + "|" + w.messages[0].text, c.refusal);
      EXPECT_EQ(ws.doc.recordCount(), 2);
      EXPECT_FALSE(ws.unsavedChanges());
    } else {
      EXPECT_TRUE(w.messages.empty());
      EXPECT_EQ(ws.doc.recordCount(), c.duplicate ? 4 : 3);
      EXPECT_EQ(w.display.panes[2], std::string("\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA") + (c.duplicate ? "4" : "3"));
    }
  }
}

}  // namespace
}  // namespace dnt
