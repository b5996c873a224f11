// The dialogs of the window's export, import and comparison: the file
// dialogs (ExchangeFiles), whose file type chooses a workbook or a CSV and
// its encoding, and the comparison's report, a window of its own that can
// stay open beside the tinted grid.
#pragma once

#include <QDialog>

#include "app/table_exchange.h"

class QPlainTextEdit;

namespace dnt::qt {

// Qt's own file dialogs (the same on every system, in Chinese), so that the
// chosen file type is always known: xlsx, or CSV in UTF-8 or GBK (an
// import's also detected). A name typed without an extension gets the
// type's. Under the dialog's rows, unticked each time it opens, the export's
// has "textQuoted" (on for CSV types only), the import's "addRecords",
// "deleteRecords" and "acceptRewrites".
class FileDialogs final : public ExchangeFiles {
 public:
  explicit FileDialogs(QWidget* parent) : parent_(parent) {}
  std::optional<ExchangeFile> fileToWrite(const std::string& fsFolder, const std::string& fsName,
                                          FileType offered) override;
  std::optional<ExchangeFile> fileToRead(const std::string& fsFolder, const std::string& fsName,
                                         FileType offered) override;
  std::optional<std::string> tableToCompare(const std::string& fsFolder) override;

 private:
  QWidget* parent_;
};

// The report of a comparison: plain text that can be read, selected and
// copied; not modal.
class ComparisonReport final : public QDialog {
  Q_OBJECT
 public:
  explicit ComparisonReport(QWidget* parent);
  void showReport(const QString& text);
  QString text() const;

 private:
  QPlainTextEdit* text_;
};

}  // namespace dnt::qt
