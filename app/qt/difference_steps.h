// DifferenceSteps: F8 and Shift+F8 ("nextDifference" 下一处不同 and
// "previousDifference" 上一处不同), window-wide: the next or previous cell a
// comparison tinted, in the order the grid shows them (row by row, then
// column), made current and scrolled to. Past the last one (or before the
// first) it wraps round with a note in the status bar, in find's words;
// without a comparison, or with no tinted cell in the rows shown, the note
// says so and nothing moves. An edit still open goes in first.
#pragma once

#include <QList>
#include <QObject>

#include <functional>

#include "app/comparison.h"
#include "app/window.h"
#include "view/search.h"

class QAction;
class QWidget;

namespace dnt::qt {

class SheetView;

class DifferenceSteps final : public QObject {
  Q_OBJECT
 public:
  // comparison: the one whose tint the grid shows, null when none.
  DifferenceSteps(std::function<const Comparison*()> comparison, SheetView* grid, Window& window, QWidget* host);

  // Next, then previous: for the cell's menu while there is a comparison.
  QList<QAction*> actions() const { return {next_, previous_}; }
  void step(FindDirection direction);

 private:
  std::function<const Comparison*()> comparison_;
  SheetView* grid_;
  Window& window_;
  QAction* next_;
  QAction* previous_;
};

}  // namespace dnt::qt
