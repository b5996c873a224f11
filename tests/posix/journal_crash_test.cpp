// A crash loses no whole entry: a child process edits with the journal on and
// is killed (SIGKILL) at a random moment; the replay in the parent gives
// exactly the changes whose entries were complete, compared with the same
// changes made without a crash, and at least those the child had flushed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "journal/recovery_journal.h"
#include "journal/replay.h"
#include "table/save.h"
#include "tests/support/journal_session.h"

namespace dnt {
namespace {

using testing::Change;
using testing::Reloaded;
using testing::stateOf;

constexpr int kChanges = 120;
constexpr int32_t kRowsPerPaste = 3000;  // 9,000 cells: entries of tens of kilobytes

std::string savedBytes(const TableDocument& doc, const std::string& path) {
  EXPECT_TRUE(saveTable(doc, path).ok());
  std::string out, reason;
  bool notFound = false;
  readSmallFile(path, out, notFound, reason);
  return out;
}

TEST(JournalCrash, AKilledEditorLosesNoWholeEntry) {
  dnt_test::TempDir dir;
  const std::string table = dir.write("t.dnt", testing::journalTableBytes(4000));
  std::random_device seeds;
  for (int round = 0; round < 5; ++round) {
    const uint32_t seed = seeds();
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<Change> changes = testing::randomChanges(seed, kChanges, kRowsPerPaste);
    dnt_test::TempDir folder;

    // The child tells after each change how many entries it has made and
    // how many of them it has flushed; the parent kills it once it has
    // heard of a number drawn at random, while the child goes on.
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(told[0]);
      Reloaded t(table);
      RecoveryJournal journal(*identifyTable(table), folder.path());
      t.history.setRecorder(&journal);
      int counts[2] = {0, 0};  // made, flushed
      for (const Change& c : changes) {
        if (!c(t.doc, t.history)) continue;
        ++counts[0];
        if (counts[0] % 7 == 0) {
          journal.flush();
          counts[1] = counts[0];
        }
        if (write(told[1], counts, sizeof counts) != sizeof counts) _exit(2);
      }
      journal.flush();
      for (;;) pause();  // until killed
    }
    close(told[1]);
    std::mt19937 random(seed);
    const int killAfter = 1 + static_cast<int>(random() % (kChanges / 2));
    int counts[2] = {0, 0};
    while (counts[0] < killAfter && read(told[0], counts, sizeof counts) == sizeof counts) {
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    close(told[0]);
    const int flushed = counts[1];

    const std::optional<JournalInfo> info = findJournal(table, folder.path());
    ASSERT_TRUE(info || flushed == 0);
    Reloaded again(table);
    ReplayResult r;
    if (info) r = replayJournal(*info, again.doc, again.history);
    EXPECT_TRUE(r.stop == ReplayResult::Stop::None || r.stop == ReplayResult::Stop::Truncated)
        << static_cast<int>(r.stop);
    EXPECT_GE(r.entries, static_cast<size_t>(flushed));

    // The same changes without a crash, as many as were replayed: the same
    // cells, and a save writes the same bytes.
    Reloaded ref(table);
    size_t made = 0;
    for (const Change& c : changes) {
      if (made == r.entries) break;
      if (c(ref.doc, ref.history)) ++made;
    }
    ASSERT_EQ(made, r.entries);
    EXPECT_EQ(stateOf(again.doc), stateOf(ref.doc)) << r.entries << " entries";
    EXPECT_EQ(again.history.undoDepth(), ref.history.undoDepth());
    EXPECT_EQ(savedBytes(again.doc, dir.path() + "/recovered.dnt"), savedBytes(ref.doc, dir.path() + "/made.dnt"));
    std::printf("round %d: killed once %d entries were made (%d flushed); %zu replayed, %s\n", round, counts[0],
                flushed, r.entries, r.stop == ReplayResult::Stop::Truncated ? "the next cut short" : "all whole");
  }
}

}  // namespace
}  // namespace dnt
