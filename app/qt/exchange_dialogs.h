// The dialogs of the window's export, import and comparison: the file
// dialogs (ExchangeFiles), whose file type chooses the CSV's encoding, and
// the comparison's report, a window of its own that can stay open beside the
// tinted grid.
#pragma once

#include <QDialog>

#include "app/table_exchange.h"

class QPlainTextEdit;

namespace dnt::qt {

// Qt's own file dialogs (the same on every system, in Chinese), so that the
// chosen file type is always known: "UTF-8" or "GBK" is the CSV's encoding.
// The import's dialog also has the record check boxes ("addRecords",
// "deleteRecords"), unticked each time it opens.
class FileDialogs final : public ExchangeFiles {
 public:
  explicit FileDialogs(QWidget* parent) : parent_(parent) {}
  std::optional<CsvFile> csvToWrite(const std::string& fsFolder, const std::string& fsName,
                                    CsvEncoding offered) override;
  std::optional<CsvFile> csvToRead(const std::string& fsFolder, const std::string& fsName,
                                   CsvEncoding offered) override;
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
