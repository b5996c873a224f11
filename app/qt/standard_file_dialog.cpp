/*
 * Builds Qt's own (non-native) file dialog in detail view, with a proxy in front of its file model
 * that rewrites the size, type and date columns in a Chinese locale. The constructor connects the
 * dialog's QFileSystemModel signals, and the show and resize events, to one single-shot zero-delay
 * timer. A burst of changes therefore ends in one fitColumns call once the event loop runs again.
 * fitColumns widens the tree view's visible columns to their content and then grows the dialog by
 * the shortfall, within its screen. chooseExistingFolder runs the dialog modally in directory
 * mode.
 */
#include "app/qt/standard_file_dialog.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

#include "app/exchange_texts.h"
#include "app/qt/qt_text.h"

namespace dnt::qt {

namespace {

enum Column { kName = 0, kSize = 1, kType = 2, kDate = 3 };

// Qt's model formats sizes and dates in the system's locale (English when
// none is set, as on most Linux desktops) and names a folder with a word its
// Chinese translations lack; this shows them in Chinese over the same model.
class ChineseDetails final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    // Only the display text of the size, type and date columns is rewritten. The name column,
    // every other role, and a source that is not a QFileSystemModel pass through to Qt unchanged.
    if (role != Qt::DisplayRole || !files || index.column() == kName) return QIdentityProxyModel::data(index, role);
    // fileInfo, size and lastModified are source-model calls, so they take the source index, not
    // the proxy's.
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    switch (index.column()) {
      case kSize:
        if (info.isDir()) return QString();
        // Two decimals in 1024-based units: 3,600 bytes is 3600/1024 = 3.515..., shown as 3.52 of
        // the kilo unit.
        return chinese_.formattedDataSize(files->size(source), 2, QLocale::DataSizeTraditionalFormat);
      case kType:
        // A root is tested before a folder because a root is also a directory. QFileInfo::isDir
        // follows links, so a link to a folder reads as a folder, not a shortcut.
        if (info.isRoot()) return fromGbk(text::kDriveType);
        if (info.isDir()) return fromGbk(text::kFolderType);
        if (info.isSymLink()) return fromGbk(text::kShortcutType);
        return QIdentityProxyModel::data(index, role);  // the MIME comment, in the default locale
      case kDate: {
        const QDateTime modified = files->lastModified(source);
        return modified.isValid() ? chinese_.toString(modified, QLocale::ShortFormat) : QString();
      }
      default:
        return QIdentityProxyModel::data(index, role);
    }
  }

 private:
  QLocale chinese_{QLocale::Chinese, QLocale::China};
};

}  // namespace

StandardFileDialog::StandardFileDialog(QWidget* parent, const QString& caption, const QString& folder)
    : QFileDialog(parent, caption, folder) {
  // The proxy and the findChild lookups below depend on Qt's widget dialog; a native dialog has
  // neither that model nor that tree view.
  setOption(QFileDialog::DontUseNativeDialog);
  setViewMode(QFileDialog::Detail);
  setLocale(QLocale(QLocale::Chinese, QLocale::China));
  setProxyModel(new ChineseDetails(this));
  fit_.setSingleShot(true);
  connect(&fit_, &QTimer::timeout, this, &StandardFileDialog::fitColumns);
  // Restarting a running single-shot timer pushes its timeout back, so many signals in one pass
  // yield one fit.
  const auto refit = [this] { fit_.start(0); };
  if (auto* files = findChild<QFileSystemModel*>()) {
    connect(files, &QFileSystemModel::directoryLoaded, this, refit);
    connect(files, &QAbstractItemModel::rowsInserted, this, refit);
    connect(files, &QAbstractItemModel::dataChanged, this, refit);
    connect(files, &QAbstractItemModel::layoutChanged, this, refit);
  }
}

void StandardFileDialog::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  fit_.start(0);
}

void StandardFileDialog::resizeEvent(QResizeEvent* event) {
  QFileDialog::resizeEvent(event);
  fit_.start(0);
}

void StandardFileDialog::fitColumns() {
  auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!tree || !tree->model()) return;
  QHeaderView* header = tree->header();
  // QTreeView declares its override protected, so the call goes through the base class.
  const QAbstractItemView* view = tree;  // sizeHintForColumn is public here
  int wanted = 0;
  for (int c = 0; c < header->count(); ++c) {
    if (header->isSectionHidden(c)) continue;
    const int fit = std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c));
    // Columns only widen here, so a column the user made wider stays as it is.
    if (header->sectionSize(c) < fit) header->resizeSection(c, fit);
    wanted += header->sectionSize(c);
  }
  const int missing = wanted - tree->viewport()->width();
  if (missing <= 0 || !isVisible()) return;
  const QScreen* on = screen();
  // room is the screen's free width beside the frame. With 120 missing, 1920 available and a frame
  // of 1850, room is 70 and the dialog grows by 70. The resulting resizeEvent fits again, which
  // stops once missing or room is not positive.
  const int room = on ? on->availableGeometry().width() - frameGeometry().width() : missing;
  if (room > 0) resize(width() + std::min(missing, room), height());
}

QString chooseExistingFolder(QWidget* parent, const QString& caption, const QString& folder) {
  StandardFileDialog dialog(parent, caption, folder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace dnt::qt
