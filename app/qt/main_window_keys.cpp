// The main window's keyboard: Enter on an entry of 列表框1 opens it, Enter in
// K_运算系数 presses K_修改, Ctrl+S presses K_保存到文件, F1 is the toolbar's
// About item and Ctrl+O its folder command. Each goes through the same
// handler as the mouse, with the same guards (the file search, unsaved
// changes, an open edit).
#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QShortcut>
#include <QToolBar>

#include "app/qt/main_window.h"

namespace dnt::qt {

void MainWindow::buildKeys() {
  for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* open = new QShortcut(QKeySequence(key), fileList_);
    open->setContext(Qt::WidgetShortcut);
    connect(open, &QShortcut::activated, this, &MainWindow::onFileListDoubleClicked);
  }

  auto* coefficient = findChild<QLineEdit*>(QString::fromUtf8("K_运算系数"));
  connect(coefficient, &QLineEdit::returnPressed, this, &MainWindow::onModifyClicked);

  auto* save = new QAction(this);
  save->setObjectName(QStringLiteral("save"));
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(save, &QAction::triggered, this, &MainWindow::onSaveClicked);
  addAction(save);
  tableActions_.push_back(save);

  // The toolbar's items, which are off while the file search runs.
  struct ToolKey {
    const char* name;
    QKeySequence keys;
    int index;
  };
  for (const ToolKey& k : {ToolKey{"about", QKeySequence(Qt::Key_F1), kToolAbout},
                           ToolKey{"folder", QKeySequence(Qt::CTRL | Qt::Key_O), kToolFolder}}) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromUtf8(k.name));
    a->setShortcut(k.keys);
    connect(a, &QAction::triggered, this, [this, index = k.index] {
      if (toolbar_->isEnabled()) logic_.onToolbarItem(index);
    });
    addAction(a);
  }
}

}  // namespace dnt::qt
