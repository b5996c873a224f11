// The main window's side of opening and saving tables: the double-click on
// 列表框1, dropped files, the K_保存到文件 button, the yes/no question and the
// note in the status bar that tells where a table was saved.
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include <vector>

#include "app/opening.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_text.h"
#include "app/saving.h"

namespace dnt::qt {

namespace {

// How long the status note stays.
constexpr int kStatusNoteMs = 15000;

// The drop hook's text: one path, or several each followed by "\r\n".
std::vector<std::string> droppedPaths(const std::string& fsText) {
  std::vector<std::string> paths;
  size_t from = 0;
  for (size_t end; (end = fsText.find("\r\n", from)) != std::string::npos; from = end + 2)
    if (end > from) paths.push_back(fsText.substr(from, end - from));
  if (from < fsText.size()) paths.push_back(fsText.substr(from));
  return paths;
}

}  // namespace

void MainWindow::onFileListDoubleClicked() {
  // Qt reports double-clicks on entries only; the clicked entry is current.
  const QModelIndex index = fileList_->currentIndex();
  openFromList(ws_, *this, index.isValid() ? index.row() : -1);
}

void MainWindow::onFilesDropped(const std::string& fsText) {
  openDropped(ws_, *this, droppedPaths(fsText));
}

void MainWindow::onSaveClicked() { saveClicked(ws_, *this, logic_.programDir()); }

bool MainWindow::askYesNo(std::string_view gbkText, std::string_view gbkTitle) {
  QMessageBox box(QMessageBox::Question, fromGbk(gbkTitle),
                  fromGbk(gbkText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Yes;
}

void MainWindow::showStatusMessage(std::string_view gbkText) {
  // A label of its own to the right of the five panes: QStatusBar's own
  // message would hide the panes while it shows.
  auto* note = statusBar()->findChild<QLabel*>(QStringLiteral("statusNote"));
  if (!note) {
    note = new QLabel(statusBar());
    note->setObjectName(QStringLiteral("statusNote"));
    note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // never widens the window
    statusBar()->addPermanentWidget(note, 1);
  }
  const QString text = fromGbk(gbkText);
  note->setText(text);
  note->setToolTip(text);
  // Only the newest note's timer clears it.
  const int generation = note->property("generation").toInt() + 1;
  note->setProperty("generation", generation);
  QTimer::singleShot(kStatusNoteMs, note, [note, generation] {
    if (note->property("generation").toInt() == generation) {
      note->clear();
      note->setToolTip(QString());
    }
  });
}

}  // namespace dnt::qt
