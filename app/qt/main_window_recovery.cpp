// The main window's side of the recovery journal: journals turned on in the
// per-user data folder, the offer to recover a table's unsaved changes
// (恢复 / 放弃), the start-up offer, and the note when the journal cannot be
// written.
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/qt/main_window.h"
#include "app/qt/qt_text.h"
#include "app/recovery.h"
#include "app/start_arguments.h"
#include "journal/journal_files.h"

namespace dnt::qt {

namespace {

// How often the window asks whether the journal could be written: its
// writer reports within a second.
constexpr int kFailureWatchMs = 1000;

}  // namespace

void MainWindow::startRecovery() {
  startJournals(ws_, journalFolder());
  auto* watch = new QTimer(this);
  watch->setInterval(kFailureWatchMs);
  connect(watch, &QTimer::timeout, this, [this] {
    if (const std::optional<std::string> note = journalFailureNote(ws_)) showStatusMessage(*note);
  });
  watch->start();
}

void MainWindow::offerRecoveryAtStart(const std::vector<std::string>& fsPaths) {
  journalsAtStart(ws_, *this, startArgumentsNameTable(fsPaths));
}

bool MainWindow::askRecover(std::string_view utf8Text, std::string_view utf8Title) {
  QMessageBox box(QMessageBox::Question, fromUtf8(utf8Title), fromUtf8(utf8Text), QMessageBox::NoButton, this);
  box.setTextFormat(Qt::PlainText);
  QPushButton* recover = box.addButton(QStringLiteral("恢复"), QMessageBox::AcceptRole);
  QPushButton* drop = box.addButton(QStringLiteral("放弃"), QMessageBox::DestructiveRole);
  // Only a click on 放弃 deletes the changes; Enter, Esc and closing keep them.
  box.setDefaultButton(recover);
  box.setEscapeButton(recover);
  box.exec();
  return box.clickedButton() != drop;
}

}  // namespace dnt::qt
