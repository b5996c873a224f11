// The save button on the real window with the file written on a worker:
// while the save runs the editor does not open and every table command is
// refused with a note naming it, the window's event loop turns and the
// progress shows (without a cancel); its result is told once it has ended,
// and the file is byte for byte what a save at once (saveTable) writes, in
// the program folder or, after a failure there, in the folder the user
// chose.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/modify_actions.h"
#include "app/qt/elided_label.h"
#include "table/save.h"
#include "tests/support/grid_driver.h"

namespace dnt::qt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;
using testing::GridSession;

// Over 4 MiB of records, so that the file goes out in several pieces.
constexpr int32_t kRecords = 100000;

std::vector<testing::RecordSpec> records() {
  std::vector<testing::RecordSpec> out;
  out.reserve(kRecords);
  for (int32_t i = 1; i <= kRecords; ++i)
    out.push_back({i, {"record number " + std::to_string(i) + " with a longer name", std::to_string(i)}});
  return out;
}

struct SaveSession : GridSession {
  SaveSession() : GridSession({{"Name", 1}, {"HP", 3}}, records()) {
    // Edited cells and a record inserted: both ways the saver encodes.
    EXPECT_TRUE(editCell(ws, 5, 2, "edited"));
    EXPECT_TRUE(editCell(ws, 70000, 3, "-12"));
    window.sheetChanged();
    click(3, 2);
    key(Qt::Key_Plus, Qt::ControlModifier);
    waitIdle();
    EXPECT_EQ(ws.doc.recordCount(), kRecords + 1);
  }
  QString note() { return control<ElidedLabel>("statusNote")->fullText(); }
  QLineEdit* editor() const { return grid->viewport()->findChild<QLineEdit*>(); }
  void clickSave() {
    QTest::mouseClick(control<QPushButton>("K_保存到文件"), Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  // The files a save left in folder.
  static std::vector<std::string> saved(const std::string& folder) {
    std::vector<std::string> out;
    for (const std::string& name : entriesOf(folder))
      if (name.rfind("t_temp_", 0) == 0) out.push_back(name);
    return out;
  }
  // What a save at once writes of the table as it stands.
  std::string savedAtOnce() {
    TempDir dir;
    EXPECT_TRUE(saveTable(ws.doc, dir / "at-once.dnt").ok());
    return readFile(dir / "at-once.dnt");
  }
};

TEST(BackgroundSave, WhileItRunsTheEditorAndTableCommandsAreRefusedWithANoteAndItsResultComesAtItsEnd) {
  SaveSession s;
  SliceRunner* runner = s.commands->runner();
  const int64_t undoSteps = static_cast<int64_t>(s.ws.history.undoDepth());
  // The save's end waits, as it waits behind a worker that reads the table.
  runner->holdWriters(true);
  s.clickSave();
  ASSERT_EQ(runner->writing(), QString::fromUtf8("正在保存"));
  EXPECT_TRUE(s.ws.unsavedChanges()) << "the result is told only once the job ends";

  const QString wait = QString::fromUtf8("正在保存，请稍候");
  const std::vector<std::pair<const char*, std::function<void()>>> tries = {
      {"typing", [&] { s.click(10, 2); QTest::keyClick(s.grid->viewport(), Qt::Key_A); }},
      {"F2", [&] { s.click(10, 2); s.key(Qt::Key_F2); }},
      {"Ctrl+Z", [&] { s.key(Qt::Key_Z, Qt::ControlModifier); }},
      {"Delete", [&] { s.click(10, 2); s.key(Qt::Key_Delete); }},
      {"Ctrl+V", [&] { s.key(Qt::Key_V, Qt::ControlModifier); }},
      {"Ctrl++", [&] { s.key(Qt::Key_Plus, Qt::ControlModifier); }},
      {"修改", [&] { s.control<QPushButton>("K_修改")->click(); }},
      {"保存 again", [&] { s.clickSave(); }},
  };
  for (const auto& [what, attempt] : tries) {
    s.window.clearStatusMessage();
    attempt();
    EXPECT_EQ(s.editor(), nullptr) << what;
    EXPECT_EQ(s.note(), wait) << what;
    EXPECT_EQ(s.ws.history.undoDepth(), static_cast<size_t>(undoSteps)) << what;
    EXPECT_EQ(s.ws.doc.recordCount(), kRecords + 1) << what;
    EXPECT_EQ(s.ws.doc.cell(10, 2), "record number 9 with a longer name") << what;
  }
  EXPECT_FALSE(s.window.close()) << "the window stays while the save runs";

  // The window goes on meanwhile: timers fire, and the progress shows after
  // a moment, with no cancel to offer.
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  auto* cancel = s.window.findChild<QToolButton*>(QStringLiteral("cancelJob"));
  ASSERT_NE(cancel, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return fired && cancel->isVisible(); }, 2000));
  ASSERT_TRUE(runner->shown().has_value());
  EXPECT_EQ(runner->shown()->label, QString::fromUtf8("正在保存"));
  EXPECT_FALSE(cancel->isEnabled());

  runner->holdWriters(false);
  ASSERT_TRUE(s.waitIdle());
  const std::vector<std::string> files = SaveSession::saved(s.programDir.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(readFile(s.programDir / files[0]) == s.savedAtOnce()) << "byte for byte a save at once";
  EXPECT_EQ(s.note(), QString::fromUtf8("已保存到：") + QString::fromStdString(s.programDir / files[0]));
  EXPECT_FALSE(s.ws.unsavedChanges());
  EXPECT_TRUE(s.window.messages.empty());
  EXPECT_FALSE(cancel->isVisible());

  // The rule ends with the save.
  s.click(10, 2);
  s.key(Qt::Key_F2);
  EXPECT_NE(s.editor(), nullptr);
}

// The program folder gone: the question and the folder chooser of a save at
// once, and the save again on the worker in the folder chosen.
TEST(BackgroundSave, AFolderThatIsGoneAsksForAnotherAndTheSaveThereIsTheSameFile) {
  SaveSession s;
  TempDir other;
  std::filesystem::remove_all(std::filesystem::path(s.programDir.path()));
  s.window.answers = {true};
  s.window.folders = {other.path()};
  s.clickSave();
  ASSERT_TRUE(s.waitIdle());
  ASSERT_EQ(s.window.questions.size(), 1u);
  EXPECT_EQ(s.window.questions[0].rfind("保存失败|无法在文件夹“" + s.programDir.path() + "”中保存表格：文件夹不存在", 0), 0u)
      << s.window.questions[0];
  EXPECT_EQ(s.window.prompts, std::vector<std::string>{"选择保存表格的文件夹"});
  const std::vector<std::string> files = SaveSession::saved(other.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(readFile(other / files[0]) == s.savedAtOnce());
  EXPECT_EQ(s.note(), QString::fromUtf8("已保存到：") + QString::fromStdString(other / files[0]));
  EXPECT_FALSE(s.ws.unsavedChanges());
  EXPECT_TRUE(s.window.messages.empty());
}

}  // namespace
}  // namespace dnt::qt
