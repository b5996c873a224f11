// Progress: how a long export, import or comparison says how far it got and
// learns that the user cancelled. The work calls step() every few thousand
// records, from the thread it runs on (a window that runs the work on a
// worker thread makes step() thread-safe). A false return cancels: the work
// stops, changes nothing and leaves no file behind.
#pragma once

#include <cstdint>

namespace dnt {

class Progress {
 public:
  virtual ~Progress() = default;
  // done of total units (records, or bytes of a CSV being read); false to
  // cancel.
  virtual bool step(uint64_t done, uint64_t total) = 0;
};

// Asks p, when there is one; true (go on) without one.
inline bool stepProgress(Progress* p, uint64_t done, uint64_t total) { return !p || p->step(done, total); }

}  // namespace dnt
