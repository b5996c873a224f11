// EditRecorder: who hears of every change the history takes in, in the order
// the table gets them, so that the changes can be written down as they
// happen (the recovery journal) and made again on the table as loaded.
//
// An edit is told as its producer made it (holding the new values) once it
// is applied whole; undo and redo are told as such, the history knowing
// which step they take. The calls come on the thread that edits and must
// cost no more than handing the news on.
#pragma once

#include <vector>

#include "table/edit.h"
#include "table/indexes.h"

namespace dnt {

class EditRecorder {
 public:
  virtual ~EditRecorder() = default;
  // An edit applied whole and pushed into the history (a part withPrevious
  // included), as it was before it was applied.
  virtual void applied(Edit made) = 0;
  // The newest step was undone, or the next one redone (all its parts).
  virtual void undone() = 0;
  virtual void redone() = 0;
  // An application was cancelled after it had given new records their keys
  // (the records went out again, the keys stay spent): later edits name
  // records by keys counted past these.
  virtual void keysSpent(std::vector<RecordIndex> origins) = 0;
};

}  // namespace dnt
