// MainWindow as a Display and a Window's modal parts: the title, the five
// panes and the field list (their GBK texts kept as written, since the logic
// reads them back), the two strips, the message box, the folder chooser and
// the two list boxes.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMessageBox>

#include "app/qt/file_list_model.h"
#include "app/qt/main_window.h"
#include "app/qt/progress_canvas.h"
#include "app/qt/qt_text.h"
#include "app/qt/standard_file_dialog.h"

namespace dnt::qt {
namespace {

QString shownText(std::string_view utf8) {
  // Message texts join their lines with "\r\n"; Qt breaks lines at "\n".
  return fromUtf8(utf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

// --- Display --------------------------------------------------------------

void MainWindow::setTitle(std::string_view gbkPrefix, std::string_view fsPath) {
  setWindowTitle(fromGbk(gbkPrefix) + fromFs(fsPath));
}

void MainWindow::setStatusPane(int32_t pane, std::string_view text) {
  if (pane < 0 || pane >= static_cast<int32_t>(panes_.size())) return;
  panes_[static_cast<size_t>(pane)].assign(text);
  paneLabels_[static_cast<size_t>(pane)]->setText(fromGbk(text));
}

std::string MainWindow::statusPane(int32_t pane) const {
  if (pane < 0 || pane >= static_cast<int32_t>(panes_.size())) return {};
  return panes_[static_cast<size_t>(pane)];
}

void MainWindow::clearFieldList() {
  fieldItems_.clear();
  fieldList_->clear();
  fieldList_->setCurrentIndex(-1);
}

void MainWindow::appendFieldListItem(std::string_view text) {
  const int selected = fieldList_->currentIndex();
  fieldItems_.emplace_back(text);
  fieldList_->addItem(fromGbk(text));
  // QComboBox selects the first item it gets; the field list must not.
  if (fieldList_->currentIndex() != selected) fieldList_->setCurrentIndex(selected);
}

int32_t MainWindow::fieldListSelection() const { return fieldList_->currentIndex(); }

std::string MainWindow::fieldListItem(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(fieldItems_.size())) return {};
  return fieldItems_[static_cast<size_t>(index)];
}

bool MainWindow::autoColumnWidth() const { return autoWidth_->isChecked(); }

void MainWindow::drawProgressStrip(Canvas c, int32_t total, int32_t current,
                                   std::optional<uint32_t> colour, int32_t x, int32_t y,
                                   std::string_view text) {
  canvas(c)->drawStrip(total, current, colour, x, y, text);
}


void MainWindow::messageBox(std::string_view utf8Text, std::string_view utf8Title) {
  QMessageBox box(QMessageBox::NoIcon, fromUtf8(utf8Title), shownText(utf8Text), QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

std::optional<std::string> MainWindow::chooseFolder(std::string_view utf8Prompt) {
  const QString dir = chooseExistingFolder(this, fromUtf8(utf8Prompt), fromFs(ws_.tableFolder));
  if (dir.isEmpty()) return std::nullopt;
  return toFs(dir);
}


FileListModel* MainWindow::listModel(ListBox list) const {
  return list == ListBox::Files ? fileModel_ : copyModel_;
}

void MainWindow::clearList(ListBox list) { listModel(list)->clear(); }
void MainWindow::addListItem(ListBox list, std::string_view fsName) {
  listModel(list)->add(fsName);
}
int32_t MainWindow::listCount(ListBox list) const { return listModel(list)->count(); }
std::string MainWindow::listItem(ListBox list, int32_t index) const {
  return listModel(list)->item(index);
}

int32_t MainWindow::listSelection(ListBox list) const {
  listModel(list)->flush();
  const QListView* view = list == ListBox::Files ? fileList_ : copyList_;
  const QModelIndexList selected = view->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.front().row();
}

void MainWindow::setListEnabled(ListBox list, bool enabled) {
  QListView* view = list == ListBox::Files ? fileList_ : copyList_;
  if (enabled) listModel(list)->flush();  // show the whole list at once
  // A disabled list loses the focus: give it back, so Enter on the next
  // entry opens that one too.
  if (!enabled && view->hasFocus()) listHadFocus_ = true;
  view->setEnabled(enabled);
  if (enabled && listHadFocus_) {
    listHadFocus_ = false;
    view->setFocus();
  }
}

bool MainWindow::listEnabled(ListBox list) const {
  return (list == ListBox::Files ? fileList_ : copyList_)->isEnabled();
}


}  // namespace dnt::qt
