/*
 * Keeps the folder find's hits as a tree: each group is a top-level row, and its hits are the rows
 * beneath it. append() splits each batch into runs that belong to one group. For each run,
 * addNotedTables() first creates groups for the tables finished before the run's table. Then
 * groupOf() finds the run's group, or inserts its row in table and field order, and the hits are
 * appended by inserting rows. Groups never move in groups_: order_ maps rows to places and rowOf_
 * maps places back to rows. A hit's index carries its group's place plus one, so inserting a group
 * above it leaves child indexes pointing at the right group. HitDelegate paints the text column
 * from the before, hit and after parts that data() gives.
 */
#include "app/qt/find_results_model.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

#include "app/qt/qt_text.h"
#include "platform/paths.h"

namespace dnt::qt {

namespace {

// How much of a long cell shows around the hit.
constexpr qsizetype kBeforeHit = 40, kAfterHit = 200;

}  // namespace

// Everything is emptied, including the count of tables already looked at, so a new search builds
// its groups from table 0; with null, data() answers nothing.
void FindResultsModel::setFind(const FolderFind* find) {
  beginResetModel();
  find_ = find;
  groups_.clear();
  order_.clear();
  rowOf_.clear();
  groupIndex_.clear();
  tablesNoted_ = 0;
  listed_ = 0;
  endResetModel();
}

int FindResultsModel::groupOf(int32_t table, int32_t column) {
  // Without references every hit of a table shares the column-0 group, so the field does not enter
  // the key.
  const auto key = std::make_pair(table, find_->references() ? column : 0);
  if (const auto it = groupIndex_.find(key); it != groupIndex_.end()) return rowOf_[static_cast<size_t>(it->second)];
  // Hits come table by table, but a table's fields in record order: a new
  // field's group goes before the groups of the fields after it.
  int row = static_cast<int>(order_.size());
  // Walks back over this table's groups with a higher column. With groups of columns 2 and 5 in
  // rows 4 and 5, column 4 stops at row 5, goes in between, and column 5 moves to row 6. Another
  // table's group ends the walk.
  while (row > 0) {
    const Group& before = groupAt(row - 1);
    if (before.table != key.first || before.column < key.second) break;
    --row;
  }
  const int id = static_cast<int>(groups_.size());
  beginInsertRows(QModelIndex(), row, row);
  groups_.push_back(Group{key.first, key.second, {}});
  order_.insert(order_.begin() + row, id);
  // The new place's slot is filled by the loop below, which renumbers every group from the
  // inserted row down.
  rowOf_.push_back(0);
  for (size_t r = static_cast<size_t>(row); r < order_.size(); ++r) rowOf_[static_cast<size_t>(order_[r])] = static_cast<int>(r);
  groupIndex_[key] = id;
  endInsertRows();
  return row;
}

void FindResultsModel::addNotedTables(int32_t before) {
  // Up to the tables done (and before the table whose hits come next): those
  // not searched or searched in part, and those whose hits were past the
  // limit (counted, not listed), show even without a listed hit.
  size_t done = find_->search().progress().done;
  // Capped at `before` so that only tables ahead of the incoming hits' table get their groups,
  // keeping rows in table order.
  if (before >= 0) done = std::min(done, static_cast<size_t>(before));
  const std::vector<FolderTable>& tables = find_->search().tables();
  for (; tablesNoted_ < done; ++tablesNoted_) {
    const FolderTable& t = tables[tablesNoted_];
    const int32_t table = static_cast<int32_t>(tablesNoted_);
    // Groups come from the counted hits, so a table whose hits all fell past the limit still gets
    // a row.
    if (find_->references()) {
      for (size_t c = 0; c < t.hitsByColumn.size(); ++c)
        if (t.hitsByColumn[c] > 0) groupOf(table, static_cast<int32_t>(c));
    } else if (t.hits > 0) {
      groupOf(table, 0);
    }
    // A complete search of an unedited table needs nothing more; any other done table gets the
    // column-0 group if it has none yet.
    if (t.state == FolderTable::State::Searched && !t.editedDuringSearch) continue;
    // Map keys sort by table, then column, so lower_bound lands on this table's first group if it
    // has one.
    const auto first = groupIndex_.lower_bound({table, 0});
    if (first == groupIndex_.end() || first->first.first != table) groupOf(table, 0);
  }
}

void FindResultsModel::append(std::vector<FolderHit> hits) {
  if (!find_) return;
  size_t i = 0;
  while (i < hits.size()) {
    // A run of hits of one group goes in at once.
    addNotedTables(hits[i].table);
    const int g = groupOf(hits[i].table, hits[i].column);
    size_t end = i + 1;
    // A run ends at another table or, for references, at another field.
    while (end < hits.size() && hits[end].table == hits[i].table &&
           (!find_->references() || hits[end].column == hits[i].column))
      ++end;
    // `into` is taken only after groupOf(), whose push_back may reallocate groups_.
    std::vector<FolderHit>& into = groups_[static_cast<size_t>(order_[static_cast<size_t>(g)])].hits;
    const int first = static_cast<int>(into.size());
    // Rows are inserted under the group's row, never by a reset, so the view keeps its place.
    beginInsertRows(index(g, 0), first, first + static_cast<int>(end - i) - 1);
    listed_ += end - i;
    for (; i < end; ++i) into.push_back(std::move(hits[i]));
    endInsertRows();
  }
  // Afterwards every table done so far gets its groups, including those after the batch's last
  // hit.
  addNotedTables(-1);
}

void FindResultsModel::refreshGroups() {
  // Only group lines change here; their text is read live from the search.
  if (!order_.empty()) emit dataChanged(index(0, 0), index(static_cast<int>(order_.size()) - 1, 0));
}

const FolderHit* FindResultsModel::hit(const QModelIndex& index) const {
  // Internal id 0 marks a group row; any other id is the group's place in groups_ plus one.
  if (!index.isValid() || index.internalId() == 0) return nullptr;
  const Group& g = groups_[index.internalId() - 1];
  return static_cast<size_t>(index.row()) < g.hits.size() ? &g.hits[static_cast<size_t>(index.row())] : nullptr;
}

std::string FindResultsModel::groupField(int row) const {
  const Group& g = groupAt(row);
  if (g.column == 0) return {};
  return find_->search().tables()[static_cast<size_t>(g.table)].fieldNames[static_cast<size_t>(g.column)];
}

QModelIndex FindResultsModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= kColumns) return {};
  if (!parent.isValid()) return row < static_cast<int>(order_.size()) ? createIndex(row, column, quintptr(0)) : QModelIndex();
  if (parent.internalId() != 0 || parent.row() >= static_cast<int>(order_.size())) return {};
  // The child's id holds the group's place, not its row, so it stays right when groups are
  // inserted above.
  const int id = order_[static_cast<size_t>(parent.row())];
  if (row >= static_cast<int>(groups_[static_cast<size_t>(id)].hits.size())) return {};
  return createIndex(row, column, quintptr(id + 1));
}

QModelIndex FindResultsModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  // rowOf_ turns the group's fixed place into its current row.
  return createIndex(rowOf_[child.internalId() - 1], 0, quintptr(0));
}

int FindResultsModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(order_.size());
  // Only the first column of a group row has children; hit rows have none.
  if (parent.internalId() != 0 || parent.column() != 0) return 0;
  return static_cast<int>(groupAt(parent.row()).hits.size());
}

int FindResultsModel::columnCount(const QModelIndex&) const { return kColumns; }

QVariant FindResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !find_) return {};
  if (index.internalId() == 0) {
    if (role != Qt::DisplayRole || index.column() != 0) return {};
    const Group& g = groupAt(index.row());
    return fromUtf8(find_->groupLine(g.table, g.column));
  }
  const FolderHit* h = hit(index);
  if (!h) return {};
  const FolderTable& t = find_->search().tables()[static_cast<size_t>(h->table)];
  if (role == kHitPartsRole && index.column() == TextColumn) {
    // begin and length are byte offsets into the GBK text, so the text is cut before conversion.
    // The before part keeps its last 40 characters and the after part its first 200, each marked
    // with an ellipsis when cut.
    QString before = fromGbk(std::string_view(h->text).substr(0, h->begin));
    QString in = fromGbk(std::string_view(h->text).substr(h->begin, h->length));
    QString after = fromGbk(std::string_view(h->text).substr(h->begin + h->length));
    if (before.size() > kBeforeHit) before = QStringLiteral("…") + before.right(kBeforeHit);
    if (after.size() > kAfterHit) after = after.left(kAfterHit) + QStringLiteral("…");
    return QStringList{before, in, after};
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case TableColumn: return fromFs(fileNamePart(t.path));
    case RowIdColumn: return fromGbk(h->rowId);
    case RecordColumn: return h->record;
    case FieldColumn: return fromGbk(t.fieldNames[static_cast<size_t>(h->column)]);
    case TextColumn: return fromGbk(h->text);
    default: return {};
  }
}

QVariant FindResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const names[kColumns] = {"表", "_RowID", "记录", "字段", "内容"};
  return section >= 0 && section < kColumns ? QString::fromUtf8(names[section]) : QVariant();
}

void HitDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QStringList parts = index.data(FindResultsModel::kHitPartsRole).toStringList();
  // Any other cell, group rows and other columns included, is painted the usual way.
  if (parts.size() != 3) return QStyledItemDelegate::paint(painter, option, index);
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  // Background, focus and selection are drawn with the text left out; the three parts are then
  // drawn over them.
  opt.text.clear();
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

  const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 0, -2, 0);
  painter->save();
  painter->setClipRect(area);
  painter->setPen(opt.palette.color(QPalette::Normal, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                           : QPalette::Text));
  QFont bold = opt.font;
  bold.setBold(true);
  int x = area.left();
  for (int i = 0; i < 3; ++i) {
    // The hit itself in bold; line breaks in a cell shown as spaces.
    const QString part = QString(parts[i]).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    painter->setFont(i == 1 ? bold : opt.font);
    const QRect r(x, area.top(), area.right() - x + 1, area.height());
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, part);
    // Each part starts where the previous one ended, measured in its own font; drawing stops once
    // the clip area is full.
    x += QFontMetrics(painter->font()).horizontalAdvance(part);
    if (x > area.right()) break;
  }
  painter->restore();
}

}  // namespace dnt::qt
