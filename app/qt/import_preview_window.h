// ImportPreviewWindow: the import's preview (ImportPreview) in a window of
// its own beside the main window, not modal, so that the grid with the
// tinted cells can be scrolled, searched and selected meanwhile; nothing on
// the main form moves.
//
// It shows what 应用 would do ("previewCounts"), the summary's lines with
// the per-field counts ("previewSummary"), the record boxes ("addRecords",
// "deleteRecords": toggling one reads the file again; a refusal puts the box
// back), the held-back cells, each with a tick box ("heldBack"; a
// double-click shows the cell in the grid) and the box that takes them all
// ("acceptRewrites"), and the buttons 应用 ("apply") and 取消 ("cancel").
// Closing the window or Esc is 取消. What the buttons and boxes do is
// TableExchange's; the window only asks it and shows what it holds.
#pragma once

#include <QDialog>

namespace dnt {
class ImportPreview;
class TableExchange;
class Window;
}  // namespace dnt

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

namespace dnt::qt {

class ImportPreviewWindow final : public QDialog {
  Q_OBJECT
 public:
  ImportPreviewWindow(TableExchange& exchange, Window& window, QWidget* parent);

  // Shows preview (filled anew); detach() hides the window and lets go of it.
  void showPreview(ImportPreview& preview);
  void detach();

  void reject() override;

 private:
  void fill();
  void recordBoxToggled();
  void heldTicked(QListWidgetItem* item);
  void allTicked(bool on);
  void showHeld(QListWidgetItem* item);
  void updateCounts();
  void placeBesideParent();

  TableExchange& exchange_;
  Window& window_;
  ImportPreview* preview_ = nullptr;
  QLabel* counts_;
  QPlainTextEdit* summary_;
  QCheckBox* add_;
  QCheckBox* delete_;
  QLabel* heldCaption_;
  QCheckBox* all_;
  QListWidget* held_;
  bool filling_ = false;
  bool placed_ = false;
};

}  // namespace dnt::qt
