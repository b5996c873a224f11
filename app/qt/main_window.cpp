#include "app/qt/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QProxyStyle>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "app/qt/artwork.h"
#include "app/qt/elided_label.h"
#include "app/qt/exchange_controller.h"
#include "app/qt/file_list_model.h"
#include "app/qt/grid_commands.h"
#include "app/qt/job_progress.h"
#include "app/qt/progress_canvas.h"
#include "app/qt/qt_text.h"
#include "app/qt/sheet_model.h"
#include "app/qt/sheet_view.h"
#include "app/saving.h"
#include "app/window_texts.h"

namespace dnt::qt {
namespace {

// Tight toolbar buttons: the form puts the banner at x = 384, right of the
// five buttons, which the platform's default padding would push under it.
class ToolbarStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
    switch (m) {
      case PM_ToolBarItemSpacing:
      case PM_ToolBarItemMargin:
      case PM_ToolBarFrameWidth:
        return 0;
      case PM_ToolBarSeparatorExtent:
        return 6;
      default:
        return QProxyStyle::pixelMetric(m, o, w);
    }
  }
  QSize sizeFromContents(ContentsType t, const QStyleOption* o, const QSize& contents,
                         const QWidget* w) const override {
    if (t == CT_ToolButton) return contents + QSize(4, 4);
    return QProxyStyle::sizeFromContents(t, o, contents, w);
  }
};

// Swallows tooltips: the toolbar items have no hint text, and Qt would
// otherwise show each item's text as one.
class NoToolTips : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::ToolTip; }
};

template <typename W>
W* place(W* w, const char* name, int x, int y, int width, int height) {
  w->setObjectName(QString::fromUtf8(name));
  w->setGeometry(x, y, width, height);
  return w;
}

QLabel* label(QWidget* parent, const char* name, std::string_view gbk, int x, int y, int w,
              int h) {
  auto* l = place(new QLabel(fromGbk(gbk), parent), name, x, y, w, h);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

QPushButton* button(QWidget* parent, const char* name, std::string_view gbk, int x, int y,
                    int w, int h) {
  return place(new QPushButton(fromGbk(gbk), parent), name, x, y, w, h);
}

// The frame runs through the middle of the title, so that controls placed a
// few pixels below a group box's top edge sit inside its frame.
const char kGroupBoxStyle[] =
    "QGroupBox { border: 1px solid #A0A0A0; border-radius: 3px; margin-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
    " left: 8px; padding: 0 2px; }";

void setTextColour(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::WindowText, c);
    pal.setColor(group, QPalette::ButtonText, c);
  }
  w->setPalette(pal);
}

QString shownText(std::string_view utf8) {
  // Message texts join their lines with "\r\n"; Qt breaks lines at "\n".
  return fromUtf8(utf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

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
  exchange_ = new ExchangeController(ws_, *this);
  for (QAction* a : exchange_->tableActions()) tableActions_.push_back(a);
  // Without a frame known yet, outer and inner size are the same; the frame is
  // taken off once the window system reports it (main_window_geometry.cpp).
  setGeometry(kDesignedLeft, kDesignedTop, kDesignedWidth, kDesignedHeight);
  applyMinimumSize();
}

MainWindow::~MainWindow() {
  // An editor still open commits when the grid goes, which is after this
  // window has stopped being a MainWindow: what the grid says then is for
  // no one.
  disconnect(grid_, nullptr, this, nullptr);
}

void MainWindow::buildToolbar() {
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName(QStringLiteral("工具条1"));
  auto* style = new ToolbarStyle;
  style->setParent(toolbar_);
  toolbar_->setStyle(style);
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
  toolbar_->toggleViewAction()->setEnabled(false);
  toolbar_->setIconSize(QSize(kToolbarPictureSize, kToolbarPictureSize));
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  addToolBar(Qt::TopToolBarArea, toolbar_);

  std::array<QIcon, kToolbarPictureCount> pictures;
  for (int i = 0; i < kToolbarPictureCount; ++i)
    pictures[static_cast<size_t>(i)] = QIcon(QPixmap::fromImage(toolbarPicture(i)));
  auto* noTips = new NoToolTips(toolbar_);
  for (size_t i = 0; i < text::kToolbar.size(); ++i) {
    const text::ToolbarItem& item = text::kToolbar[i];
    QAction* a = item.picture < 0
                     ? toolbar_->addSeparator()
                     : toolbar_->addAction(pictures[static_cast<size_t>(item.picture)],
                                           fromGbk(item.text));
    a->setData(static_cast<int>(i));
    toolActions_.push_back(a);
    if (QWidget* w = toolbar_->widgetForAction(a)) {
      w->setStyle(style);  // a widget's style does not pass to its children
      w->installEventFilter(noTips);
    }
  }
  connect(toolbar_, &QToolBar::actionTriggered, this,
          [this](QAction* a) {
            const int index = a->data().toInt();
            if (index == kToolExit && !mayExit(ws_, *this)) return;  // unsaved changes kept
            logic_.onToolbarItem(index);
          });
}

void MainWindow::buildForm() {
  groupBox1_ = place(new QGroupBox(this), "分组框1", 384, 1, 384, 79);
  groupBox1_->setStyleSheet(kGroupBoxStyle);
  picture_ = place(new QLabel(groupBox1_), "图片框1", 2, 10, 368, 67);
  picture_->setPixmap(QPixmap::fromImage(bannerPicture()));
  picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // shown unscaled, clipped

  label(this, "透明标签1", text::kReadingCaption, 384, 80, 56, 16);
  canvases_[0] = place(new ProgressCanvas(kReadingCanvas, this), "画板1", 442, 80, 188, 15);

  autoWidth_ = place(new QCheckBox(fromGbk(text::kAutoWidth), this), "K_自动调整列宽选择框", 637,
                     80, 99, 16);
  autoWidth_->setChecked(true);
  setTextColour(autoWidth_, QColor(0xFF, 0, 0));
  auto* match = place(new QCheckBox(fromGbk(text::kMatchNames), this), "K_匹配数据名称", 740, 80,
                      100, 16);
  match->setChecked(false);
  match->setEnabled(false);
  setTextColour(match, QColor(0, 0, 0xFF));

  // The two components without a window of their own: placeholders that are
  // never shown, so that every control of the form exists by its name.
  auto* dialog = place(new QWidget(this), "通用对话框1", 776, 32, 26, 26);
  dialog->setProperty("kind", QStringLiteral("fileDialog"));
  dialog->setProperty("filter", QStringList{fromGbk(text::kDialogFilter),
                                            fromGbk(text::kDialogPattern)});
  dialog->hide();
  auto* dropTarget = place(new QWidget(this), "拖放对象1", 808, 32, 26, 26);
  dropTarget->setProperty("kind", QStringLiteral("dropTarget"));
  dropTarget->hide();

  fileModel_ = new FileListModel(true, this);
  fileList_ = place(new QListView(this), "列表框1", 0, 96, 176, 304);
  fileList_->setModel(fileModel_);
  fileList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fileList_->setSelectionMode(QAbstractItemView::SingleSelection);
  fileList_->setUniformItemSizes(true);
  connect(fileList_, &QListView::doubleClicked, this, &MainWindow::onFileListDoubleClicked);

  sheetModel_ = new SheetModel(ws_, this);
  grid_ = place(new SheetView(ws_, sheetModel_, this), "高级表格1", 176, 96, 785, 232);
  // Beside the editor, never in a box: a box would take the focus from the
  // editor and commit it again.
  connect(grid_, &SheetView::editRefused, this, &MainWindow::showNote);
  commands_ = new GridCommands(ws_, *this, grid_, this);
  for (QAction* a : commands_->tableActions()) tableActions_.push_back(a);

  buildGroupBox2();

  testButton_ = button(this, "测试用按钮", text::kTestButton, 344, 416, 80, 32);
  testButton_->hide();
  connect(testButton_, &QPushButton::clicked, this, &MainWindow::onTestButtonClicked);
  button(this, "按钮1", text::kButton1, 432, 416, 80, 32)->hide();
  button(this, "按钮3", text::kButton3, 528, 416, 80, 32)->hide();
  copyModel_ = new FileListModel(false, this);
  copyList_ = place(new QListView(this), "列表框2", 664, 416, 56, 32);
  copyList_->setModel(copyModel_);
  copyList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  copyList_->hide();

  // The banner and the controls under it lie over the toolbar's band.
  groupBox1_->raise();
}

void MainWindow::buildGroupBox2() {
  groupBox2_ = place(new QGroupBox(fromGbk(text::kGroupBox2), this), "分组框2", 176, 332, 928, 72);
  groupBox2_->setStyleSheet(kGroupBoxStyle);
  QWidget* g = groupBox2_;
  label(g, "标签3", text::kLabel3, 16, 19, 56, 12);
  fieldList_ = place(new QComboBox(g), "K_字段列表", 72, 16, 168, 20);
  fieldList_->setEditable(false);
  auto* conditions = place(new QComboBox(g), "K_条件组合框", 241, 16, 64, 20);
  for (std::string_view t : text::kConditions) conditions->addItem(fromGbk(t));
  conditions->setCurrentIndex(0);
  place(new QLineEdit(g), "K_条件数值", 306, 16, 80, 20);
  label(g, "标签1", text::kLabel1, 390, 19, 11, 12);
  auto* operations = place(new QComboBox(g), "K_运算组合框", 407, 16, 51, 20);
  for (std::string_view t : text::kOperations) operations->addItem(fromGbk(t));
  operations->setCurrentIndex(0);
  place(new QLineEdit(g), "K_运算系数", 459, 16, 138, 20);
  label(g, "标签2", text::kLabel2, 16, 48, 56, 13);
  canvases_[1] = place(new ProgressCanvas(kModificationCanvas, g), "画板2", 72, 48, 525, 15);
  modifyButton_ = button(g, "K_修改", text::kModifyButton, 605, 11, 80, 56);
  connect(modifyButton_, &QPushButton::clicked, this, &MainWindow::onModifyClicked);
  saveButton_ = button(g, "K_保存到文件", text::kSaveButton, 693, 11, 80, 56);
  connect(saveButton_, &QPushButton::clicked, this, &MainWindow::onSaveClicked);
  label4_ = label(g, "标签4", text::kNotes, 776, 12, 144, 56);
  label4_->setWordWrap(true);
}

void MainWindow::buildStatusBar() {
  auto* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("状态条1"));
  setStatusBar(bar);
  for (size_t i = 0; i < paneLabels_.size(); ++i) {
    auto* pane = new QLabel(bar);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setFixedWidth(text::kPaneWidths[i]);
    pane->setObjectName(QStringLiteral("pane%1").arg(i));
    bar->addWidget(pane);
    paneLabels_[i] = pane;
    setStatusPane(static_cast<int32_t>(i), text::kPanes[i]);
  }
  // Notes that need no answer (where a table was saved, why an edit was
  // refused), right of the five panes: QStatusBar's own message would hide
  // the panes while it shows.
  statusNote_ = new ElidedLabel(bar);
  statusNote_->setObjectName(QStringLiteral("statusNote"));
  bar->addPermanentWidget(statusNote_, 1);
  // Shown only while they have something to say: long work, and a filter.
  bar->addPermanentWidget(commands_->progress());
  bar->addPermanentWidget(commands_->rowsShown());
}

void MainWindow::runCreationHandler() { logic_.onCreated(); }

// --- Display --------------------------------------------------------------

void MainWindow::setTitle(std::string_view gbkPrefix, std::string_view fsPath) {
  setWindowTitle(fromGbk(gbkPrefix) + fromFs(fsPath));
}

void MainWindow::setStatusPane(int32_t pane, std::string_view text) {
  if (pane < 0 || pane >= static_cast<int32_t>(panes_.size())) return;
  panes_[static_cast<size_t>(pane)].assign(text);
  paneLabels_[static_cast<size_t>(pane)]->setText(fromGbk(text));
}

std::string MainWindow::statusPane(int32_t pane) const {
  if (pane < 0 || pane >= static_cast<int32_t>(panes_.size())) return {};
  return panes_[static_cast<size_t>(pane)];
}

void MainWindow::clearFieldList() {
  fieldItems_.clear();
  fieldList_->clear();
  fieldList_->setCurrentIndex(-1);
}

void MainWindow::appendFieldListItem(std::string_view text) {
  const int selected = fieldList_->currentIndex();
  fieldItems_.emplace_back(text);
  fieldList_->addItem(fromGbk(text));
  // QComboBox selects the first item it gets; the field list must not.
  if (fieldList_->currentIndex() != selected) fieldList_->setCurrentIndex(selected);
}

int32_t MainWindow::fieldListSelection() const { return fieldList_->currentIndex(); }

std::string MainWindow::fieldListItem(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(fieldItems_.size())) return {};
  return fieldItems_[static_cast<size_t>(index)];
}

bool MainWindow::autoColumnWidth() const { return autoWidth_->isChecked(); }

void MainWindow::drawProgressStrip(Canvas c, int32_t total, int32_t current,
                                   std::optional<uint32_t> colour, int32_t x, int32_t y,
                                   std::string_view text) {
  canvas(c)->drawStrip(total, current, colour, x, y, text);
}

// --- Window ---------------------------------------------------------------

void MainWindow::messageBox(std::string_view utf8Text, std::string_view utf8Title) {
  QMessageBox box(QMessageBox::NoIcon, fromUtf8(utf8Title), shownText(utf8Text), QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

std::optional<std::string> MainWindow::chooseFolder(std::string_view utf8Prompt) {
  const QString dir = QFileDialog::getExistingDirectory(this, fromUtf8(utf8Prompt), fromFs(ws_.tableFolder),
                                                        QFileDialog::ShowDirsOnly);
  if (dir.isEmpty()) return std::nullopt;
  return toFs(dir);
}

FileListModel* MainWindow::listModel(ListBox list) const {
  return list == ListBox::Files ? fileModel_ : copyModel_;
}

void MainWindow::clearList(ListBox list) { listModel(list)->clear(); }
void MainWindow::addListItem(ListBox list, std::string_view fsName) {
  listModel(list)->add(fsName);
}
int32_t MainWindow::listCount(ListBox list) const { return listModel(list)->count(); }
std::string MainWindow::listItem(ListBox list, int32_t index) const {
  return listModel(list)->item(index);
}

int32_t MainWindow::listSelection(ListBox list) const {
  listModel(list)->flush();
  const QListView* view = list == ListBox::Files ? fileList_ : copyList_;
  const QModelIndexList selected = view->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.front().row();
}

void MainWindow::setListEnabled(ListBox list, bool enabled) {
  QListView* view = list == ListBox::Files ? fileList_ : copyList_;
  if (enabled) listModel(list)->flush();  // show the whole list at once
  // A disabled list loses the focus: give it back, so Enter on the next
  // entry opens that one too.
  if (!enabled && view->hasFocus()) listHadFocus_ = true;
  view->setEnabled(enabled);
  if (enabled && listHadFocus_) {
    listHadFocus_ = false;
    view->setFocus();
  }
}

bool MainWindow::listEnabled(ListBox list) const {
  return (list == ListBox::Files ? fileList_ : copyList_)->isEnabled();
}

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
  exitRequested_ = true;
  exitCode_ = code;
  QCoreApplication::exit(code);  // no effect before the event loop runs; main checks the flag
}

void MainWindow::sheetReplaced() {
  exchange_->tableReplaced();
  commands_->tableReplaced();
  sheetModel_->replace();
}

void MainWindow::sheetChanged() {
  // A view of another shape is stale.
  if (ws_.view.map()->recordCount() != ws_.doc.rowCount() - 1) return sheetReplaced();
  sheetModel_->refresh();
}

// --- Events ---------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
  if (commands_->busyWriting()) {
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
