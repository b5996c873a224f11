// Faults a test arms on purpose, to reach the paths only a hostile system
// takes otherwise: a large buffer that cannot be had, a thread that cannot
// start, a system that does not make pages ready on request, a file
// rewritten between two pieces of a read. The platform's code asks at each
// of those places whether the fault is armed; unarmed, asking costs one
// relaxed atomic load.
//
// A test arms faults in its own process. A whole program (the dnt tool under
// the sanitizer build, which cannot run under an address-space limit) takes
// them from the environment: DNT_INJECT_FAULT holds their names, separated
// by commas ("image-allocation", "thread", "populate").
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace dnt::fault {

enum class Point : unsigned {
  ImageAllocation = 1,  // a file image's buffer cannot be had (std::bad_alloc)
  Thread = 2,           // no thread can be started (std::system_error): the page helper, the window's worker
  Populate = 4,         // the system refuses to make pages ready on request
};

// Whether p is armed: the caller then fails as the system would.
bool armed(Point p);

// Arms p while the object lives.
class Arm {
 public:
  explicit Arm(Point p);
  ~Arm();
  Arm(const Arm&) = delete;
  Arm& operator=(const Arm&) = delete;

 private:
  Point p_;
};

// Called by a piecewise read after each piece but the last, with the path
// and the bytes read so far; a test rewrites the file there. One at a time,
// set while the object lives.
using PieceHook = std::function<void(const std::string& path, uint64_t done)>;
class BetweenPieces {
 public:
  explicit BetweenPieces(PieceHook hook);
  ~BetweenPieces();
  BetweenPieces(const BetweenPieces&) = delete;
  BetweenPieces& operator=(const BetweenPieces&) = delete;
};
void pieceRead(const std::string& path, uint64_t done);

}  // namespace dnt::fault
