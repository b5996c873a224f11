// The one kind of file and folder dialog the window opens: Qt's own (the
// same on every system), whose list shows type, size and date in Chinese and
// whose columns and width fit what the list holds. Export, import, the
// comparison's table and the folder chooser all come from here.
#pragma once

#include <QFileDialog>
#include <QTimer>

namespace dnt::qt {

// A QFileDialog in detail view. Sizes read "4 字节" / "3.51 kB", dates
// "2026/12/13 20:25", a folder's type 文件夹 and a file's its MIME comment in
// the default locale (installQtChinese makes that Chinese), whatever the
// system's locale. Each time the list fills or changes, a column narrower
// than its header or its cells is widened, and the dialog grows (within its
// screen) so the columns show side by side.
class StandardFileDialog final : public QFileDialog {
  Q_OBJECT
 public:
  StandardFileDialog(QWidget* parent, const QString& caption, const QString& folder);

 protected:
  void showEvent(QShowEvent* event) override;
  // A window manager applies a resize later: the fit looks again once it has.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitColumns();
  QTimer fit_;  // one fit for a burst of changes
};

// The folder chooser: an existing folder, or an empty text when cancelled.
QString chooseExistingFolder(QWidget* parent, const QString& caption, const QString& folder);

}  // namespace dnt::qt
