#include "app/qt/exchange_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/exchange_texts.h"
#include "app/qt/qt_text.h"

namespace dnt::qt {

namespace {

std::optional<CsvFile> chooseCsv(QWidget* parent, bool toWrite, const std::string& fsFolder,
                                 const std::string& fsName, CsvEncoding offered) {
  QFileDialog dialog(parent, fromGbk(toWrite ? text::kExportCaption : text::kImportCaption), fromFs(fsFolder));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(toWrite ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(toWrite ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QString utf8 = fromGbk(text::kCsvUtf8Filter), gbk = fromGbk(text::kCsvGbkFilter);
  dialog.setNameFilters({utf8, gbk});
  dialog.selectNameFilter(offered == CsvEncoding::Gbk ? gbk : utf8);
  if (toWrite) dialog.setDefaultSuffix(QStringLiteral("csv"));
  // An import offers the table's own CSV when there is one.
  const QString name = fromFs(fsName);
  if (toWrite || QFileInfo::exists(QDir(fromFs(fsFolder)).filePath(name))) dialog.selectFile(name);
  // An import's record boxes, unticked every time, under the dialog's own
  // rows (Qt's dialog lays itself out on a grid).
  QCheckBox* add = nullptr;
  QCheckBox* del = nullptr;
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()); grid && !toWrite) {
    add = new QCheckBox(fromGbk(text::kAddRecordsBox), &dialog);
    add->setObjectName(QStringLiteral("addRecords"));
    del = new QCheckBox(fromGbk(text::kDeleteRecordsBox), &dialog);
    del->setObjectName(QStringLiteral("deleteRecords"));
    const int row = grid->rowCount();
    grid->addWidget(add, row, 0, 1, -1);
    grid->addWidget(del, row + 1, 0, 1, -1);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  CsvFile chosen{toFs(dialog.selectedFiles().front()),
                 dialog.selectedNameFilter() == gbk ? CsvEncoding::Gbk : CsvEncoding::Utf8};
  chosen.addRecords = add && add->isChecked();
  chosen.deleteRecords = del && del->isChecked();
  return chosen;
}

}  // namespace

std::optional<CsvFile> FileDialogs::csvToWrite(const std::string& fsFolder, const std::string& fsName,
                                               CsvEncoding offered) {
  return chooseCsv(parent_, true, fsFolder, fsName, offered);
}

std::optional<CsvFile> FileDialogs::csvToRead(const std::string& fsFolder, const std::string& fsName,
                                              CsvEncoding offered) {
  return chooseCsv(parent_, false, fsFolder, fsName, offered);
}

std::optional<std::string> FileDialogs::tableToCompare(const std::string& fsFolder) {
  const QString chosen =
      QFileDialog::getOpenFileName(parent_, fromGbk(text::kCompareCaption), fromFs(fsFolder),
                                   fromGbk(text::kTableFilter), nullptr, QFileDialog::DontUseNativeDialog);
  if (chosen.isEmpty()) return std::nullopt;
  return toFs(chosen);
}

ComparisonReport::ComparisonReport(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("comparisonReport"));
  setWindowTitle(fromGbk(text::kReportTitle));
  setModal(false);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("reportText"));
  text_->setReadOnly(true);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(fromGbk(text::kClose), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(buttons);
  resize(560, 420);
}

void ComparisonReport::showReport(const QString& text) {
  text_->setPlainText(text);
  show();
  raise();
  activateWindow();
}

QString ComparisonReport::text() const { return text_->toPlainText(); }

}  // namespace dnt::qt
