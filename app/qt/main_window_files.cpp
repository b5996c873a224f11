// The main window's side of opening and saving tables: the double-click on
// 列表框1 and its highlight, dropped files, the K_保存到文件 button, the
// questions (yes/no, and one answer of several) and the note in the status
// bar (where a table was saved, why an edit was refused).
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <vector>

#include "app/opening.h"
#include "app/qt/elided_label.h"
#include "app/qt/file_list_model.h"
#include "app/qt/grid_commands.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_text.h"
#include "app/qt/save_task.h"
#include "app/qt/sheet_view.h"
#include "app/saving.h"
#include "app/start_arguments.h"

namespace dnt::qt {

namespace {

// How long the status note stays.
constexpr int kStatusNoteMs = 15000;

}  // namespace

void MainWindow::onFileListDoubleClicked() {
  // Another table would replace the one being written (an import's preview
  // ends with the table it was made for).
  if (!commands_->writingRule().allowsWhileHeld()) return;
  // Qt reports double-clicks on entries only; the clicked entry is current.
  const QModelIndex index = fileList_->currentIndex();
  openFromList(ws_, *this, index.isValid() ? fileModel_->item(index.row()) : std::string());
}

void MainWindow::onFilesDropped(const std::vector<std::string>& fsPaths) {
  if (!commands_->writingRule().allowsWhileHeld()) return;
  openDropped(ws_, *this, fsPaths);
}

void MainWindow::openStartArguments(const std::vector<std::string>& fsPaths) {
  dnt::openStartArguments(logic_, ws_, *this, fsPaths);
}

void MainWindow::onSaveClicked() {
  // An edit still open is part of the table the user means to save; a
  // refused one keeps the save from happening.
  if (!tableCommandsOn_ || !commands_->writingRule().allows() || !grid_->commitOpenEdit()) return;
  startSave(*commands_->runner(), ws_, *this, std::string(logic_.programDir()));
}

void MainWindow::selectListItem(ListBox list, std::string_view fsName) {
  listModel(list)->flush();
  QListView* view = list == ListBox::Files ? fileList_ : copyList_;
  const QModelIndex entry = view->model()->index(fsName.empty() ? -1 : listModel(list)->indexOf(fsName), 0);
  if (entry.isValid()) {
    view->selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(entry);
  } else {
    view->selectionModel()->clear();
  }
}

bool MainWindow::askYesNo(std::string_view utf8Text, std::string_view utf8Title) {
  QMessageBox box(QMessageBox::Question, fromUtf8(utf8Title),
                  fromUtf8(utf8Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Yes;
}

size_t MainWindow::askChoice(std::string_view utf8Text, std::string_view utf8Title,
                             const std::vector<std::string>& utf8Answers) {
  if (utf8Answers.empty()) return 0;
  QMessageBox box(QMessageBox::Question, fromUtf8(utf8Title),
                  fromUtf8(utf8Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), QMessageBox::NoButton,
                  this);
  box.setTextFormat(Qt::PlainText);
  std::vector<QPushButton*> buttons;
  for (size_t i = 0; i < utf8Answers.size(); ++i) {
    const bool last = i + 1 == utf8Answers.size();
    const QMessageBox::ButtonRole role = last ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
    buttons.push_back(box.addButton(fromUtf8(utf8Answers[i]), role));
  }
  // Enter, Esc and closing the box all give the last answer, the one that
  // does nothing: the others need their button.
  box.setDefaultButton(buttons.back());
  box.setEscapeButton(buttons.back());
  box.exec();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return i;
  return buttons.size() - 1;
}

void MainWindow::showStatusMessage(std::string_view utf8Text) { showNote(fromUtf8(utf8Text)); }

void MainWindow::clearStatusMessage() { showNote(QString()); }

void MainWindow::showNote(const QString& text) {
  statusNote_->setFullText(text);
  // Only the newest note's timer clears it.
  const int generation = statusNote_->property("generation").toInt() + 1;
  statusNote_->setProperty("generation", generation);
  if (text.isEmpty()) return;
  QTimer::singleShot(kStatusNoteMs, statusNote_, [note = statusNote_, generation] {
    if (note->property("generation").toInt() == generation) note->setFullText(QString());
  });
}

}  // namespace dnt::qt
