/*
 * Shows the workspace's document to Qt's views as a flat table: model row r is the document row
 * that record(r) gives and model column c is document column c + 1, while document row 0 and
 * column 0 feed the horizontal and vertical headers and the corner. Cell texts are GBK in the
 * document and converted on each read; edits go back as UTF-8 through commitCellEdit. map_, rows_
 * and cols_ are a snapshot taken at construction and by replace; refresh compares it with the
 * workspace and either resets the model or announces every cell changed.
 */
#include "app/qt/sheet_model.h"

#include <algorithm>

#include "app/cell_edit.h"
#include "app/qt/qt_text.h"

namespace dnt::qt {

SheetModel::SheetModel(Workspace& ws, QObject* parent) : QAbstractTableModel(parent), ws_(ws), marks_(ws) {
  map_ = ws_.view.map();
  rows_ = map_->rowCount();
  // Document column 0 is the header column, so 5 document columns give 4 model columns; max keeps
  // an empty document at 0 rather than -1.
  cols_ = std::max(0, ws_.doc.columnCount() - 1);
}

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int SheetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : cols_;
}

QString SheetModel::cellText(int32_t row, int32_t col) const {
  // scratch_ is one buffer reused across reads; a cell getCell cannot give shows as empty.
  if (!ws_.doc.getCell(row, col, scratch_)) return {};
  return fromGbk(scratch_);
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int32_t row = record(index.row()), col = index.column() + 1;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return cellText(row, col);
    case Qt::ForegroundRole:
      return colourFromBgr(ws_.doc.cellColour(row, col));
    case Qt::BackgroundRole:
      // A background only when a tint test is set and accepts the cell; otherwise the view's own
      // colour.
      return tinted_ && tinted_(row, col) ? QVariant(tint_) : QVariant();
    default:
      return {};
  }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Horizontal headers read document row 0 at the section's column plus one; vertical headers read
  // column 0 of the section's record.
  const int32_t row = orientation == Qt::Horizontal ? 0 : record(section);
  const int32_t col = orientation == Qt::Horizontal ? section + 1 : 0;
  switch (role) {
    case Qt::DisplayRole:
      return cellText(row, col);
    case Qt::ForegroundRole:
      return colourFromBgr(ws_.doc.cellColour(row, col));
    case Qt::DecorationRole:
      return orientation == Qt::Horizontal ? marks_.icon(col) : QVariant();
    case Qt::ToolTipRole:
      return orientation == Qt::Horizontal ? marks_.toolTip(col) : QVariant();
    default:
      return {};
  }
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (cellEditable(ws_, record(index.row()), index.column() + 1)) f |= Qt::ItemIsEditable;
  return f;
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const QByteArray utf8 = value.toString().toUtf8();
  switch (commitCellEdit(ws_, record(index.row()), index.column() + 1,
                         std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())))) {
    case EditOutcome::Written:
      // ForegroundRole is included because a written cell may change colour.
      emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::ForegroundRole});
      return true;
    case EditOutcome::Unchanged:
      // Unchanged counts as accepted, so the editor closes, but nothing is announced.
      return true;
    case EditOutcome::NotGbk:  // the view refuses these before they get here
    case EditOutcome::NotFitting:
    case EditOutcome::NotEditable:
      return false;
  }
  return false;
}

void SheetModel::replace() {
  beginResetModel();
  map_ = ws_.view.map();
  rows_ = map_->rowCount();
  cols_ = std::max(0, ws_.doc.columnCount() - 1);
  endResetModel();
  emit reshaped();
}

void SheetModel::refresh() {
  // map_ is compared by identity: a new map from the view, or a changed column count, may change
  // the shape, which only a reset tells the views.
  if (map_ != ws_.view.map() || cols_ != std::max(0, ws_.doc.columnCount() - 1)) {
    replace();
    return;
  }
  // The guards keep index() from being asked for row or column -1 on an empty sheet.
  if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
  if (cols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
}

void SheetModel::setTint(std::function<bool(int32_t, int32_t)> tinted, QColor colour) {
  // No change is signalled here; the tint shows on the next repaint or refresh.
  tinted_ = std::move(tinted);
  tint_ = colour;
}

QModelIndex SheetModel::indexOfRecord(int32_t record, int32_t col) const {
  const int32_t v = map_->viewRow(record);
  // viewRow gives 0 for a record not shown and counts shown rows from 1, so view row 3 is model
  // row 2.
  return v == 0 ? QModelIndex() : index(v - 1, col - 1);
}

QString SheetModel::cornerText() const { return cellText(0, 0); }

QString SheetModel::editRefusal(const QModelIndex& index, const QString& text) const {
  if (!index.isValid()) return {};
  const QByteArray utf8 = text.toUtf8();
  return QString::fromStdString(cellEditRefusal(
      ws_, record(index.row()), index.column() + 1,
      std::string_view(utf8.constData(), static_cast<size_t>(utf8.size()))));
}

}  // namespace dnt::qt
