// A replace that meets a file another program holds open without letting it
// be deleted, as a virus scanner, an indexer or a spreadsheet does for a
// moment: it is tried again for about two seconds; held longer, the save or
// export fails as "in use", and the message names that cause.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "app/exchange_messages.h"
#include "app/saving.h"
#include "exchange/export.h"
#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "platform/system.h"
#include "platform/windows/wide.h"
#include "tests/platform_test_support.h"
#include "tests/support/saving_session.h"

namespace dnt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::writeFile;
using testing::kSavedName;
using testing::Session;

// Opens path for reading and lets others read, as a program that has the
// file open does: no one may delete or replace it meanwhile.
win::Handle holdOpen(const std::string& path) {
  return win::Handle(CreateFileW(win::filePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(FileInUse, AReplaceWaitsForTheFileToBeLetGo) {
  TempDir dir;
  const std::string path = dir / "held.dnt";
  writeFile(path, "old");
  {
    win::Handle held = holdOpen(path);
    ASSERT_TRUE(held.valid());
    std::thread letGo([&] {
      Sleep(500);
      held.reset();
    });
    AtomicFile f(path);
    f.write("new");
    EXPECT_TRUE(f.commit()) << f.error();
    letGo.join();
  }
  EXPECT_EQ(readFile(path), "new");

  win::Handle held = holdOpen(path);
  ASSERT_TRUE(held.valid());
  AtomicFile f(path);
  f.write("newer");
  const int64_t start = steadyMilliseconds();
  EXPECT_FALSE(f.commit());
  EXPECT_GE(steadyMilliseconds() - start, 1500) << "given up without waiting";
  EXPECT_EQ(f.errorKind(), FileError::InUse) << f.error();
  held.reset();
  EXPECT_EQ(readFile(path), "new");
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"held.dnt"});
}

TEST(FileInUse, TheSaveAndTheExportSayWhy) {
  Session s;
  TempDir program;
  writeFile(program / kSavedName, "in use");
  win::Handle held = holdOpen(program / kSavedName);
  ASSERT_TRUE(held.valid());
  EXPECT_FALSE(saveClicked(s.ws, s.w, program.path(), s.clock));
  EXPECT_TRUE(s.w.questions.empty()) << "another folder would not help";
  EXPECT_NE(s.w.lastMessageUtf8().find("文件正被其他程序使用"), std::string::npos) << s.w.lastMessageUtf8();
  EXPECT_TRUE(s.ws.unsavedChanges());

  writeFile(program / "out.csv", "in use");
  win::Handle heldCsv = holdOpen(program / "out.csv");
  ASSERT_TRUE(heldCsv.valid());
  const ExportResult r = exportCsv(s.ws.doc, program / "out.csv", CsvEncoding::Utf8);
  EXPECT_EQ(r.status, ExportResult::Status::WriteFailed);
  const std::string why = exportRefusalText(s.ws.doc, r, MessageSurface::CommandLine);
  EXPECT_NE(why.find("文件正被其他程序使用"), std::string::npos) << why;
  heldCsv.reset();
  held.reset();
  EXPECT_EQ(readFile(program / "out.csv"), "in use");
  EXPECT_EQ(entriesOf(program.path()), (std::vector<std::string>{"out.csv", kSavedName}));
}

}  // namespace
}  // namespace dnt
