#include "app/qt/exchange_controller.h"

#include <QAction>
#include <QMenu>

#include "app/exchange_texts.h"
#include "app/qt/difference_steps.h"
#include "app/qt/grid_commands.h"
#include "app/qt/grid_menus.h"
#include "app/qt/import_preview_window.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_text.h"
#include "app/qt/sheet_model.h"
#include "app/qt/sheet_view.h"
#include "app/qt/slice_runner.h"

namespace dnt::qt {

const QColor ExchangeController::kTint(0xFF, 0xE4, 0x9C);  // light amber: red highlights stay readable on it

ExchangeController::ExchangeController(Workspace& ws, MainWindow& window)
    : QObject(&window),
      window_(window),
      dialogs_(&window),
      runner_(&window),
      exchange_(ws, window, dialogs_, *this) {
  setObjectName(QStringLiteral("exchange"));
  export_ = action("exportTable", text::kExportItem, QKeySequence(Qt::CTRL | Qt::Key_E));
  connect(export_, &QAction::triggered, this, [this] { command(&TableExchange::exportTable); });
  import_ = action("importTable", text::kImportItem, QKeySequence(Qt::CTRL | Qt::Key_I));
  connect(import_, &QAction::triggered, this, [this] { command(&TableExchange::importTable); });
  compare_ = action("compareTables", text::kCompareItem, QKeySequence());
  connect(compare_, &QAction::triggered, this, [this] { command(&TableExchange::compareTable); });
  clear_ = action("clearComparison", text::kClearComparisonItem, QKeySequence());
  clear_->setEnabled(false);
  connect(clear_, &QAction::triggered, this, [this] {
    exchange_.clearComparison();
    clear_->setEnabled(false);
  });

  window_.sheetModel()->setTint([this](int32_t record, int32_t column) { return exchange_.tinted(record, column); },
                                kTint);

  differences_ = new DifferenceSteps([this] { return exchange_.comparison(); }, window_.sheetView(), window_, &window_);

  // A section of the cell's menu, after the grid's own commands; the steps
  // through the tint only while there is one.
  window_.gridCommands()->menus()->addCellSection([this](QMenu& menu, GridPos) {
    menu.addActions({export_, import_});
    menu.addSeparator();
    menu.addActions({compare_, clear_});
    if (exchange_.comparison()) menu.addActions(differences_->actions());
  });
}

ExchangeController::~ExchangeController() = default;

QAction* ExchangeController::action(const char* name, const char* gbkText, const QKeySequence& keys) {
  auto* a = new QAction(fromGbk(gbkText), this);
  a->setObjectName(QString::fromUtf8(name));
  a->setShortcut(keys);
  // The keys work anywhere in the window, not only over the grid.
  window_.addAction(a);
  return a;
}

void ExchangeController::command(ExchangeOutcome (TableExchange::*run)()) {
  if (busy_) return;
  // An import writes the table; an export or comparison of a table half
  // written would hold neither its old cells nor its new.
  if (!window_.gridCommands()->writingRule().allows()) return;
  // An edit still open is part of the table the user means to export, import
  // into or compare; one the cell refuses keeps the command from running.
  if (!window_.sheetView()->commitOpenEdit()) return;
  busy_ = true;
  (exchange_.*run)();
  busy_ = false;
  clear_->setEnabled(exchange_.comparison() != nullptr);
}

void ExchangeController::tableReplaced() {
  exchange_.tableReplaced();
  clear_->setEnabled(false);
}

void ExchangeController::setFiles(ExchangeFiles* files) {
  exchange_.setFiles(files ? *files : static_cast<ExchangeFiles&>(dialogs_));
}

WorkFailure ExchangeController::runReading(std::string_view utf8Label, const std::function<void(Progress&)>& work) {
  // A paste's writing waits until the worker is done reading; released on
  // every way out, an exception of the work's included.
  struct HeldWriters {
    SliceRunner* slices;
    explicit HeldWriters(SliceRunner* s) : slices(s) { slices->holdWriters(true); }
    ~HeldWriters() { slices->holdWriters(false); }
  } held(window_.gridCommands()->runner());
  return runner_.run(fromUtf8(utf8Label), work);
}

void ExchangeController::showImportPreview(ImportPreview* preview) {
  WritingRule& rule = window_.gridCommands()->writingRule();
  if (!preview) {
    rule.release();
    if (previewWindow_) previewWindow_->detach();
    return;
  }
  rule.hold(fromGbk(text::kPreviewHold));
  if (!previewWindow_) previewWindow_ = new ImportPreviewWindow(exchange_, window_, &window_);
  previewWindow_->showPreview(*preview);
}

void ExchangeController::showComparison(const Comparison* comparison) {
  if (!comparison) {
    if (report_) report_->hide();
    return;
  }
  if (!report_) report_ = new ComparisonReport(&window_);
  report_->showReport(fromUtf8(comparison->reportText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

}  // namespace dnt::qt
