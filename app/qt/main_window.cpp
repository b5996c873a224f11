// MainWindow: the parts made and wired together (main_window_form.cpp builds
// the form, main_window_display.cpp is the Display, the other
// main_window_*.cpp files the commands), what the window does for the logic,
// and its events.
#include "app/qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QToolBar>
#include <QUrl>

#include "app/qt/artwork.h"
#include "app/qt/exchange_controller.h"
#include "app/qt/find_window.h"
#include "app/qt/grid_commands.h"
#include "app/qt/qt_text.h"
#include "app/qt/sheet_model.h"
#include "app/qt/sheet_view.h"
#include "app/saving.h"
#include "app/window_texts.h"

namespace dnt::qt {

MainWindow::MainWindow(Workspace& ws, std::string programDir, QWidget* parent)
    : QMainWindow(parent), ws_(ws), logic_(ws, *this, std::move(programDir)) {
  setObjectName(QStringLiteral("主窗口"));
  // The form is laid out for 12-pixel text.
  QFont f = font();
  f.setPixelSize(12);
  setFont(f);
  setWindowTitle(fromGbk(text::kInitialTitle));
  setWindowIcon(makeWindowIcon());
  ws_.view.reset(ws_.doc.rowCount() - 1);  // the blank grid, every row shown
  buildToolbar();
  buildForm();
  buildStatusBar();
  buildUndoShortcuts();
  buildKeys();
  // The find in every table's section of the cell menu comes before the
  // spreadsheet commands, next to the grid's own find.
  findWindow_ = new FindWindow(ws_, *this);
  exchange_ = new ExchangeController(ws_, *this);
  for (QAction* a : exchange_->tableActions()) tableActions_.push_back(a);
  startRecovery();
  restoreSession();  // where it opens: designed, or where it was last
  applyMinimumSize();
}

MainWindow::~MainWindow() {
  // An editor still open commits when the grid goes, which is after this
  // window has stopped being a MainWindow: what the grid says then is for
  // no one.
  disconnect(grid_, nullptr, this, nullptr);
}

void MainWindow::runCreationHandler() { logic_.onCreated(); }

// --- Window ---------------------------------------------------------------

void MainWindow::setToolbarEnabled(bool enabled) { toolbar_->setEnabled(enabled); }
bool MainWindow::toolbarEnabled() const { return toolbar_->isEnabled(); }

void MainWindow::setTableCommandsEnabled(bool enabled) {
  tableCommandsOn_ = enabled;
  for (QWidget* w : {static_cast<QWidget*>(modifyButton_), static_cast<QWidget*>(testButton_),
                     static_cast<QWidget*>(saveButton_)})
    w->setEnabled(enabled);
  for (QAction* a : tableActions_) a->setEnabled(enabled);
  grid_->setEditingAllowed(enabled);
}

void MainWindow::showCell(int32_t row, int32_t col) { commands_->showCell(row, col); }

void MainWindow::registerDropArea() {
  if (dropRegistered_) return;
  dropRegistered_ = true;
  setAcceptDrops(true);
}

void MainWindow::pumpEvents() {
  // Called after every listed file: letting events run each time would cost
  // more than the listing itself, and a screen cannot show more than one
  // frame per 16 ms anyway.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastPump_ < std::chrono::milliseconds(8)) return;
  lastPump_ = now;
  QCoreApplication::processEvents();
}

void MainWindow::requestExit(int code) {
  saveSession();  // the exit item ends the loop without a close
  exitRequested_ = true;
  exitCode_ = code;
  QCoreApplication::exit(code);  // no effect before the event loop runs; main checks the flag
}

void MainWindow::sheetReplaced() {
  exchange_->tableReplaced();
  if (findWindow_) findWindow_->tableReplaced();
  commands_->tableReplaced();
  sheetModel_->replace();
  grid_->showTopLeft();  // where the last table was scrolled means nothing in this one
}

void MainWindow::sheetChanged() {
  // A view of another shape is stale.
  if (ws_.view.map()->recordCount() != ws_.doc.rowCount() - 1) return sheetReplaced();
  sheetModel_->refresh();
}

void MainWindow::recordsMoved(bool cameIn, const std::vector<int32_t>& at) {
  exchange_->tableReplaced();  // a comparison's tint was of the records as they were
  commands_->recordsMoved(cameIn, at);
}

void MainWindow::viewReapplied() { commands_->viewReapplied(); }

// --- Events ---------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!commands_->writingRule().allowsWhileHeld()) {
    event->ignore();  // a paste is being written; it takes a moment
    return;
  }
  if (!mayExit(ws_, *this)) {
    event->ignore();  // the user keeps the unsaved changes
    return;
  }
  if (!logic_.onCloseRequested()) {
    event->ignore();  // the file search is running; the program ends once it returns
    return;
  }
  saveSession();
  exchange_->cancelPreview();  // an import still previewed is not applied
  QMainWindow::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (dropRegistered_ && !logic_.searchRunning() && event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (!dropRegistered_ || logic_.searchRunning()) return;
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(toFs(url.toLocalFile()));
  if (paths.empty()) return;
  event->acceptProposedAction();
  onFilesDropped(paths);
}

}  // namespace dnt::qt
