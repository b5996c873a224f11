// FileListModel: the entries of a list box (列表框1, 列表框2) as file-system
// names. A sorted list keeps them in case-insensitive order whatever order they
// arrive in.
//
// Entries arrive one at a time from the file search, which may list 100,000
// files. Inserting each into its sorted place would move the list every time,
// so new entries wait in a batch that is sorted once and merged in (one model
// reset) at the latest 50 ms later or as soon as anything reads the list.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QTimer>

#include <string>
#include <string_view>
#include <vector>

namespace dnt::qt {

class FileListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  FileListModel(bool sorted, QObject* parent);

  void clear();
  void add(std::string_view fsName);
  // These see every entry added so far.
  int count();
  std::string item(int index);  // "" outside
  int indexOf(std::string_view fsName);  // -1 when not listed
  // Merges the waiting entries into the model now.
  void flush();

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  struct Entry {
    std::string name;  // as the file system gives it
    QString shown;
    QString key;       // case-folded, for the order
  };
  static bool before(const Entry& a, const Entry& b);

  bool sorted_;
  std::vector<Entry> entries_;
  std::vector<Entry> pending_;
  QTimer flushTimer_;
};

}  // namespace dnt::qt
