// TableExchange: the window's export to a workbook or a CSV, import from
// one, and comparison with another table, free of any toolkit. The window
// supplies the file dialogs (ExchangeFiles) and a way to run long reading
// work while it stays responsive (ExchangeRunner); tests supply fakes of
// both.
//
// - Every command first needs a loaded table; without one it says so in the
//   status bar and asks for nothing.
// - Export and import dialogs start in the folder of the last file either
//   was given in this run of the program, and the first time in the folder
//   of the open table's file (the table folder when there is none); the
//   comparison's always in the table's. They offer a workbook (xlsx, first of all, since
//   texts survive it) or a CSV in UTF-8 or GBK (an import's also detected);
//   the type chosen last is offered first next time, and the name suggested
//   is the table's with that type's extension. What the file is follows
//   formatOf (app/exchange_file.h).
// - Export writes the whole table in file order, whatever a view shows, and
//   never over the open table's file; a table a workbook cannot hold is
//   refused, pointing to CSV. Import reads and checks the whole file first;
//   a file that passes is previewed before anything changes (ImportPreview):
//   a comparison's tint gives way to the tint of the cells the import would
//   change, and the window shows the counts, the held-back cells to tick and
//   the record boxes, while the table stays as it is. 应用 (applyPreview)
//   then changes it, as one undo step with the changed cells highlighted as
//   a batch run's are; 取消 (cancelPreview), loading another table or a
//   refusal changes nothing and says why. Cells a spreadsheet rewrote by
//   itself are held back unless ticked (the dialog's box ticks them all at
//   first). The record boxes (the dialog's give their first state) read the
//   file again with the records added or deleted as they say; a table a load
//   would no longer accept is refused.
// - Comparing loads the other table apart from the window and keeps a
//   Comparison: the grid tints what it reports (tinted()). The tint is a
//   snapshot: edits, runs, imports, undo and redo leave it as it is; a new
//   comparison replaces it, clearComparison() and loading a table end it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/comparison.h"
#include "app/exchange_file.h"
#include "app/import_preview.h"
#include "app/window.h"
#include "app/workspace.h"
#include "exchange/progress.h"

namespace dnt {

// The file dialogs. fsFolder is where a dialog starts, fsName the file name
// it suggests, offered the file type chosen at first; nullopt when the user
// cancels.
class ExchangeFiles {
 public:
  virtual ~ExchangeFiles() = default;
  virtual std::optional<ExchangeFile> fileToWrite(const std::string& fsFolder, const std::string& fsName,
                                                  FileType offered) = 0;
  virtual std::optional<ExchangeFile> fileToRead(const std::string& fsFolder, const std::string& fsName,
                                                 FileType offered) = 0;
  virtual std::optional<std::string> tableToCompare(const std::string& fsFolder) = 0;
};

// Why work on a worker did not run to its end: what it threw (or the
// thread that could not start), caught at the worker's edge so that it
// never reaches the window's event loop.
enum class WorkFailure {
  None,
  OutOfMemory,    // std::bad_alloc
  SystemRefused,  // std::system_error: a thread or another resource refused
  Other,          // any other exception
};

class ExchangeRunner {
 public:
  virtual ~ExchangeRunner() = default;
  // Runs work, which only reads the workspace, and returns once it has
  // returned. Meanwhile the window may repaint but must take nothing that
  // changes the table; it shows progress (utf8Label says what runs) and
  // offers to cancel, which work's Progress then reports. Not None when
  // the work failed: its results are then not to be used.
  virtual WorkFailure runReading(std::string_view utf8Label, const std::function<void(Progress&)>& work) = 0;
  // Shows the report of a comparison; null takes it away.
  virtual void showComparison(const Comparison* comparison) = 0;
  // Shows an import's preview (anew when it is another); null takes it
  // away. While one is shown the table must not change.
  virtual void showImportPreview(ImportPreview* preview) = 0;
};

enum class ExchangeOutcome {
  Done,           // written, imported (perhaps nothing to change) or compared
  Previewing,     // an import's preview is open: applyPreview or cancelPreview ends it
  NothingLoaded,  // no table is open
  NotChosen,      // the file dialog was cancelled
  Refused,        // a message box said why; nothing changed
  Cancelled,      // the user stopped the work; nothing changed
};

class TableExchange {
 public:
  TableExchange(Workspace& ws, Window& window, ExchangeFiles& files, ExchangeRunner& runner);
  ~TableExchange();

  ExchangeOutcome exportTable();
  ExchangeOutcome importTable();
  ExchangeOutcome compareTable();

  // The preview of an import, while one is open.
  ImportPreview* preview() const { return preview_.get(); }
  // Reads the file again with these record options; on a refusal, a
  // failure or a cancel the preview stays as it was (false, and it says why).
  bool replanPreview(bool addRecords, bool deleteRecords);
  // Ticks a held-back cell (i of the listed) or all of them to go in.
  void tickHeld(size_t i, bool on);
  void tickAllHeld(bool on);
  // Applies the import as previewed (Done), or refuses it and keeps the
  // preview (Refused).
  ExchangeOutcome applyPreview();
  // Ends the preview; the table stays as it was.
  void cancelPreview();
  // Ends the comparison (the tint and its report); nothing when there is none.
  void clearComparison();
  // A table was loaded: a comparison or a preview of the previous one ends.
  void tableReplaced();

  // The comparison's cells that differ, or the preview's that would change.
  bool tinted(int32_t record, int32_t column) const {
    return (comparison_ && comparison_->tinted(record, column)) || (preview_ && preview_->marked(record, column));
  }
  const Comparison* comparison() const { return comparison_.get(); }
  void setFiles(ExchangeFiles& files) { files_ = &files; }
  // The folder of the last workbook or CSV an export or import was given
  // ("" before the first), where their dialogs start; set from an earlier run.
  const std::string& lastFolder() const { return lastFolder_; }
  void setLastFolder(std::string fsFolder) { lastFolder_ = std::move(fsFolder); }

 private:
  bool tableLoaded(std::string_view utf8What);
  std::string folder() const;          // the open table's
  std::string exchangeFolder() const;  // where the last workbook or CSV was, else folder()
  void remember(const ExchangeFile& file);

  Workspace& ws_;
  Window& window_;
  ExchangeFiles* files_;
  ExchangeRunner& runner_;
  FileType type_ = FileType::Xlsx;  // offered first
  std::string lastFolder_;           // of the last file an export or import was given
  std::unique_ptr<Comparison> comparison_;
  std::unique_ptr<ImportPreview> preview_;
};

}  // namespace dnt
