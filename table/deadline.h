// Deadline and WorkDone: how long work over a whole table runs in one go.
//
// Every job over a whole table (find, filter and sort, copy, paste, the id
// index, the writing of an edit) does its work in slices on the window
// thread: step(deadline) works until the deadline has passed and returns, so
// the window's event loop runs between slices and never waits long; dropping
// a job that has not written cancels it. Jobs look at the clock only every
// few hundred cells (a write, which can be slow, after every cell), so a
// slice overruns its deadline by well under a millisecond.
#pragma once

#include <chrono>
#include <cstdint>

namespace dnt {

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  static Deadline after(std::chrono::milliseconds d) { return Deadline(Clock::now() + d); }
  // Work to the end in one slice (tests, command-line tools, benchmarks).
  static Deadline never() { return Deadline(Clock::time_point::max()); }

  bool passed() const { return end_ != Clock::time_point::max() && Clock::now() >= end_; }
  bool isNever() const { return end_ == Clock::time_point::max(); }
  // For waiting on another thread's work until the deadline.
  Clock::time_point end() const { return end_; }

 private:
  explicit Deadline(Clock::time_point end) : end_(end) {}
  Clock::time_point end_;
};

// How far a job has come, in units the job chooses (rows, cells, bytes).
struct WorkDone {
  uint64_t done = 0;
  uint64_t total = 0;
  // 0..1; 1 for an empty job.
  double fraction() const { return total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total); }
};

}  // namespace dnt
