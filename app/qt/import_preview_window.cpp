/*
 * Shows an ImportPreview in a non-modal dialog and passes each tick, box and button on to
 * TableExchange, then reads the preview again to redraw. showPreview attaches a preview and fills
 * the window; detach lets go of it and hides the window. While preview_ is null, every handler
 * returns early. The filling_ flag keeps the handlers from answering the window's own setChecked
 * and item changes during fill. Each held-back item stores its index into listed() under
 * kListedRole, which is how heldTicked and showHeld reach the cell.
 */
#include "app/qt/import_preview_window.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/exchange_texts.h"
#include "app/import_preview.h"
#include "app/qt/qt_text.h"
#include "app/table_exchange.h"
#include "app/window.h"

namespace dnt::qt {

namespace {

// Where a held-back item keeps its place in the preview's list.
constexpr int kListedRole = Qt::UserRole;

}  // namespace

ImportPreviewWindow::ImportPreviewWindow(TableExchange& exchange, Window& window, QWidget* parent)
    : QDialog(parent), exchange_(exchange), window_(window) {
  setObjectName(QStringLiteral("importPreview"));
  setWindowTitle(fromGbk(text::kPreviewTitle));
  setModal(false);
  // The keys stay with the grid, where the user goes on looking at the tint.
  setAttribute(Qt::WA_ShowWithoutActivating);
  counts_ = new QLabel(this);
  counts_->setObjectName(QStringLiteral("previewCounts"));
  counts_->setWordWrap(true);
  counts_->setTextFormat(Qt::PlainText);
  summary_ = new QPlainTextEdit(this);
  summary_->setObjectName(QStringLiteral("previewSummary"));
  summary_->setReadOnly(true);
  add_ = new QCheckBox(fromGbk(text::kAddRecordsBox), this);
  add_->setObjectName(QStringLiteral("addRecords"));
  delete_ = new QCheckBox(fromGbk(text::kDeleteRecordsBox), this);
  delete_->setObjectName(QStringLiteral("deleteRecords"));
  heldCaption_ = new QLabel(this);
  heldCaption_->setObjectName(QStringLiteral("heldBackCaption"));
  all_ = new QCheckBox(fromGbk(text::kAcceptRewritesBox), this);
  all_->setObjectName(QStringLiteral("acceptRewrites"));
  held_ = new QListWidget(this);
  held_->setObjectName(QStringLiteral("heldBack"));
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* apply = buttons->addButton(fromGbk(text::kApply), QDialogButtonBox::AcceptRole);
  apply->setObjectName(QStringLiteral("apply"));
  QPushButton* cancel = buttons->addButton(fromGbk(text::kCancel), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cancel"));
  // Enter in the list or a box must not apply the import by chance.
  apply->setAutoDefault(false);
  cancel->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(counts_);
  layout->addWidget(summary_, 1);
  layout->addWidget(add_);
  layout->addWidget(delete_);
  layout->addWidget(heldCaption_);
  layout->addWidget(all_);
  layout->addWidget(held_, 2);
  layout->addWidget(buttons);
  resize(520, 520);

  connect(add_, &QCheckBox::toggled, this, [this] { recordBoxToggled(); });
  connect(delete_, &QCheckBox::toggled, this, [this] { recordBoxToggled(); });
  connect(all_, &QCheckBox::toggled, this, &ImportPreviewWindow::allTicked);
  connect(held_, &QListWidget::itemChanged, this, &ImportPreviewWindow::heldTicked);
  connect(held_, &QListWidget::itemDoubleClicked, this, &ImportPreviewWindow::showHeld);
  // Without an attached preview the click does nothing.
  connect(apply, &QPushButton::clicked, this, [this] {
    if (preview_) exchange_.applyPreview();
  });
  connect(cancel, &QPushButton::clicked, this, &ImportPreviewWindow::reject);
}

// The window is placed beside its parent only once. Later previews leave it wherever the user has
// moved it.
void ImportPreviewWindow::showPreview(ImportPreview& preview) {
  preview_ = &preview;
  fill();
  if (!placed_) placeBesideParent();
  show();
  raise();
}

void ImportPreviewWindow::detach() {
  preview_ = nullptr;
  // Ctrl+Z and the other keys of the main window work at once after 应用.
  if (isVisible() && parentWidget()) parentWidget()->activateWindow();
  {
    const QSignalBlocker blocker(held_);
    held_->clear();
  }
  hide();
}

// Once detached, the plain dialog reject closes the window.
void ImportPreviewWindow::reject() {
  // The preview's end hides the window (detach).
  if (preview_)
    exchange_.cancelPreview();
  else
    QDialog::reject();
}

// The window is rebuilt wholly from the preview. The blockers stop the boxes' toggled signals and
// the list's itemChanged during the rebuild, so nothing is sent back to the exchange.
void ImportPreviewWindow::fill() {
  filling_ = true;
  const ImportPreview& p = *preview_;
  QStringList lines;
  for (const std::string& line : p.lines()) lines << fromUtf8(line);
  summary_->setPlainText(lines.join(QLatin1Char('\n')));
  {
    const QSignalBlocker a(add_), d(delete_), all(all_);
    add_->setChecked(p.options().addRecords);
    delete_->setChecked(p.options().deleteRecords);
    all_->setChecked(p.allTicked());
  }
  all_->setVisible(p.heldBack() > 0);
  held_->setVisible(p.heldBack() > 0);
  heldCaption_->setText(p.heldBack() > 0 ? fromGbk(text::kHeldBackCaption) : fromGbk(text::kNoHeldBack));
  {
    const QSignalBlocker blocker(held_);
    held_->clear();
    for (size_t i = 0; i < p.listed().size(); ++i) {
      auto* item = new QListWidgetItem(fromUtf8(p.listed()[i].utf8Line), held_);
      item->setData(kListedRole, static_cast<qulonglong>(i));
      // While every held cell is taken, the items lose ItemIsUserCheckable. Their tick still
      // shows, but none can be changed on its own, and heldTicked ignores them.
      item->setFlags((p.allTicked() ? Qt::NoItemFlags : Qt::ItemIsUserCheckable) | Qt::ItemIsEnabled |
                     Qt::ItemIsSelectable);
      item->setCheckState(p.ticked(i) ? Qt::Checked : Qt::Unchecked);
    }
    // The closing line for unlisted cells is only enabled: it cannot be ticked and carries no
    // kListedRole data, so showHeld skips it.
    if (p.unlisted() > 0) {
      auto* more = new QListWidgetItem(fromUtf8(p.unlistedLine()), held_);
      more->setFlags(Qt::ItemIsEnabled);
    }
  }
  updateCounts();
  filling_ = false;
}

void ImportPreviewWindow::updateCounts() {
  if (!preview_) return;
  counts_->setText(fromFs(preview_->path()) + QLatin1Char('\n') + fromUtf8(preview_->countsLine()));
}

// filling_ stops this from running when fill sets the boxes.
void ImportPreviewWindow::recordBoxToggled() {
  if (filling_ || !preview_) return;
  // A plan for the new options replaces this one (showPreview fills the
  // window again); a refusal keeps it, and the boxes go back.
  if (!exchange_.replanPreview(add_->isChecked(), delete_->isChecked()) && preview_) {
    const QSignalBlocker a(add_), d(delete_);
    add_->setChecked(preview_->options().addRecords);
    delete_->setChecked(preview_->options().deleteRecords);
  }
}

void ImportPreviewWindow::heldTicked(QListWidgetItem* item) {
  // The flag test skips the unlisted line and items shown while everything is taken.
  if (filling_ || !preview_ || !(item->flags() & Qt::ItemIsUserCheckable)) return;
  exchange_.tickHeld(static_cast<size_t>(item->data(kListedRole).toULongLong()), item->checkState() == Qt::Checked);
  // Only the counts line is redrawn, so the list keeps its scroll and selection.
  updateCounts();
}

void ImportPreviewWindow::allTicked(bool on) {
  if (filling_ || !preview_) return;
  exchange_.tickAllHeld(on);
  // A full fill is needed, because taking or dropping every cell changes each item's check state
  // and flags.
  fill();
}

void ImportPreviewWindow::showHeld(QListWidgetItem* item) {
  // An item without kListedRole data, such as the unlisted line, does nothing on a double-click.
  if (!preview_ || !item->data(kListedRole).isValid()) return;
  const ImportPreview::HeldCell& c = preview_->listed()[static_cast<size_t>(item->data(kListedRole).toULongLong())];
  window_.showCell(c.record, c.column);
}

void ImportPreviewWindow::placeBesideParent() {
  placed_ = true;
  QWidget* main = parentWidget();
  if (!main) return;
  // To the right of the main window where the screen has room, else at the
  // screen's right edge: the grid's tinted cells stay in sight.
  const QRect frame = main->frameGeometry();
  const QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
  const QRect room = screen ? screen->availableGeometry() : QRect();
  // QRect::right() is left + width − 1, so +1 starts the window just past the frame. For example,
  // with a frame right of 1199, a width of 520 and a screen right of 1599: x = 1200, and 1720 >
  // 1599, so x becomes max(0, 1079) = 1079.
  int x = frame.right() + 1;
  if (!room.isEmpty() && x + width() > room.right()) x = std::max(room.left(), room.right() - width());
  move(x, frame.top());
}

}  // namespace dnt::qt
