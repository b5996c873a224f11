// FindBar: the grid's find bar (Ctrl+F). A bar across the grid inside its
// frame, under the field names (a band the rows make room for), so that no
// control of the form moves and the field names stay in reach: the text, the
// scope (every field, or the current cell's field), whole cell or any part
// of it, previous and next, and a note that is never cut. Enter or F3
// goes to the next hit, Shift+Enter or Shift+F3 to the one before, wrapping
// round at either end with a note; once the whole view has been scanned the
// note says "第 n 个，共 m 个". Esc closes it and gives the grid the focus.
//
// It matches the texts the grid shows (GBK; only ASCII letters ignore case)
// in view order, through view/'s Search, stepped in slices: the first hit
// shows as soon as it is found, the count when the scan is through. An edit
// makes the search scan again by itself; a new view or table drops it.
#pragma once

#include <QFrame>

#include <memory>
#include <string>

#include "app/workspace.h"
#include "view/search.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace dnt::qt {

class SheetView;
class SliceRunner;

class FindBar : public QFrame {
  Q_OBJECT
 public:
  FindBar(Workspace& ws, SheetView* grid, SliceRunner* runner);

  // Shows the bar with its text selected and the focus in it.
  void open();
  // Goes to the next (or previous) hit from the current cell.
  void find(FindDirection direction);
  // Hides the bar, stops the search, gives the grid the focus.
  void closeBar();
  // Drops the search: the view or the table it searched is gone.
  void reset();
  bool hasText() const;
  QString note() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // What a search was made for; another one needs a new search.
  struct Key {
    std::string text;  // GBK
    bool whole = false;
    int32_t column = 0;
    const RowMap* map = nullptr;
    bool operator==(const Key&) const = default;
  };
  struct Request {
    bool active = false;
    bool first = false;  // answered by the search's first hit
    GridPos from;
    FindDirection direction = FindDirection::Forward;
  };
  void answer();
  void scan();
  void scanned();
  void showCount();
  void setNote(const QString& text);
  void place();

  Workspace& ws_;
  SheetView* grid_;
  SliceRunner* runner_;
  QLineEdit* text_;
  QComboBox* scope_;
  QCheckBox* whole_;
  QToolButton* previous_;
  QToolButton* next_;
  QLabel* note_;
  QToolButton* close_;

  std::shared_ptr<Search> search_;
  Key key_;
  Request request_;
  GridPos hit_;          // the last hit shown
  bool wrapped_ = false;  // the last hit was found past an end
  FindDirection hitDirection_ = FindDirection::Forward;
};

}  // namespace dnt::qt
