/*
 * Implements TableExchange's export, import and comparison. Each command checks for a loaded
 * table, asks files_ for a path, and runs the reading work through runner_.runReading. It then
 * turns a WorkFailure or the result's status into a status message or a message box, plus an
 * ExchangeOutcome. preview_ and comparison_ are the state that outlives a command, and every
 * change to either is passed on to runner_ (showImportPreview, showComparison) and repainted with
 * sheetChanged, since tinted() reads both. An import stays open as preview_ until applyPreview,
 * cancelPreview or tableReplaced ends it.
 */
#include "app/table_exchange.h"

#include "app/edit_texts.h"
#include "app/editing.h"
#include "app/exchange_messages.h"
#include "app/import_growth.h"
#include "exchange/export.h"
#include "exchange/import.h"
#include "exchange/xlsx_export.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace dnt {

namespace {

// Wraps only the file-name part of the path in curly quotes, for progress labels and status lines.
std::string named(const std::string& fsPath) { return "“" + std::string(fileNamePart(fsPath)) + "”"; }

// The refusal of a command whose work on a worker failed (utf8What: "导出",
// "导入", "比较"); the open table and its edits are as they were.
std::string workFailureText(WorkFailure failure, std::string_view utf8What) {
  // None and Other both leave the switch and get the generic text; every shown caller passes a
  // value other than None.
  const std::string what(utf8What);
  switch (failure) {
    case WorkFailure::OutOfMemory:
      return "内存不足：无法" + what + "。打开的表格和其中的修改没有变化。关闭其他程序、释放内存后再试。";
    case WorkFailure::SystemRefused:
      return "系统资源不足（无法启动或完成后台工作）：无法" + what + "。打开的表格和其中的修改没有变化。";
    case WorkFailure::Other:
    case WorkFailure::None:
      break;
  }
  return "发生了意外的错误：无法" + what + "。打开的表格和其中的修改没有变化。";
}

// Empty unless the plan matched records by position; a repeated _RowID is named in preference to
// the row whose _RowID could not be read.
std::string matchedByPosition(const ImportPlan& plan) {
  if (!plan.byPosition) return {};
  if (plan.repeatedId)
    return "（_RowID " + std::to_string(*plan.repeatedId) + " 出现不止一次，记录按位置对应）";
  return "（第 " + std::to_string(plan.unreadableRow) + " 条记录的 _RowID 不是文件能存的数，记录按位置对应）";
}

}  // namespace

// files_ is held as a pointer so that setFiles can swap the dialogs later; the workspace, window
// and runner stay fixed for the object's life.
TableExchange::TableExchange(Workspace& ws, Window& window, ExchangeFiles& files, ExchangeRunner& runner)
    : ws_(ws), window_(window), files_(&files), runner_(runner) {}

TableExchange::~TableExchange() = default;

bool TableExchange::tableLoaded(std::string_view utf8What) {
  if (ws_.doc.hasTable()) return true;
  window_.showStatusMessage("还没有打开表格，无法" + std::string(utf8What) + "：请先在左边的列表中双击一个表格。");
  return false;
}

std::string TableExchange::folder() const {
  if (ws_.openedPath.empty()) return ws_.tableFolder;
  // Cuts the file-name part off the opened path, keeping the separator before it:
  // "/data/items.dnt" gives "/data/".
  return ws_.openedPath.substr(0, ws_.openedPath.size() - fileNamePart(ws_.openedPath).size());
}

std::string TableExchange::exchangeFolder() const { return lastFolder_.empty() ? folder() : lastFolder_; }

void TableExchange::remember(const ExchangeFile& file) {
  // Both the type and the folder are kept whatever happens next, so a refused or failed export or
  // import still decides where the next dialog starts and what it offers first.
  type_ = file.type;
  lastFolder_ = file.fsPath.substr(0, file.fsPath.size() - fileNamePart(file.fsPath).size());
}

ExchangeOutcome TableExchange::exportTable() {
  if (!tableLoaded("导出")) return ExchangeOutcome::NothingLoaded;
  // An export has nothing to detect: the CSV it offers then is UTF-8's.
  const FileType offered = type_ == FileType::CsvDetected ? FileType::CsvUtf8 : type_;
  const std::optional<ExchangeFile> to =
      files_->fileToWrite(exchangeFolder(), ws_.tableName + extensionOf(offered), offered);
  if (!to) return ExchangeOutcome::NotChosen;
  remember(*to);
  // Checked only after remember, so choosing the open table's own file still moves the next dialog
  // to its folder.
  if (!ws_.openedPath.empty() && namesSameFile(to->fsPath, ws_.openedPath)) {
    window_.messageBox("不能导出到“" + to->fsPath + "”：这是正在编辑的表格文件，导出不会覆盖它。请换一个文件名。",
                       "导出失败");
    return ExchangeOutcome::Refused;
  }
  const FileFormat format = formatOf(*to, /*toWrite=*/true);
  const bool xlsx = format.format == ImportFormat::Xlsx;
  // formatOf may give no encoding; a CSV then gets UTF-8, and an xlsx export never reads this
  // value.
  const CsvEncoding encoding = format.encoding.value_or(CsvEncoding::Utf8);
  ExportResult r;
  // The lambda fills r by reference on the worker; r is read only when runReading reports None,
  // since a failed run's results are not to be used.
  const WorkFailure failed = runner_.runReading("正在导出到" + named(to->fsPath) + "……", [&](Progress& progress) {
    r = xlsx ? exportXlsx(ws_.doc, to->fsPath, &progress)
             : exportCsv(ws_.doc, to->fsPath, encoding, &progress, to->textQuoted);
  });
  if (failed != WorkFailure::None) {
    window_.messageBox(workFailureText(failed, "导出到“" + to->fsPath + "”"), "导出失败");
    return ExchangeOutcome::Refused;
  }
  // Written and Cancelled end in the status bar; Refused and WriteFailed fall out of the switch to
  // the message box below.
  switch (r.status) {
    case ExportResult::Status::Written:
      window_.showStatusMessage("已导出到：" + to->fsPath + "（" + std::to_string(r.records) + " 条记录，" +
                                (xlsx ? "xlsx 工作簿" : encoding == CsvEncoding::Utf8 ? "UTF-8 编码" : "GBK 编码") +
                                "）");
      return ExchangeOutcome::Done;
    case ExportResult::Status::Cancelled:
      window_.showStatusMessage(exportRefusalText(ws_.doc, r, MessageSurface::Window));
      return ExchangeOutcome::Cancelled;
    case ExportResult::Status::Refused:
    case ExportResult::Status::WriteFailed:
      break;
  }
  // The grid is moved to the first cell the file could not hold before the modal box, so the user
  // sees it once the box closes.
  if (r.lossyCells > 0) window_.showCell(r.firstLossyRow, r.firstLossyColumn);
  window_.messageBox("无法导出到“" + to->fsPath + "”：\r\n" + exportRefusalText(ws_.doc, r, MessageSurface::Window),
                     "导出失败");
  return ExchangeOutcome::Refused;
}

ExchangeOutcome TableExchange::importTable() {
  if (!tableLoaded("导入")) return ExchangeOutcome::NothingLoaded;
  // One import at a time: the window refuses the command while a preview
  // is open, and so does this.
  if (preview_) {
    window_.showStatusMessage("正在预览导入，请先应用或取消。");
    return ExchangeOutcome::Refused;
  }
  // Unlike export, the remembered type may be the detected CSV here, so the dialog can offer
  // detection again.
  const std::optional<ExchangeFile> from =
      files_->fileToRead(exchangeFolder(), ws_.tableName + extensionOf(type_), type_);
  if (!from) return ExchangeOutcome::NotChosen;
  remember(*from);
  const FileFormat format = formatOf(*from, /*toWrite=*/false);
  ImportOptions options;
  options.encoding = format.encoding;
  options.addRecords = from->addRecords;
  options.deleteRecords = from->deleteRecords;
  ImportPlan plan;
  ImportResult r;
  const WorkFailure failed = runner_.runReading("正在读取" + named(from->fsPath) + "……", [&](Progress& progress) {
    r = planImportFile(ws_.doc, from->fsPath, plan, options, &progress, format.format);
  });
  if (failed != WorkFailure::None) {
    window_.messageBox(workFailureText(failed, "导入“" + from->fsPath + "”"), "导入失败");
    return ExchangeOutcome::Refused;
  }
  if (r.status == ImportResult::Status::Cancelled) {
    window_.showStatusMessage(r.reason);
    return ExchangeOutcome::Cancelled;
  }
  if (!r.ok()) {
    window_.messageBox("无法导入“" + from->fsPath + "”：\r\n" + importRefusalText(r, MessageSurface::Window) +
                           "\r\n\r\n表格没有改动。",
                       "导入失败");
    return ExchangeOutcome::Refused;
  }
  // A file with no differences and no missing records opens no preview, so an existing
  // comparison's tint is left in place.
  if (plan.empty() && plan.summary.recordsMissing == 0) {
    window_.showStatusMessage(named(from->fsPath) + "与表格没有不同，没有改动任何单元格" + matchedByPosition(plan) + "。");
    return ExchangeOutcome::Done;
  }
  // The preview's tint takes the place of a comparison's.
  if (comparison_) {
    // The comparison is dropped before the preview exists, so tinted() never shows both tints at
    // once.
    comparison_.reset();
    runner_.showComparison(nullptr);
  }
  preview_ = std::make_unique<ImportPreview>(ws_.doc, from->fsPath, format.format, options, std::move(plan));
  // The held-back cells start all ticked or all unticked, as the dialog's box said.
  preview_->tickAll(from->acceptRewrites);
  // The grid repaints the new tint before the runner is given the preview to show.
  window_.sheetChanged();
  runner_.showImportPreview(preview_.get());
  window_.showStatusMessage("导入预览：" + preview_->countsLine() + "。按“应用”导入，按“取消”放弃，表格现在不能修改。");
  return ExchangeOutcome::Previewing;
}

// Replans with the same path, format and encoding, changing only the record options; preview_ is
// replaced only after the new plan passes every check.
bool TableExchange::replanPreview(bool addRecords, bool deleteRecords) {
  if (!preview_) return false;
  const std::string path = preview_->path();
  ImportOptions options = preview_->options();
  options.addRecords = addRecords;
  options.deleteRecords = deleteRecords;
  ImportPlan plan;
  ImportResult r;
  const WorkFailure failed = runner_.runReading("正在读取" + named(path) + "……", [&](Progress& progress) {
    r = planImportFile(ws_.doc, path, plan, options, &progress, preview_->format());
  });
  if (failed != WorkFailure::None) {
    window_.messageBox(workFailureText(failed, "导入“" + path + "”"), "导入失败");
    return false;
  }
  if (r.status == ImportResult::Status::Cancelled) {
    window_.showStatusMessage("重新读取已取消，导入预览没有变化。");
    return false;
  }
  if (!r.ok()) {
    window_.messageBox("无法按这样的记录选项导入“" + path + "”：\r\n" + importRefusalText(r, MessageSurface::Window) +
                           "\r\n\r\n导入预览没有变化。",
                       "导入失败");
    return false;
  }
  auto next = std::make_unique<ImportPreview>(ws_.doc, path, preview_->format(), options, std::move(plan));
  // The ticks the user set on the old preview are carried over before it is destroyed by the move
  // below.
  next->takeTicks(*preview_);
  preview_ = std::move(next);
  window_.sheetChanged();
  runner_.showImportPreview(preview_.get());
  window_.showStatusMessage("导入预览：" + preview_->countsLine() + "。");
  return true;
}

void TableExchange::tickHeld(size_t i, bool on) {
  if (!preview_) return;
  preview_->tick(i, on);
  window_.sheetChanged();
}

void TableExchange::tickAllHeld(bool on) {
  if (!preview_) return;
  preview_->tickAll(on);
  window_.sheetChanged();
}

ExchangeOutcome TableExchange::applyPreview() {
  if (!preview_) return ExchangeOutcome::NothingLoaded;
  const std::string& path = preview_->path();
  ImportPlan& plan = preview_->plan();
  // Checked while preview_ still holds the preview, so a refusal returns with the preview open and
  // unchanged.
  if (const std::optional<std::string> why = importGrowthRefusal(ws_.doc, plan)) {
    window_.messageBox("无法导入“" + path + "”：\r\n" + *why + "\r\n\r\n表格没有改动。", "导入失败");
    return ExchangeOutcome::Refused;
  }
  // Gone before the table changes: the edit's notices find no preview.
  std::unique_ptr<ImportPreview> p = std::move(preview_);
  // After the move, p owns the same preview whose plan was bound above, so path and plan stay
  // valid for the rest of the method.
  runner_.showImportPreview(nullptr);
  const std::string byPosition = matchedByPosition(p->plan());
  // Cells a spreadsheet rewrote by itself stay as they are unless ticked;
  // either way the user hears how many.
  const int64_t held = p->heldBack(), taken = p->heldTaken();
  std::string heldWords;
  // With 5 held and 5 taken, all 5 are said to go in; with 5 held and 2 taken, 2 go in and 3 are
  // kept; with 5 held and none taken, the hint on how to tick them is added; with none held,
  // nothing is added.
  if (taken > 0 && taken == held)
    heldWords = "；电子表格自行改写的 " + std::to_string(held) + " 个单元格也一并导入";
  else if (taken > 0)
    heldWords = "；电子表格自行改写的 " + std::to_string(held) + " 个单元格中，勾选的 " + std::to_string(taken) +
                " 个也一并导入，其余 " + std::to_string(held - taken) + " 个保留，没有导入";
  else if (held > 0)
    heldWords = "；保留了 " + std::to_string(held) +
                " 个看来是电子表格自行改写的单元格，没有导入（勾选“也导入表格软件自动改写的单元格”可导入它们）";
  // Nothing reaches the table and no undo step is made, but the grid still repaints because the
  // preview's tint is gone.
  if (p->nothingToApply()) {
    window_.sheetChanged();  // the tint goes
    window_.showStatusMessage(named(path) + "与表格没有不同，没有改动任何单元格" + byPosition + heldWords + "。");
    return ExchangeOutcome::Done;
  }
  // The added and deleted counts are reported only when a record option was on.
  const bool records = p->options().addRecords || p->options().deleteRecords;
  WindowListener listener(window_, ws_.doc);
  // applyImport writes through ws_.history so that the import is one undo step, sends the edit's
  // notices to listener, and also writes the ticked held-back cells it is given.
  const ImportCounts changed = applyImport(p->plan(), ws_.doc, &ws_.history, /*highlight=*/true, &listener, p->takeHeld());
  window_.sheetChanged();  // the tint goes, whatever the edit repainted
  std::string done = "改动了 " + std::to_string(changed.cells) + " 个单元格（" + std::to_string(changed.records) + " 条记录）";
  if (records)
    done += "，新增了 " + std::to_string(changed.added) + " 条记录，删除了 " + std::to_string(changed.deleted) + " 条记录";
  window_.showStatusMessage("已从" + named(path) + "导入：" + done + byPosition + heldWords + "。按 Ctrl+Z 可撤销。");
  return ExchangeOutcome::Done;
}

void TableExchange::cancelPreview() {
  if (!preview_) return;
  preview_.reset();
  runner_.showImportPreview(nullptr);
  window_.sheetChanged();
  window_.showStatusMessage("导入已取消，表格没有改动。");
}

// The comparison's dialog always starts in the open table's folder, not in the last exchange
// folder, and chooses no type.
ExchangeOutcome TableExchange::compareTable() {
  if (!tableLoaded("比较")) return ExchangeOutcome::NothingLoaded;
  const std::optional<std::string> other = files_->tableToCompare(folder());
  if (!other) return ExchangeOutcome::NotChosen;
  Comparison::Result r;
  const WorkFailure failed = runner_.runReading(
      "正在与" + named(*other) + "比较……", [&](Progress& progress) { r = Comparison::run(ws_, *other, &progress); });
  if (failed != WorkFailure::None) {
    window_.messageBox(workFailureText(failed, "与“" + *other + "”比较"), "比较失败");
    return ExchangeOutcome::Refused;
  }
  switch (r.status) {
    case Comparison::Result::Status::Compared:
      // A new comparison replaces and destroys any earlier one before the runner is pointed at it.
      comparison_ = std::move(r.comparison);
      window_.sheetChanged();
      window_.showStatusMessage(comparison_->statusText());
      runner_.showComparison(comparison_.get());
      return ExchangeOutcome::Done;
    case Comparison::Result::Status::Cancelled:
      window_.showStatusMessage(comparison_ ? "比较已取消，之前的比较着色保持不变。" : "比较已取消。");
      return ExchangeOutcome::Cancelled;
    case Comparison::Result::Status::Refused:
      break;
  }
  // Only Refused reaches here; r.reason explains why the other table could not be read.
  window_.messageBox("无法读取“" + *other + "”：\r\n" + r.reason + "\r\n\r\n没有进行比较。", "比较失败");
  return ExchangeOutcome::Refused;
}

void TableExchange::clearComparison() {
  if (!comparison_) return;
  comparison_.reset();
  runner_.showComparison(nullptr);
  window_.sheetChanged();
  window_.showStatusMessage("已清除比较着色。");
}

// Ends both silently: unlike cancelPreview and clearComparison, it neither repaints nor sets a
// status message.
void TableExchange::tableReplaced() {
  if (preview_) {
    preview_.reset();
    runner_.showImportPreview(nullptr);
  }
  if (!comparison_) return;
  comparison_.reset();
  runner_.showComparison(nullptr);
}

}  // namespace dnt
