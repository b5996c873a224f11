// GoToDialog: the small dialog of go to (Ctrl+G): a number, read as a _RowID
// or as a record number (the record's place in the file, whatever the view
// shows). It only asks: submitted() hands the text over, and the window
// either closes it (done) or says in it why the text leads nowhere, keeping it
// open for another try. It remembers the last text and choice.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace dnt::qt {

class GoToDialog : public QDialog {
  Q_OBJECT
 public:
  explicit GoToDialog(QWidget* parent);

  // Shows it (window-modal, without waiting) with the text selected.
  void ask();
  // Why the text led nowhere, under it; the dialog stays open.
  void showProblem(const QString& text);
  // While the _RowID index is being built: the note says so and OK waits.
  void setBusy(bool busy);
  bool byId() const;

 signals:
  void submitted(const QString& text, bool byId);

 private:
  QLineEdit* text_;
  QRadioButton* byId_;
  QRadioButton* byRecord_;
  QLabel* problem_;
  QPushButton* ok_;
};

}  // namespace dnt::qt
