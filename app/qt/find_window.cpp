/*
 * Runs a search over every table the files list shows, in its own window beside the main one,
 * either for typed text or for the references of an integer cell. startFind() and findReferences()
 * build a FolderFind and hand it to begin(), which binds the results model and starts a
 * zero-interval timer. Each tick() steps the search up to a deadline, moves its new hits into the
 * model and refreshes the group lines. The timer stops when the search is done, and whether the
 * search is running is just whether that timer is active. Group rows the model adds are spanned,
 * expanded and fed to the field chooser. Opening a hit goes through the main window's grid
 * commands.
 */
#include "app/qt/find_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/qt/file_list_model.h"
#include "app/qt/find_results_model.h"
#include "app/qt/grid_commands.h"
#include "app/qt/grid_menus.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_text.h"
#include "app/qt/sheet_view.h"
#include "platform/paths.h"

namespace dnt::qt {

namespace {

constexpr int kWidth = 720, kHeight = 480;

}  // namespace

FindWindow::FindWindow(Workspace& ws, MainWindow& window)
    : QWidget(&window, Qt::Window), ws_(ws), window_(window), model_(new FindResultsModel(this)), timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("findWindow"));
  setWindowTitle(QString::fromUtf8("在所有表中查找"));

  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("findText"));
  text_->setPlaceholderText(QString::fromUtf8("要查找的内容"));
  whole_ = new QCheckBox(QString::fromUtf8("整个单元格"), this);
  whole_->setObjectName(QStringLiteral("findWhole"));
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("findField"));
  field_->setPlaceholderText(QString::fromUtf8("字段名（空：所有字段）"));
  numbers_ = new QCheckBox(QString::fromUtf8("只找数字"), this);
  numbers_->setObjectName(QStringLiteral("findNumbers"));
  // Numbers are equal or not: whole or part has no meaning for them.
  connect(numbers_, &QCheckBox::toggled, whole_, &QWidget::setDisabled);
  findButton_ = new QPushButton(QString::fromUtf8("查找"), this);
  findButton_->setObjectName(QStringLiteral("findButton"));
  stopButton_ = new QPushButton(QString::fromUtf8("停止"), this);
  stopButton_->setObjectName(QStringLiteral("stopButton"));
  stopButton_->setEnabled(false);
  // Enter in either field starts a new search, as the button does.
  connect(text_, &QLineEdit::returnPressed, this, &FindWindow::startFind);
  connect(field_, &QLineEdit::returnPressed, this, &FindWindow::startFind);
  connect(findButton_, &QPushButton::clicked, this, &FindWindow::startFind);
  connect(stopButton_, &QPushButton::clicked, this, &FindWindow::stop);

  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("findTitle"));
  valueMatch_ = new QLabel(QString::fromUtf8(FolderFind::kValueMatchLine), this);
  valueMatch_->setObjectName(QStringLiteral("valueMatchLine"));
  valueMatch_->hide();
  narrow_ = new QComboBox(this);
  narrow_->setObjectName(QStringLiteral("narrowField"));
  narrow_->hide();
  // Choosing a field in the chooser hides the other fields' groups.
  connect(narrow_, &QComboBox::currentIndexChanged, this, &FindWindow::narrow);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("findSummary"));
  summary_->setWordWrap(true);
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("findNote"));
  note_->setWordWrap(true);
  note_->hide();

  view_ = new QTreeView(this);
  view_->setObjectName(QStringLiteral("findResults"));
  view_->setModel(model_);
  view_->setUniformRowHeights(true);  // 100,000 rows: no row measured
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Only the text column gets the delegate that draws the hit in bold.
  view_->setItemDelegateForColumn(FindResultsModel::TextColumn, new HitDelegate(view_));
  view_->header()->resizeSection(FindResultsModel::TableColumn, 130);
  view_->header()->resizeSection(FindResultsModel::RowIdColumn, 80);
  view_->header()->resizeSection(FindResultsModel::RecordColumn, 60);
  view_->header()->resizeSection(FindResultsModel::FieldColumn, 100);
  view_->header()->setStretchLastSection(true);
  // The filter catches Enter on the tree to open the current hit.
  view_->installEventFilter(this);
  connect(view_, &QAbstractItemView::doubleClicked, this, &FindWindow::openResult);
  // Only top-level insertions are groups; hit rows inserted under a group are left alone.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
    if (!parent.isValid()) groupsAdded(first, last);
  });

  auto* query = new QHBoxLayout;
  query->addWidget(text_, 3);
  query->addWidget(whole_);
  query->addWidget(field_, 2);
  query->addWidget(numbers_);
  query->addWidget(findButton_);
  query->addWidget(stopButton_);
  auto* heading = new QHBoxLayout;
  heading->addWidget(title_, 1);
  heading->addWidget(narrow_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(query);
  layout->addLayout(heading);
  layout->addWidget(valueMatch_);
  layout->addWidget(summary_);
  layout->addWidget(view_, 1);
  layout->addWidget(note_);
  resize(kWidth, kHeight);

  connect(timer_, &QTimer::timeout, this, &FindWindow::tick);

  // Ctrl+Shift+F anywhere in the main window; the cell's menu offers the
  // find with the cell's text, and the references of an integer cell.
  findAction_ = new QAction(QString::fromUtf8("在所有表中查找…"), this);
  findAction_->setObjectName(QStringLiteral("findInFolder"));
  findAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
  // The field's own text is passed, so the shortcut reopens with the last text still in place.
  connect(findAction_, &QAction::triggered, this, [this] { openFind(text_->text()); });
  // Added to the main window so that the shortcut works while that window has the focus.
  window_.addAction(findAction_);
  window_.gridCommands()->menus()->addCellSection([this](QMenu& menu, GridPos cell) {
    // Without a row map there is no record, and record 0 means none; the find then gets an empty
    // text, which keeps the field's text.
    const int32_t record = ws_.view.map() ? ws_.view.map()->record(cell.row) : 0;
    const QString cellText = record ? fromGbk(ws_.doc.cell(record, cell.col).value_or("")) : QString();
    QAction* find = menu.addAction(QString::fromUtf8("在所有表中查找…"), this, [this, cellText] { openFind(cellText); });
    find->setObjectName(QStringLiteral("findCellInFolder"));
    // References are offered only for a real record of a table opened from a path, and only where
    // FolderFind allows them for the column.
    if (record && !ws_.openedPath.empty() && FolderFind::offersReferences(ws_, cell.col)) {
      QAction* refs = menu.addAction(QString::fromUtf8("查找引用 (引用此值的单元格)"), this,
                                     [this, record, col = cell.col] { findReferences(record, col); });
      refs->setObjectName(QStringLiteral("findReferences"));
    }
  });
}

// find_ is destroyed before QWidget's destructor deletes the child model, so the model must drop
// its pointer here.
FindWindow::~FindWindow() {
  // The model reads the search: it lets go first.
  model_->setFind(nullptr);
}

void FindWindow::placeBesideMain() {
  // Placed only the first time it is shown; after that the window stays wherever it was left.
  if (placed_) return;
  placed_ = true;
  // Right of the main window where the screen has room, else over its right edge.
  const QRect main = window_.frameGeometry();
  const QScreen* screen = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
  // Without any screen, a 1920×1080 area is assumed.
  const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
  int x = main.right() + 1;
  // For a 720-wide window with the main window's right edge at 1200 and room up to 1919: x = 1201
  // would end at 1921, so x becomes 1199 and overlaps the main window's edge.
  if (x + width() > room.right()) x = std::max(room.left(), room.right() - width());
  // The top matches the main window's top, held inside the screen; the inner max keeps the range
  // valid when the window is taller than the room.
  const int y = std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() - height()));
  move(x, y);
}

void FindWindow::openFind(const QString& text) {
  placeBesideMain();
  // An empty text keeps what the field already holds.
  if (!text.isEmpty()) text_->setText(text);
  show();
  raise();
  activateWindow();
  text_->setFocus();
  text_->selectAll();
}

std::vector<std::string> FindWindow::listedPaths() const {
  // The tables as 列表框1 shows them, in its order.
  FileListModel* list = window_.listModel(ListBox::Files);
  std::string folder = ws_.tableFolder;
  // A separator is added only when the folder lacks one; an empty folder leaves the names bare.
  if (!folder.empty() && !isPathSeparator(folder.back())) folder += kPathSeparator;
  std::vector<std::string> paths;
  const int n = list->count();
  paths.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) paths.push_back(folder + list->item(i));
  return paths;
}

void FindWindow::startFind() {
  FindRequest request;
  // The request's texts are UTF-8, as toStdString() gives them.
  request.text = text_->text().toStdString();
  request.wholeCell = whole_->isChecked();
  request.field = field_->text().trimmed().toStdString();
  request.numbersOnly = numbers_->isChecked();
  std::string error;
  // On failure the previous search and its list stay as they are, and only the error note shows.
  std::unique_ptr<FolderFind> find = FolderFind::forText(ws_, request, listedPaths(), error, keepLimit_);
  if (!find) {
    setNote(fromUtf8(error));
    return;
  }
  // The value line and the field chooser belong to reference searches only.
  valueMatch_->hide();
  narrow_->hide();
  begin(std::move(find));
}

void FindWindow::findReferences(int32_t record, int32_t column) {
  std::string error;
  std::unique_ptr<FolderFind> find = FolderFind::forReferences(ws_, record, column, listedPaths(), error);
  // The window is shown even when no search could be made, so the error note is seen.
  placeBesideMain();
  show();
  raise();
  activateWindow();
  if (!find) {
    setNote(fromUtf8(error));
    return;
  }
  valueMatch_->show();
  narrow_->show();
  begin(std::move(find));
  // The focus goes to the results, since there is no typed text to edit.
  view_->setFocus();
}

void FindWindow::begin(std::unique_ptr<FolderFind> find) {
  timer_->stop();
  // The model lets go of the old search before the assignment below destroys it.
  model_->setFind(nullptr);
  find_ = std::move(find);
  stopped_ = false;
  narrowFields_.clear();
  // Signals are blocked so that rebuilding the chooser does not call narrow() along the way.
  narrow_->blockSignals(true);
  narrow_->clear();
  // This first item has no data, which narrow() takes as every field.
  narrow_->addItem(QString::fromUtf8("所有字段"));
  narrow_->blockSignals(false);
  setNote(QString());
  title_->setText(fromUtf8(find_->title()));
  model_->setFind(find_.get());
  stopButton_->setEnabled(true);
  showSummary();
  // With an interval of 0, tick() runs whenever the event loop is free; each step ends at its
  // deadline, so events keep being handled between steps.
  timer_->start(0);
}

void FindWindow::tick() {
  if (!find_) return timer_->stop();
  const bool done = find_->step(Deadline::after(budget_));
  // The hits taken since the last tick become rows. Then every group line is redrawn, since its
  // counts can change without any new listed hit.
  model_->append(find_->takeHits());
  model_->refreshGroups();
  // Once done, running() is false, so Esc closes the window instead of stopping.
  if (done) {
    timer_->stop();
    stopButton_->setEnabled(false);
  }
  showSummary();
}

void FindWindow::stop() {
  if (!running()) return;
  timer_->stop();
  // stopped_ tells the summary the search was stopped; the hits already listed stay.
  stopped_ = true;
  stopButton_->setEnabled(false);
  showSummary();
}

bool FindWindow::running() const { return timer_->isActive(); }

void FindWindow::tableReplaced() {
  // Only a search that reads the open table is stopped; other searches carry on.
  if (running() && find_->usesOpenTable()) {
    stop();
    setNote(QString::fromUtf8("打开了另一个表，查找已停止：请重新查找。"));
  }
}

void FindWindow::showSummary() {
  if (find_) summary_->setText(fromUtf8(find_->summary(stopped_)));
}

void FindWindow::groupsAdded(int first, int last) {
  for (int g = first; g <= last; ++g) {
    // A group line spans all columns and starts expanded.
    view_->setFirstColumnSpanned(g, QModelIndex(), true);
    view_->expand(model_->index(g, 0));
    const std::string field = model_->groupField(g);
    // For references only, each field goes into the chooser once, with its GBK name as the item's
    // data so that narrow() can compare it with groupField().
    if (find_ && find_->references() && !field.empty() && narrowFields_.insert(field).second)
      narrow_->addItem(fromGbk(field), QByteArray::fromStdString(field));
  }
  // Applies the current choice to the groups just added as well.
  narrow();
}

void FindWindow::narrow() {
  // Groups of other fields are hidden, not dropped: the list comes back whole.
  const QByteArray chosen = narrow_->currentData().toByteArray();
  for (int g = 0; g < model_->groupCount(); ++g) {
    // Empty data (the first item) shows every group; table groups, whose field is empty, are
    // hidden whenever a field is chosen.
    const bool hide = !chosen.isEmpty() && model_->groupField(g) != chosen.toStdString();
    // setRowHidden is called only when the state changes.
    if (view_->isRowHidden(g, QModelIndex()) != hide) view_->setRowHidden(g, QModelIndex(), hide);
  }
}

void FindWindow::openResult(const QModelIndex& index) {
  const FolderHit* found = model_->hit(index);
  // Group rows have no hit, and nothing opens while the window has no search.
  if (!found || !find_) return;
  // As the list's double-click: not while a paste writes the table or the
  // folder is being listed, and an open edit goes in first.
  if (!window_.gridCommands()->writingRule().allowsWhileHeld() || window_.logic().searchRunning()) return;
  // If the open edit cannot be committed, the hit is not opened.
  if (!window_.sheetView()->commitOpenEdit()) return;
  const FolderHit hit = *found;
  setNote(QString());
  const std::optional<FolderFind::Place> place = find_->open(ws_, window_, hit);
  if (!place) return;
  // When a filter hides the record, a note naming the record shows both here and in the status bar
  // before showCell() goes to it.
  if (hiddenByFilter(ws_, place->record)) {
    const QString note = QString::fromUtf8("筛选隐藏了第 %1 条记录：已清除筛选。").arg(place->record);
    setNote(note);
    window_.showStatusMessage(note.toStdString());
  }
  window_.gridCommands()->showCell(place->record, place->column);
  // The main window comes to the front, where the cell is now shown.
  window_.raise();
  window_.activateWindow();
}

void FindWindow::setNote(const QString& text) {
  note_->setText(text);
  // The note takes room only while it has text.
  note_->setVisible(!text.isEmpty());
}

QString FindWindow::summaryText() const { return summary_->text(); }
QString FindWindow::noteText() const { return note_->text(); }
// Empty while the value line is hidden, that is, outside a reference search.
QString FindWindow::valueMatchText() const { return valueMatch_->isHidden() ? QString() : valueMatch_->text(); }

void FindWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Esc first stops a running search; a later Esc, with nothing running, closes the window.
    if (running())
      stop();
    else
      close();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool FindWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter opens the current hit, as a double-click does, and is consumed so the tree does not
    // act on it as well.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && view_->currentIndex().isValid()) {
      openResult(view_->currentIndex());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace dnt::qt
