#include "app/qt/find_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

#include "app/qt/qt_text.h"
#include "app/qt/sheet_view.h"
#include "app/qt/slice_runner.h"

namespace dnt::qt {

namespace {

QToolButton* toolButton(QWidget* parent, const char* name, const char* text, const char* tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setText(QString::fromUtf8(text));
  b->setToolTip(QString::fromUtf8(tip));
  b->setAutoRaise(true);
  return b;
}

// What was not found, a long text cut short so that the note stays whole
// (the whole text is in the bar's own field).
QString notFound(const QString& typed) {
  constexpr int kShown = 20;
  const QString shown = typed.size() > kShown ? typed.left(kShown) + QString::fromUtf8("…") : typed;
  return QString::fromUtf8("找不到“%1”").arg(shown);
}

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

}  // namespace

FindBar::FindBar(Workspace& ws, SheetView* grid, SliceRunner* runner)
    : QFrame(grid), ws_(ws), grid_(grid), runner_(runner) {
  setObjectName(QStringLiteral("findBar"));
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 1, 2, 1);
  layout->setSpacing(3);

  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("findText"));
  text_->setPlaceholderText(QString::fromUtf8("查找"));
  text_->setFixedWidth(140);
  text_->installEventFilter(this);
  scope_ = new QComboBox(this);
  scope_->setObjectName(QStringLiteral("findScope"));
  scope_->addItems({QString::fromUtf8("全部字段"), QString::fromUtf8("当前字段")});
  whole_ = new QCheckBox(QString::fromUtf8("整个单元格"), this);
  whole_->setObjectName(QStringLiteral("findWhole"));
  previous_ = toolButton(this, "findPrevious", "▲", "上一个（Shift+Enter，Shift+F3）");
  next_ = toolButton(this, "findNext", "▼", "下一个（Enter，F3）");
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("findNote"));
  note_->setMinimumWidth(150);
  // The note takes the room the controls leave; never less than its text.
  note_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  close_ = toolButton(this, "findClose", "✕", "关闭（Esc）");
  for (QWidget* w : std::initializer_list<QWidget*>{text_, scope_, whole_, previous_, next_, note_, close_})
    layout->addWidget(w, w == note_ ? 1 : 0);

  connect(next_, &QToolButton::clicked, this, [this] { find(FindDirection::Forward); });
  connect(previous_, &QToolButton::clicked, this, [this] { find(FindDirection::Backward); });
  connect(close_, &QToolButton::clicked, this, &FindBar::closeBar);
  connect(text_, &QLineEdit::textEdited, this, [this] { setNote(QString()); });
  grid_->installEventFilter(this);
  // A new map or table: the search looked at rows that are gone.
  connect(grid_->sheetModel(), &QAbstractItemModel::modelReset, this, &FindBar::reset);
  // Cells changed: the search scans again by itself; keep the count coming.
  connect(grid_->sheetModel(), &QAbstractItemModel::dataChanged, this, [this] {
    if (search_ && isVisible()) scan();
  });
  hide();
}

void FindBar::place() {
  // A band of the grid under its header: the field names stay in sight and
  // within reach of the mouse, and the rows start under the bar.
  grid_->setTopBand(sizeHint().height());
  setGeometry(grid_->topBand());
  raise();
}

void FindBar::open() {
  place();
  show();
  text_->setFocus();
  text_->selectAll();
}

void FindBar::closeBar() {
  reset();
  // The focus goes to the grid before the bar hides: a hidden widget with the
  // focus passes it on as Tab does, and the grid answers Tab by moving its
  // current cell one column right.
  grid_->setFocus();
  hide();
  grid_->setTopBand(0);
}

void FindBar::reset() {
  runner_->cancel(SliceRunner::Kind::Find);
  search_.reset();
  request_ = Request{};
  hit_ = GridPos{};
  setNote(QString());
}

bool FindBar::hasText() const { return !text_->text().isEmpty(); }
QString FindBar::note() const { return note_->text(); }
void FindBar::setNote(const QString& text) { note_->setText(text); }

void FindBar::find(FindDirection direction) {
  if (isHidden()) open();
  const QString typed = text_->text();
  if (typed.isEmpty()) {
    setNote(QString());
    return;
  }
  const QByteArray utf8 = typed.toUtf8();
  Key key;
  if (!utf8ToGbk(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), key.text)) {
    // No cell can hold a character GBK lacks.
    reset();
    setNote(notFound(typed));
    return;
  }
  key.whole = whole_->isChecked();
  const GridPos from = grid_->currentPos();
  key.column = scope_->currentIndex() == 1 ? from.col : 0;
  key.map = grid_->sheetModel()->map().get();
  if (!search_ || !(key == key_)) {
    runner_->cancel(SliceRunner::Kind::Find);
    search_ = std::make_shared<Search>(ws_.doc, grid_->sheetModel()->map(),
                                       FindQuery{key.text, key.whole, key.column}, from, direction);
    key_ = key;
    request_ = Request{true, true, from, direction};
  } else {
    request_ = Request{true, false, from, direction};
  }
  answer();
}

void FindBar::answer() {
  if (!request_.active || !search_) return;
  const FindResult r = request_.first ? search_->first() : search_->next(request_.from, request_.direction);
  if (r.kind == FindResult::Kind::Pending) {
    setNote(QString::fromUtf8("正在查找…"));
    scan();
    return;
  }
  request_.active = false;
  if (r.kind == FindResult::Kind::NotFound) {
    hit_ = GridPos{};
    setNote(notFound(text_->text()));
    return;
  }
  hit_ = r.at;
  wrapped_ = r.wrapped;
  hitDirection_ = request_.direction;
  grid_->goToPos(r.at);
  showCount();
  scan();  // for the count, when the scan is not through yet
}

void FindBar::showCount() {
  QStringList parts;
  const std::optional<uint64_t> total = search_ ? search_->total() : std::nullopt;
  const std::optional<uint64_t> n = search_ ? search_->ordinal(grid_->currentPos()) : std::nullopt;
  if (total && n) parts << fromGbk(findCountText(*n, *total));
  else if (total) parts << QString::fromUtf8("共 %1 个").arg(*total);
  if (wrapped_ && grid_->currentPos() == hit_)
    parts << QString::fromUtf8(hitDirection_ == FindDirection::Forward ? "已到末尾，从开头继续" : "已到开头，从末尾继续");
  setNote(parts.join(QString::fromUtf8("；")));
}

void FindBar::scan() {
  if (!search_ || search_->done() || runner_->running(SliceRunner::Kind::Find)) return;
  std::shared_ptr<Search> s = search_;
  SliceRunner::Task task;
  task.step = [this, s](Deadline deadline) {
    const bool done = s->step(deadline);
    if (s == search_ && request_.active) answer();  // the hit may be known before the count
    return done;
  };
  task.finished = [this, s] {
    if (s == search_) scanned();
  };
  task.fraction = [s] { return s->progress().fraction(); };
  runner_->start(SliceRunner::Kind::Find, std::move(task));
}

void FindBar::scanned() {
  if (request_.active) return answer();
  if (!search_->done()) return scan();  // the table changed meanwhile
  if (hit_.row != 0) showCount();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  // Placed once the grid has laid itself out anew (a filter sees the event
  // before the grid does).
  if (watched == grid_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) && isVisible())
    QMetaObject::invokeMethod(
        this, [this] { if (isVisible()) place(); }, Qt::QueuedConnection);
  if (watched == text_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (isEnter(key)) {
      find(key->modifiers() & Qt::ShiftModifier ? FindDirection::Backward : FindDirection::Forward);
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      closeBar();
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  // Keys the bar's other controls leave alone.
  if (event->key() == Qt::Key_Escape) return closeBar();
  if (isEnter(event)) {
    return find(event->modifiers() & Qt::ShiftModifier ? FindDirection::Backward : FindDirection::Forward);
  }
  QFrame::keyPressEvent(event);
}

}  // namespace dnt::qt
