// The window's file and folder dialogs as they open: type, size and date in
// Chinese whatever the system's locale (the tests run without one), and no
// column narrower than its header or its cells.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/qt/exchange_dialogs.h"
#include "app/qt/translations.h"
#include "tests/support/gui_window.h"

namespace dnt::qt {
namespace {

using dnt::testing::GuiSession;
using dnt_test::writeFile;

// What the list of the dialog showed, once its rows were in and its columns
// fitted (or after two seconds).
struct ListSeen {
  QStringList headers;
  std::map<QString, QStringList> rows;  // name -> size, type, date
  struct Width {
    int shown, needed;
  };
  std::vector<Width> widths;  // per column
  int allColumns = 0, viewport = 0;  // side by side, they fit the list's width
  QString found;              // empty when no dialog showed up
};

// The needed width of a column: its cells' and its header's.
int neededWidth(QTreeView* tree, int column) {
  const QAbstractItemView* view = tree;
  return std::max(view->sizeHintForColumn(column), tree->header()->sectionSizeHint(column));
}

ListSeen readList(QTreeView* tree) {
  ListSeen seen;
  QAbstractItemModel* model = tree->model();
  const QModelIndex root = tree->rootIndex();
  QHeaderView* header = tree->header();
  for (int c = 0; c < model->columnCount(root); ++c) {
    seen.headers << model->headerData(c, Qt::Horizontal).toString();
    seen.widths.push_back({header->sectionSize(c), neededWidth(tree, c)});
    seen.allColumns += header->sectionSize(c);
  }
  seen.viewport = tree->viewport()->width();
  for (int r = 0; r < model->rowCount(root); ++r) {
    QStringList cells;
    for (int c = 1; c < model->columnCount(root); ++c) cells << model->index(r, c, root).data().toString();
    seen.rows[model->index(r, 0, root).data().toString()] = cells;
  }
  return seen;
}

bool allFit(const ListSeen& seen) {
  for (const ListSeen::Width& w : seen.widths)
    if (w.shown < w.needed) return false;
  return !seen.widths.empty() && seen.allColumns <= seen.viewport;
}

// Opens a dialog with `open` and reads the list of the first file dialog that
// shows, once `rows` entries are in (the folder loads on a thread) and its
// columns fit, or after two seconds; then cancels it.
ListSeen seeDialog(const std::function<void()>& open, int rows) {
  ListSeen seen;
  QElapsedTimer clock;
  clock.start();
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree || !tree->isVisible()) return;
    ListSeen now = readList(tree);
    const bool ready = static_cast<int>(now.rows.size()) == rows && allFit(now);
    if (!ready && clock.elapsed() < 2000) return;
    timer.stop();
    seen = now;
    seen.found = dialog->windowTitle();
    dialog->reject();
  });
  timer.start(20);
  open();
  return seen;
}

const QRegularExpression kDate(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{1,2}:\\d{2}$"));
const QRegularExpression kSize(QStringLiteral("^\\d+(\\.\\d+)? (字节|kB|MB|GB)$"));
// Latin words other than capitals (CSV, DNT) are English: "Folder", "bytes",
// "unknown", "Dec", "document".
const QRegularExpression kEnglishWord(QStringLiteral("[A-Za-z]*[a-z][A-Za-z]*"));

// A folder with a subfolder, a short CSV, and a binary table whose long name
// needs more than the name column's first width.
class StandardDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installQtChinese(*QCoreApplication::instance()));
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("sub")));
    writeFile(s.tables.file("a.csv"), "a,b\n");
    writeFile(s.tables.file(kTable), std::string(3590, '\x01'));
  }
  QString folder() const { return QString::fromStdString(s.tables.path()); }

  static constexpr const char* kTable = "表_temp_2016年4月2日_道具数据_完整备份.dnt";
  GuiSession s;
};

TEST_F(StandardDialogs, ShowTypeSizeAndDateInChineseWithEveryColumnWideEnough) {
  FileDialogs dialogs(&s.window);
  const QString table = QString::fromUtf8(kTable);
  struct Case {
    const char* name;
    std::function<void()> open;
    QStringList files;  // besides the subfolder
  };
  const std::vector<Case> cases = {
      {"import", [&] { dialogs.fileToRead(s.tables.path(), "a.csv", FileType::CsvUtf8); }, {"a.csv"}},
      {"export", [&] { dialogs.fileToWrite(s.tables.path(), "b.csv", FileType::CsvGbk); }, {"a.csv"}},
      {"comparison", [&] { dialogs.tableToCompare(s.tables.path()); }, {table}},
      {"folder chooser", [&] { s.ws.tableFolder = s.tables.path(); s.window.MainWindow::chooseFolder("选择"); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ListSeen seen = seeDialog(c.open, static_cast<int>(c.files.size()) + 1);
    ASSERT_FALSE(seen.found.isEmpty()) << "no dialog showed";
    ASSERT_EQ(seen.rows.size(), c.files.size() + 1);
    for (const QString& h : seen.headers) EXPECT_FALSE(h.contains(kEnglishWord)) << h.toStdString();

    const QStringList sub = seen.rows.at(QStringLiteral("sub"));
    EXPECT_EQ(sub[0].toStdString(), "") << "a folder has no size";
    EXPECT_EQ(sub[1].toStdString(), "文件夹");
    EXPECT_TRUE(kDate.match(sub[2]).hasMatch()) << sub[2].toStdString();
    for (const QString& file : c.files) {
      ASSERT_EQ(seen.rows.count(file), 1u) << file.toStdString();
      const QStringList cells = seen.rows.at(file);
      EXPECT_TRUE(kSize.match(cells[0]).hasMatch()) << cells[0].toStdString();
      EXPECT_FALSE(cells[1].isEmpty());
      EXPECT_FALSE(cells[1].contains(kEnglishWord)) << cells[1].toStdString();
      EXPECT_TRUE(kDate.match(cells[2]).hasMatch()) << cells[2].toStdString();
    }
    if (seen.rows.count(QStringLiteral("a.csv"))) {
      EXPECT_EQ(seen.rows.at(QStringLiteral("a.csv"))[0].toStdString(), "4 字节");
    }
    if (seen.rows.count(table)) {
      EXPECT_EQ(seen.rows.at(table)[0].toStdString(), "3.51 kB");
    }

    for (size_t col = 0; col < seen.widths.size(); ++col)
      EXPECT_GE(seen.widths[col].shown, seen.widths[col].needed)
          << "column " << col << " (" << seen.headers.value(static_cast<int>(col)).toStdString() << ")";
    EXPECT_LE(seen.allColumns, seen.viewport) << "the dialog is not wide enough for its columns";
  }
}

}  // namespace
}  // namespace dnt::qt
