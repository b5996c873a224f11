/*
 * Holds the entries of a list box. add only queues an entry and starts a single-shot 50 ms timer;
 * it never restarts a running one, so no entry waits much longer than 50 ms. flush appends the
 * queue as inserted rows, or in a sorted list sorts it and merges it into the sorted entries under
 * one reset. count, item and indexOf flush first, but rowCount and data do not, so a view sees
 * only entries already merged.
 */
#include "app/qt/file_list_model.h"

#include <algorithm>
#include <iterator>

#include "app/qt/qt_text.h"

namespace dnt::qt {

FileListModel::FileListModel(bool sorted, QObject* parent)
    : QAbstractListModel(parent), sorted_(sorted) {
  flushTimer_.setSingleShot(true);
  flushTimer_.setInterval(50);
  connect(&flushTimer_, &QTimer::timeout, this, &FileListModel::flush);
}

bool FileListModel::before(const Entry& a, const Entry& b) {
  // Names equal but for case keep a fixed order by their bytes.
  if (int c = a.key.compare(b.key); c != 0) return c < 0;
  return a.name < b.name;
}

void FileListModel::clear() {
  // Stopping the timer keeps a flush from running into a cleared list.
  flushTimer_.stop();
  beginResetModel();
  entries_.clear();
  pending_.clear();
  endResetModel();
}

void FileListModel::add(std::string_view fsName) {
  Entry e;
  e.name.assign(fsName);
  e.shown = fromFs(fsName);
  // An unsorted list never compares entries, so its key stays empty.
  if (sorted_) e.key = e.shown.toCaseFolded();
  pending_.push_back(std::move(e));
  if (!flushTimer_.isActive()) flushTimer_.start();
}

void FileListModel::flush() {
  flushTimer_.stop();
  if (pending_.empty()) return;
  if (!sorted_) {
    const int first = static_cast<int>(entries_.size());
    beginInsertRows({}, first, first + static_cast<int>(pending_.size()) - 1);
    std::move(pending_.begin(), pending_.end(), std::back_inserter(entries_));
    pending_.clear();
    endInsertRows();
    return;
  }
  // The queue is sorted by itself and then merged. entries_ is already in order, so inplace_merge
  // puts the whole list in order.
  std::stable_sort(pending_.begin(), pending_.end(), before);
  beginResetModel();
  const auto middle = static_cast<std::ptrdiff_t>(entries_.size());
  std::move(pending_.begin(), pending_.end(), std::back_inserter(entries_));
  pending_.clear();
  std::inplace_merge(entries_.begin(), entries_.begin() + middle, entries_.end(), before);
  endResetModel();
}

int FileListModel::count() {
  flush();
  return static_cast<int>(entries_.size());
}

std::string FileListModel::item(int index) {
  flush();
  if (index < 0 || index >= static_cast<int>(entries_.size())) return {};
  return entries_[static_cast<size_t>(index)].name;
}

int FileListModel::indexOf(std::string_view fsName) {
  flush();
  // Compares exact file-system bytes, not case-folded keys, in a linear search.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == fsName) return static_cast<int>(i);
  return -1;
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  return entries_[static_cast<size_t>(index.row())].shown;
}

}  // namespace dnt::qt
