/*
 * Keeps armed fault points as a bit mask, one bit per Point, set by Arm objects and also parsed
 * once from DNT_INJECT_FAULT, plus one piece hook installed by BetweenPieces. armed() tests both
 * masks; pieceRead() calls the hook only while one is installed.
 */
#include "platform/fault_injection.h"

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace dnt::fault {

namespace {

std::atomic<unsigned> armedPoints{0};
std::atomic<bool> hookSet{false};
PieceHook& hook() {
  static PieceHook h;
  return h;
}

unsigned fromEnvironment() {
  const char* v = std::getenv("DNT_INJECT_FAULT");
  if (!v) return 0;
  unsigned points = 0;
  std::string_view rest(v);
  // Example: "thread,populate" gives 2 | 4 = 6; unknown or empty names between commas add nothing.
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    if (name == "image-allocation") points |= static_cast<unsigned>(Point::ImageAllocation);
    if (name == "thread") points |= static_cast<unsigned>(Point::Thread);
    if (name == "populate") points |= static_cast<unsigned>(Point::Populate);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return points;
}

}  // namespace

bool armed(Point p) {
  // Parsed on the first call only, so later changes to the environment are not seen.
  static const unsigned environment = fromEnvironment();
  return ((armedPoints.load(std::memory_order_relaxed) | environment) & static_cast<unsigned>(p)) != 0;
}

Arm::Arm(Point p) : p_(p) { armedPoints.fetch_or(static_cast<unsigned>(p)); }
Arm::~Arm() { armedPoints.fetch_and(~static_cast<unsigned>(p_)); }

BetweenPieces::BetweenPieces(PieceHook h) {
  hook() = std::move(h);
  hookSet.store(true);
}

BetweenPieces::~BetweenPieces() {
  // The flag is cleared before the hook is emptied, so pieceRead stops calling it first.
  hookSet.store(false);
  hook() = nullptr;
}

void pieceRead(const std::string& path, uint64_t done) {
  if (hookSet.load(std::memory_order_relaxed)) hook()(path, done);
}

}  // namespace dnt::fault
