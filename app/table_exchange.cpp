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

std::string named(const std::string& fsPath) { return "“" + std::string(fileNamePart(fsPath)) + "”"; }

// The refusal of a command whose work on a worker failed (utf8What: "导出",
// "导入", "比较"); the open table and its edits are as they were.
std::string workFailureText(WorkFailure failure, std::string_view utf8What) {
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

std::string matchedByPosition(const ImportPlan& plan) {
  if (!plan.byPosition) return {};
  if (plan.repeatedId)
    return "（_RowID " + std::to_string(*plan.repeatedId) + " 出现不止一次，记录按位置对应）";
  return "（第 " + std::to_string(plan.unreadableRow) + " 条记录的 _RowID 不是文件能存的数，记录按位置对应）";
}

}  // namespace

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
  return ws_.openedPath.substr(0, ws_.openedPath.size() - fileNamePart(ws_.openedPath).size());
}

std::string TableExchange::exchangeFolder() const { return lastFolder_.empty() ? folder() : lastFolder_; }

void TableExchange::remember(const ExchangeFile& file) {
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
  if (!ws_.openedPath.empty() && namesSameFile(to->fsPath, ws_.openedPath)) {
    window_.messageBox("不能导出到“" + to->fsPath + "”：这是正在编辑的表格文件，导出不会覆盖它。请换一个文件名。",
                       "导出失败");
    return ExchangeOutcome::Refused;
  }
  const FileFormat format = formatOf(*to, /*toWrite=*/true);
  const bool xlsx = format.format == ImportFormat::Xlsx;
  const CsvEncoding encoding = format.encoding.value_or(CsvEncoding::Utf8);
  ExportResult r;
  const WorkFailure failed = runner_.runReading("正在导出到" + named(to->fsPath) + "……", [&](Progress& progress) {
    r = xlsx ? exportXlsx(ws_.doc, to->fsPath, &progress)
             : exportCsv(ws_.doc, to->fsPath, encoding, &progress, to->textQuoted);
  });
  if (failed != WorkFailure::None) {
    window_.messageBox(workFailureText(failed, "导出到“" + to->fsPath + "”"), "导出失败");
    return ExchangeOutcome::Refused;
  }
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
  if (r.lossyCells > 0) window_.showCell(r.firstLossyRow, r.firstLossyColumn);
  window_.messageBox("无法导出到“" + to->fsPath + "”：\r\n" + exportRefusalText(ws_.doc, r, MessageSurface::Window),
                     "导出失败");
  return ExchangeOutcome::Refused;
}

ExchangeOutcome TableExchange::importTable() {
  if (!tableLoaded("导入")) return ExchangeOutcome::NothingLoaded;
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
  const std::string byPosition = matchedByPosition(plan);
  // Cells a spreadsheet rewrote by itself stay as they are unless the box
  // lets them in; either way the user hears how many.
  const int64_t rewritten = plan.heldBack();
  const bool takeRewritten = from->acceptRewrites && rewritten > 0;
  std::string held;
  if (takeRewritten)
    held = "；电子表格自行改写的 " + std::to_string(rewritten) + " 个单元格也一并导入";
  else if (rewritten > 0)
    held = "；保留了 " + std::to_string(rewritten) +
           " 个看来是电子表格自行改写的单元格，没有导入（勾选“也导入表格软件自动改写的单元格”可导入它们）";
  if (plan.cells() == 0 && plan.added() == 0 && plan.deleted() == 0 && !takeRewritten) {
    window_.showStatusMessage(named(from->fsPath) + "与表格没有不同，没有改动任何单元格" + byPosition + held + "。");
    return ExchangeOutcome::Done;
  }
  if (const std::optional<std::string> why = importGrowthRefusal(ws_.doc, plan)) {
    window_.messageBox("无法导入“" + from->fsPath + "”：\r\n" + *why + "\r\n\r\n表格没有改动。", "导入失败");
    return ExchangeOutcome::Refused;
  }
  const bool records = from->addRecords || from->deleteRecords;
  const int64_t cells = plan.cells() + (takeRewritten ? rewritten : 0);
  const std::string counts = "修改 " + groupedNumber(cells) + " 个单元格，新增 " + groupedNumber(plan.added()) +
                             " 条记录，删除 " + groupedNumber(plan.deleted()) + " 条记录";
  // Records come and go only when asked for, and still the user sees how
  // many before any does.
  if (records && !window_.askYesNo("将" + counts + "。继续导入吗？", "导入")) {
    window_.showStatusMessage("导入已取消，表格没有改动。");
    return ExchangeOutcome::Cancelled;
  }
  WindowListener listener(window_, ws_.doc);
  const auto all = [](RecordIndex, int32_t) { return true; };
  const ImportCounts changed =
      applyImport(plan, ws_.doc, &ws_.history, /*highlight=*/true, &listener,
                  takeRewritten ? std::function<bool(RecordIndex, int32_t)>(all) : nullptr);
  std::string done = "改动了 " + std::to_string(changed.cells) + " 个单元格（" + std::to_string(changed.records) + " 条记录）";
  if (records)
    done += "，新增了 " + std::to_string(changed.added) + " 条记录，删除了 " + std::to_string(changed.deleted) + " 条记录";
  window_.showStatusMessage("已从" + named(from->fsPath) + "导入：" + done + byPosition + held + "。按 Ctrl+Z 可撤销。");
  return ExchangeOutcome::Done;
}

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

void TableExchange::tableReplaced() {
  if (!comparison_) return;
  comparison_.reset();
  runner_.showComparison(nullptr);
}

}  // namespace dnt
