// ExchangeController: the window's export, import and comparison, as
// QActions that any menu can hold ("exportTable" Ctrl+E, "importTable" Ctrl+I,
// "compareTables", "clearComparison"), and the Qt side of TableExchange: the
// file dialogs, the worker with its progress dialog, the comparison's report
// and the tint the grid's model draws.
//
// The four actions are a section of the grid's cell menu, after the grid's
// own commands (with the steps through a comparison's tint while there is
// one). Each command is refused while a job writes the table
// (WritingRule), and first commits an edit still open in the grid (a refused
// one stops it). An import's preview (ImportPreviewWindow) holds the table
// still through the same rule until 应用 or 取消. What the worker throws comes back as a refusal, worded in
// TableExchange. The first three read the whole table and
// are table commands: the window turns them off with the others while the
// file search runs. "clearComparison" is on while there is a comparison;
// F8 and Shift+F8 step through its tint (DifferenceSteps), and their items
// join the cell's menu while it lasts.
#pragma once

#include <QColor>
#include <QKeySequence>
#include <QList>
#include <QObject>

#include "app/qt/exchange_dialogs.h"
#include "app/qt/progress_runner.h"
#include "app/table_exchange.h"

class QAction;

namespace dnt::qt {

class DifferenceSteps;
class ImportPreviewWindow;
class MainWindow;

class ExchangeController final : public QObject, private ExchangeRunner {
  Q_OBJECT
 public:
  // The background of the cells a comparison found different.
  static const QColor kTint;

  ExchangeController(Workspace& ws, MainWindow& window);
  ~ExchangeController() override;

  // Export, import and compare.
  QList<QAction*> tableActions() const { return {export_, import_, compare_}; }
  QAction* clearAction() const { return clear_; }

  // A table was loaded: the comparison or import preview of the previous
  // one ends.
  void tableReplaced();
  // The window closes: an import still previewed is not applied.
  void cancelPreview() { exchange_.cancelPreview(); }
  ImportPreviewWindow* previewWindow() const { return previewWindow_; }

  // Where the commands ask for files; null for the file dialogs.
  void setFiles(ExchangeFiles* files);
  ProgressRunner& runner() { return runner_; }
  ComparisonReport* report() const { return report_; }
  // Where the export and import dialogs start (TableExchange::lastFolder).
  TableExchange& exchange() { return exchange_; }

 private:
  WorkFailure runReading(std::string_view utf8Label, const std::function<void(Progress&)>& work) override;
  void showComparison(const Comparison* comparison) override;
  void showImportPreview(ImportPreview* preview) override;
  QAction* action(const char* name, const char* gbkText, const QKeySequence& keys);
  void command(ExchangeOutcome (TableExchange::*run)());

  MainWindow& window_;
  FileDialogs dialogs_;
  ProgressRunner runner_;
  TableExchange exchange_;
  ComparisonReport* report_ = nullptr;
  ImportPreviewWindow* previewWindow_ = nullptr;
  DifferenceSteps* differences_ = nullptr;  // F8 and Shift+F8 through the tint
  QAction* export_ = nullptr;
  QAction* import_ = nullptr;
  QAction* compare_ = nullptr;
  QAction* clear_ = nullptr;
  bool busy_ = false;
};

}  // namespace dnt::qt
