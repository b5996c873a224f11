// The main window's side of batch modification: the two modify buttons, the
// controls they read (the widgets' texts converted to GBK, which every rule
// compares), and the undo and redo shortcuts.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>

#include "app/editing.h"
#include "app/modify_actions.h"
#include "app/modify_texts.h"
#include "app/qt/grid_commands.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_text.h"
#include "app/qt/sheet_view.h"

namespace dnt::qt {

namespace {

bool toGbk(const QString& s, std::string& out) {
  const QByteArray utf8 = s.toUtf8();
  return utf8ToGbk(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), out);
}

// For texts already known to have a GBK form (runModify checks the edit
// boxes; the combo boxes hold the system's own texts).
std::string gbkOf(const QString& s) {
  std::string out;
  if (!toGbk(s, out)) out = utf8ToGbkLossy(s.toStdString());
  return out;
}

}  // namespace

void MainWindow::onModifyClicked() { runModify(ModifyButton::Modify); }
void MainWindow::onTestButtonClicked() { runModify(ModifyButton::Test); }

void MainWindow::runModify(ModifyButton button) {
  if (!tableCommandsOn_) return;  // the file search is running
  if (!commands_->writingRule().allows()) return;
  // A character with no GBK form can be neither compared nor stored: refuse
  // the click before anything is read.
  std::string scratch;
  for (const char* name : {"K_条件数值", "K_运算系数"}) {
    const auto* edit = findChild<QLineEdit*>(QString::fromUtf8(name));
    if (edit && !toGbk(edit->text(), scratch)) {
      ModifyWarning w;
      w.kind = ModifyWarning::Kind::InputNotGbk;
      warn(w);
      return;
    }
  }
  modifyClicked(ws_, *this, *this, button);
}

std::string MainWindow::conditionText() const {
  const auto* box = findChild<QComboBox*>(QString::fromUtf8("K_条件组合框"));
  return box ? gbkOf(box->currentText()) : std::string();
}

std::string MainWindow::conditionValue() const {
  const auto* edit = findChild<QLineEdit*>(QString::fromUtf8("K_条件数值"));
  return edit ? gbkOf(edit->text()) : std::string();
}

std::string MainWindow::operationText() const {
  const auto* box = findChild<QComboBox*>(QString::fromUtf8("K_运算组合框"));
  if (!box || box->currentIndex() < 0) return {};
  return gbkOf(box->itemText(box->currentIndex()));
}

std::string MainWindow::coefficient() const {
  const auto* edit = findChild<QLineEdit*>(QString::fromUtf8("K_运算系数"));
  return edit ? gbkOf(edit->text()) : std::string();
}

void MainWindow::warn(const ModifyWarning& warning) { messageBox(modifyWarningText(warning), kWarningTitle); }

bool MainWindow::confirmNotNumbers(int64_t n) { return askYesNo(notNumbersQuestion(n), kWarningTitle); }

void MainWindow::setFileListEnabled(bool enabled) { setListEnabled(ListBox::Files, enabled); }
bool MainWindow::fileListEnabled() const { return listEnabled(ListBox::Files); }

void MainWindow::buildUndoShortcuts() {
  // A cell editor open in the grid keeps its own keys: its text, not the
  // table, is what the user is undoing there.
  auto editingCell = [this] {
    const QWidget* focus = QApplication::focusWidget();
    return qobject_cast<const QLineEdit*>(focus) && grid_ && grid_->isAncestorOf(focus);
  };
  auto* undo = new QAction(this);
  undo->setObjectName(QStringLiteral("undo"));
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  connect(undo, &QAction::triggered, this, [this, editingCell] {
    if (!editingCell()) commands_->undo();
  });
  addAction(undo);
  tableActions_.push_back(undo);
  auto* redo = new QAction(this);
  redo->setObjectName(QStringLiteral("redo"));
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  connect(redo, &QAction::triggered, this, [this, editingCell] {
    if (!editingCell()) commands_->redo();
  });
  addAction(redo);
  tableActions_.push_back(redo);
}

}  // namespace dnt::qt
