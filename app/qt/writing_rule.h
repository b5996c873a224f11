// WritingRule: the one answer to "may the table change now?". While a job
// that writes the table runs (a paste being checked or written, or any task
// the window runs as a writer), the in-place editor does not open and every
// command that changes, replaces, saves or reads the whole table is refused
// with a status-bar note naming the job ("正在粘贴，请稍候"). Nothing is
// queued, so nothing typed meanwhile is lost, written over or reordered;
// the user tries again when the job is done. Jobs that only read (find,
// copy, export, compare) are not writers and refuse nothing.
//
// The table may also be held still with no job running (an import's
// preview, whose plan is of the table as it stands): then the same commands
// are refused with the hold's own note, while commands that only read it
// (copy) or that end the hold themselves (opening another table, closing
// the window) ask allowsWhileHeld().
#pragma once

#include <QString>

#include <optional>

namespace dnt {
class Window;
}

namespace dnt::qt {

class SliceRunner;

class WritingRule {
 public:
  WritingRule(const SliceRunner& runner, Window& window) : runner_(runner), window_(window) {}

  // The job writing the table now, by the words the window shows for it.
  std::optional<QString> job() const;
  // True when nothing writes the table and nothing holds it; otherwise
  // false, and the status bar says which job runs or what holds it.
  bool allows() const;
  // True when no job writes the table, whatever holds it.
  bool allowsWhileHeld() const;

  // Holds the table still until released; note is the whole status note.
  void hold(const QString& note) { held_ = note; }
  void release() { held_.reset(); }
  bool held() const { return held_.has_value(); }

 private:
  const SliceRunner& runner_;
  Window& window_;
  std::optional<QString> held_;
};

}  // namespace dnt::qt
