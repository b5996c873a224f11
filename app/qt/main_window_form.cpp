// MainWindow's form: every control built at its place with its name, texts
// and state, as the window's form gives them (the toolbar, the two group
// boxes and what they hold, the list boxes, the grid, the status bar).
#include "app/qt/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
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

// Where the form's 读取进度 row (透明标签1, 画板1 and the two check boxes)
// begins: it lies over the toolbar's band, from here to the right edge.
constexpr int kReadingRowLeft = 384, kReadingRowTop = 80;

// Tight toolbar buttons: the form puts the banner at x = 384, right of the
// five buttons, which the platform's default padding would push under it.
// The toolbar's frame stays out of the 读取进度 row: the row's controls are
// transparent, and the frame's bottom line would run through them.
class ToolbarStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
    if (e != CE_ToolBar || !w || !w->parentWidget()) return QProxyStyle::drawControl(e, o, p, w);
    const QPoint row = w->mapFromParent(QPoint(kReadingRowLeft, kReadingRowTop));
    QRegion frame(o->rect);
    frame -= QRect(row, o->rect.bottomRight());
    p->save();
    p->setClipRegion(frame, Qt::IntersectClip);
    QProxyStyle::drawControl(e, o, p, w);
    p->restore();
  }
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

}  // namespace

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
            // A job writing the table (a save, a paste) ends first, as when
            // the window is closed.
            if (index == kToolExit && !commands_->writingRule().allowsWhileHeld()) return;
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

  label(this, "透明标签1", text::kReadingCaption, kReadingRowLeft, kReadingRowTop, 56, 16);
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
  // Shown only while they have something to say: long work, a filter, and
  // _RowIDs that repeat.
  bar->addPermanentWidget(commands_->progress());
  bar->addPermanentWidget(commands_->rowsShown());
  bar->addPermanentWidget(commands_->repeatedIds());
}


}  // namespace dnt::qt
