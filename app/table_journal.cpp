#include "app/table_journal.h"

#include <utility>

#include "journal/journal_files.h"
#include "platform/appended_file.h"
#include "platform/files.h"

namespace dnt {

TableJournal::TableJournal() = default;
TableJournal::~TableJournal() = default;

void TableJournal::turnOn(std::string folder) {
  on_ = true;
  folder_ = std::move(folder);
}

std::string TableJournal::path() const {
  return isOn() && identity_ && !folder_.empty() ? journalPathFor(identity_->path, folder_) : std::string();
}

std::string TableJournal::asidePath() const { return path() + ".saved"; }

void TableJournal::start(TableIdentity identity, uint64_t continueAfter) {
  journal_.reset();
  identity_ = std::move(identity);
  continueAfter_ = continueAfter;
  aside_ = false;
  broken_ = false;
  failure_.reset();
  // Steps a save set aside before a crash: their table is loaded anew.
  if (!path().empty()) removeFile(asidePath());
}

void TableJournal::drop() {
  if (journal_) {
    journal_->discard();
    journal_.reset();
  } else if (!path().empty()) {
    removeFile(path());  // a journal replayed, and nothing written since
  }
  if (!path().empty()) removeFile(asidePath());
  identity_.reset();
  continueAfter_ = 0;
  aside_ = false;
  broken_ = false;
}

void TableJournal::saved() {
  // Set aside already: nothing changed since the save whose mark it holds.
  if (!isOn() || !identity_ || aside_) return;
  // No journal: nothing changed since the load, which the mark says anyway.
  if (!journal_ && !fileStamp(path()).exists) return;
  if (RecoveryJournal* j = live()) j->saved();
  if (journal_) {
    if (std::optional<std::string> f = journal_->takeFailure()) {
      failure_ = std::move(f);
      broken_ = true;
    }
    journal_.reset();  // written and synced whole
  }
  const FileStamp stamp = fileStamp(path());
  if (!stamp.exists) return;
  if (broken_) {
    // A journal with a hole replays wrong; the save holds every change.
    removeFile(path());
    return;
  }
  removeFile(asidePath());
  if (!renameFile(path(), asidePath())) {
    // Left where it is, it would offer changes a save holds: better none.
    removeFile(path());
    broken_ = true;
    failure_ = "the journal could not be set aside after the save";
    return;
  }
  continueAfter_ = stamp.size;
  aside_ = true;
}

RecoveryJournal* TableJournal::live() {
  if (!isOn() || !identity_ || broken_) return nullptr;
  if (journal_) return journal_.get();
  if (aside_) {
    aside_ = false;
    if (!renameFile(asidePath(), path())) {
      broken_ = true;
      failure_ = "the steps before the last save could not be taken up again";
      return nullptr;
    }
  }
  journal_ = std::make_unique<RecoveryJournal>(*identity_, folder_, continueAfter_);
  return journal_.get();
}

void TableJournal::flush() {
  if (journal_) journal_->flush();
}

std::optional<std::string> TableJournal::takeFailure() {
  if (journal_) {
    if (std::optional<std::string> f = journal_->takeFailure()) {
      broken_ = true;
      return f;
    }
  }
  return std::exchange(failure_, std::nullopt);
}

void TableJournal::applied(Edit made) {
  if (RecoveryJournal* j = live()) j->applied(std::move(made));
}
void TableJournal::undone() {
  if (RecoveryJournal* j = live()) j->undone();
}
void TableJournal::redone() {
  if (RecoveryJournal* j = live()) j->redone();
}
void TableJournal::keysSpent(std::vector<RecordIndex> origins) {
  if (RecoveryJournal* j = live()) j->keysSpent(std::move(origins));
}

}  // namespace dnt
