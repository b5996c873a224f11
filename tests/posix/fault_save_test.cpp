// Saves that the file system refuses: a file size limit, a folder that cannot
// be written (as an unprivileged user: root writes anywhere), a name too long
// for the file system, a folder deleted or replaced before the save, a folder
// standing where the file should go. Each save must fail with a reason and
// leave no file, partial or temporary, behind; the opened file stays as it
// was, and the sheet keeps its edits so that a save elsewhere still works.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "sheet/recording_display.h"
#include "app/load_texts.h"
#include "table/load.h"
#include "app/saving.h"
#include "table/save.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/child_process.h"

namespace dnt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::runInChild;
using dnt_test::TempDir;
using dnt_test::writeFile;

const std::string kName = "\xE6\x8A\x80\xE8\x83\xBD.dnt";  // 技能.dnt

std::string sourceTable(int32_t rows = 40) {
  TableBuilder b;
  b.header(3, rows).field("name", 1).field("hp", 3).field("rate", 5);
  for (int r = 1; r <= rows; ++r) b.i32(r).text("\xBC\xBC\xC4\xDC" + std::to_string(r)).i32(r * 100).f32(r * 0.5f);
  return b.endMarker().take();
}

struct Opened {
  TableDocument doc;
  explicit Opened(const std::string& path) {
    EXPECT_TRUE(loadTable(path, doc).ok());
    doc.setCell(3, 2, "edited");
    doc.setCell(40, 3, "-12345");
    doc.setCell(0, 4, "renamed");
  }
  // "" when the edits are still on the sheet.
  std::string editsKept() const {
    if (doc.cell(3, 2) != "edited" || doc.cell(40, 3) != "-12345" || doc.cell(0, 4) != "renamed")
      return "an edit was lost; ";
    return "";
  }
};

// "" when path holds the table with the edits.
std::string holdsTheEdits(const std::string& path) {
  TableDocument doc;
  LoadResult r = loadTable(path, doc);
  if (r.status != LoadResult::Status::Loaded) return "the saved file does not load: " + loadRefusalText(r) + "; ";
  if (doc.cell(3, 2) != "edited" || doc.cell(40, 3) != "-12345" || doc.cell(0, 4) != "renamed" ||
      doc.cell(2, 3) != "200")
    return "the saved file lacks the edits; ";
  return "";
}

// One failing save, then a save to a folder that works; "" when all held.
std::string failThenSaveElsewhere(Opened& t, const std::string& target, const std::string& elsewhere) {
  std::string report;
  SaveResult r = saveTable(t.doc, target);
  if (r.status != SaveResult::Status::WriteFailed)
    report += "status " + std::to_string(static_cast<int>(r.status)) + "; ";
  if (r.systemText.empty()) report += "no reason; ";
  report += t.editsKept();
  SaveResult again = saveTable(t.doc, elsewhere + "/" + kName);
  if (!again.ok()) return report + "the save elsewhere failed: " + again.systemText + "; ";
  return report + holdsTheEdits(elsewhere + "/" + kName);
}

TEST(FaultSave, FailedSavesLeaveNothingBehindAndKeepTheEdits) {
  TempDir root;
  ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);  // nobody may pass through
  const std::string source = root / "source";
  ASSERT_EQ(::mkdir(source.c_str(), 0755), 0);
  const std::string bytes = sourceTable();
  const std::string sourceFile = source + "/" + kName;
  writeFile(sourceFile, bytes);

  struct Fault {
    const char* name;
    // Makes the situation inside root; returns the path to save to.
    std::function<std::string(const std::string& folder)> setUp;
    // Runs in the child before the save (limits, privileges); false when it
    // could not be arranged.
    std::function<bool()> inChild;
  } faults[] = {
      {"file size limit", [](const std::string& f) { return f + "/" + kName; },
       [] {
         struct rlimit lim = {64, RLIM_INFINITY};  // a little of the table, not all of it
         return ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
       }},
      {"folder not writable", [](const std::string& f) { return f + "/" + kName; }, dnt_test::dropToNobody},
      {"name too long", [](const std::string& f) { return f + "/" + std::string(252, 'n') + ".dnt"; }, nullptr},
      {"folder deleted", [](const std::string& f) {
         ::rmdir(f.c_str());
         return f + "/" + kName;
       }, nullptr},
      {"folder replaced by a file", [](const std::string& f) {
         ::rmdir(f.c_str());
         writeFile(f, "not a folder");
         return f + "/" + kName;
       }, nullptr},
      {"a folder has the file's name", [](const std::string& f) {
         ::mkdir((f + "/" + kName).c_str(), 0755);
         return f + "/" + kName;
       }, nullptr},
  };
  int n = 0;
  for (const Fault& fault : faults) {
    const std::string folder = root / ("out" + std::to_string(n));
    const std::string elsewhere = root / ("elsewhere" + std::to_string(n++));
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(elsewhere.c_str(), 0777), 0);
    const std::string target = fault.setUp(folder);
    struct stat st;
    const bool folderThere = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    const std::vector<std::string> before = folderThere ? entriesOf(folder) : std::vector<std::string>{};

    // In a child, so that limits and privileges stay there.
    std::string report = runInChild([&]() -> std::string {
      Opened t(sourceFile);
      if (fault.inChild && !fault.inChild()) return "could not set up the child";
      if (fault.inChild) {
        // Lift a size limit once the save has failed, as the user would fix
        // the cause; privileges stay dropped, the other folder is open.
        struct rlimit lim = {RLIM_INFINITY, RLIM_INFINITY};
        std::string r;
        SaveResult first = saveTable(t.doc, target);
        if (first.status != SaveResult::Status::WriteFailed) r += "status " + std::to_string(static_cast<int>(first.status)) + "; ";
        if (first.systemText.empty()) r += "no reason; ";
        if (!first.folderNotWritable()) r += "not told the folder cannot take the file; ";
        r += t.editsKept();
        ::setrlimit(RLIMIT_FSIZE, &lim);
        SaveResult again = saveTable(t.doc, elsewhere + "/" + kName);
        if (!again.ok()) return r + "the save elsewhere failed: " + again.systemText + "; ";
        return r + holdsTheEdits(elsewhere + "/" + kName);
      }
      return failThenSaveElsewhere(t, target, elsewhere);
    });
    EXPECT_EQ(report, "") << fault.name;
    if (folderThere) {
      EXPECT_EQ(entriesOf(folder), before) << fault.name << ": a file was left behind";
    }
    EXPECT_EQ(entriesOf(elsewhere), std::vector<std::string>{kName}) << fault.name;
    EXPECT_EQ(readFile(sourceFile), bytes) << fault.name << ": the opened file changed";
    EXPECT_EQ(entriesOf(source), std::vector<std::string>{kName}) << fault.name;
  }
}

TEST(FaultSave, AFullDiskLeavesNothingBehind) {
  // A 16 KiB file system of its own, mounted in a private mount namespace of
  // a child; the table takes about 60 KiB.
  TempDir root;
  const std::string source = root / "source", small = root / "small", elsewhere = root / "elsewhere";
  ASSERT_EQ(::mkdir(source.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(small.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
  const std::string bytes = sourceTable(3000);
  ASSERT_GT(bytes.size(), 48u * 1024);
  const std::string sourceFile = source + "/" + kName;
  writeFile(sourceFile, bytes);
  std::string report = runInChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0)
      return "skip: cannot mount a small file system here";
    Opened t(sourceFile);
    std::string r;
    SaveResult first = saveTable(t.doc, small + "/" + kName);
    if (first.status != SaveResult::Status::WriteFailed) r += "status " + std::to_string(static_cast<int>(first.status)) + "; ";
    if (first.systemText.empty()) r += "no reason; ";
    if (!first.folderNotWritable()) r += "not told the folder cannot take the file; ";
    if (!entriesOf(small).empty()) r += "a file was left on the full disk; ";
    r += t.editsKept();
    SaveResult again = saveTable(t.doc, elsewhere + "/" + kName);
    if (!again.ok()) return r + "the save elsewhere failed: " + again.systemText + "; ";
    return r + holdsTheEdits(elsewhere + "/" + kName);
  });
  if (report.rfind("skip:", 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
  EXPECT_EQ(entriesOf(elsewhere), std::vector<std::string>{kName});
  EXPECT_EQ(readFile(sourceFile), bytes);
}

}  // namespace
}  // namespace dnt
