/*
 * Builds the export, import and comparison dialogs on StandardFileDialog. chooseFile serves both
 * fileToWrite and fileToRead. It lists the name filters and their file types side by side, adds
 * the check boxes under Qt's own grid, keeps the default suffix and the quoting box in step with
 * the chosen type, and turns the result into an ExchangeFile. ComparisonReport is a non-modal
 * read-only text window whose Close button only hides it.
 */
#include "app/qt/exchange_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/exchange_texts.h"
#include "app/qt/qt_text.h"
#include "app/qt/standard_file_dialog.h"

namespace dnt::qt {

namespace {

// The file types, in the order the dialogs list them; an export has no
// detected CSV.
struct TypeFilter {
  // The type picked when this row's filter is chosen.
  FileType type;
  const char* gbkFilter;
};
// filters and types are filled from this table in the same order, so a filter's index in one list
// is the index of its type in the other.
constexpr TypeFilter kTypes[] = {{FileType::Xlsx, text::kXlsxFilter},
                                 {FileType::CsvDetected, text::kCsvDetectedFilter},
                                 {FileType::CsvUtf8, text::kCsvUtf8Filter},
                                 {FileType::CsvGbk, text::kCsvGbkFilter}};

// A check box under the dialog's own rows (Qt's dialog lays itself out on a
// grid), unticked.
QCheckBox* addBox(QFileDialog& dialog, const char* name, const char* gbkText) {
  // A dialog whose layout is not a grid gets no box. Every null box below then yields false.
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (!grid) return nullptr;
  auto* box = new QCheckBox(fromGbk(gbkText), &dialog);
  box->setObjectName(QString::fromUtf8(name));
  // Goes in a new last row, spanning every column (-1).
  grid->addWidget(box, grid->rowCount(), 0, 1, -1);
  return box;
}

std::optional<ExchangeFile> chooseFile(QWidget* parent, bool toWrite, const std::string& fsFolder,
                                       const std::string& fsName, FileType offered) {
  StandardFileDialog dialog(parent, fromGbk(toWrite ? text::kExportCaption : text::kImportCaption),
                            fromFs(fsFolder));
  dialog.setAcceptMode(toWrite ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(toWrite ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters;
  QList<FileType> types;
  for (const TypeFilter& t : kTypes) {
    // An export cannot write a detected CSV, so that row is skipped and the export's list has
    // three entries.
    if (toWrite && t.type == FileType::CsvDetected) continue;
    filters << fromGbk(t.gbkFilter);
    types << t.type;
  }
  dialog.setNameFilters(filters);
  // A filter that is not in the list gives index -1, and types.value then falls back to Xlsx.
  const auto typeOf = [&](const QString& filter) { return types.value(filters.indexOf(filter), FileType::Xlsx); };
  // An import offers the table's own file when there is one.
  const QString name = fromFs(fsName);
  // An export always proposes the name. An import proposes it only if that file exists in the
  // folder.
  if (toWrite || QFileInfo::exists(QDir(fromFs(fsFolder)).filePath(name))) dialog.selectFile(name);
  // Unticked every time: an export's for a CSV, an import's for the cells
  // held back and the records.
  QCheckBox* quoted = toWrite ? addBox(dialog, "textQuoted", text::kTextQuotedBox) : nullptr;
  QCheckBox* add = toWrite ? nullptr : addBox(dialog, "addRecords", text::kAddRecordsBox);
  QCheckBox* del = toWrite ? nullptr : addBox(dialog, "deleteRecords", text::kDeleteRecordsBox);
  QCheckBox* rewrites = toWrite ? nullptr : addBox(dialog, "acceptRewrites", text::kAcceptRewritesBox);
  // A name typed without an extension gets the type's; quoting is a CSV's.
  // The type box changes by a click and by selectNameFilter alike.
  const auto typeChosen = [&] {
    const FileType type = typeOf(dialog.selectedNameFilter());
    // Skips the first character of what extensionOf gives for the type.
    if (toWrite) dialog.setDefaultSuffix(QString::fromLatin1(extensionOf(type) + 1));
    if (quoted) quoted->setEnabled(type != FileType::Xlsx);
  };
  // Looked up by its object name; if it is absent, typeChosen runs only at the explicit call
  // below.
  if (auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
    QObject::connect(combo, &QComboBox::currentIndexChanged, &dialog, typeChosen);
  // If the offered type is not listed, for example a detected CSV offered to an export, index 0
  // (the workbook filter) is chosen.
  dialog.selectNameFilter(filters.value(std::max<qsizetype>(types.indexOf(offered), 0)));
  // Called directly because selecting the filter already current emits no index change.
  typeChosen();
  // Cancel, or an accept with no file, means no file.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  ExchangeFile chosen{toFs(dialog.selectedFiles().front()), typeOf(dialog.selectedNameFilter())};
  // A tick left on the quoting box counts only while it is enabled, so a workbook never comes out
  // quoted.
  chosen.textQuoted = quoted && quoted->isEnabled() && quoted->isChecked();
  chosen.acceptRewrites = rewrites && rewrites->isChecked();
  chosen.addRecords = add && add->isChecked();
  chosen.deleteRecords = del && del->isChecked();
  return chosen;
}

}  // namespace

std::optional<ExchangeFile> FileDialogs::fileToWrite(const std::string& fsFolder, const std::string& fsName,
                                                     FileType offered) {
  return chooseFile(parent_, true, fsFolder, fsName, offered);
}

std::optional<ExchangeFile> FileDialogs::fileToRead(const std::string& fsFolder, const std::string& fsName,
                                                    FileType offered) {
  return chooseFile(parent_, false, fsFolder, fsName, offered);
}

// A comparison needs only a path: one table filter and no type or boxes.
std::optional<std::string> FileDialogs::tableToCompare(const std::string& fsFolder) {
  StandardFileDialog dialog(parent_, fromGbk(text::kCompareCaption), fromFs(fsFolder));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(fromGbk(text::kTableFilter));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return toFs(dialog.selectedFiles().front());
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
  // Close has the reject role, so it hides the dialog and does not delete it; a later showReport
  // reuses it.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(buttons);
  resize(560, 420);
}

// The report can already be open behind the window, so showReport raises and activates it after
// refilling it.
void ComparisonReport::showReport(const QString& text) {
  text_->setPlainText(text);
  show();
  raise();
  activateWindow();
}

QString ComparisonReport::text() const { return text_->toPlainText(); }

}  // namespace dnt::qt
