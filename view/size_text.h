// How a size shows in a message: "12.3 MiB" (UTF-8), for refusals that give
// the size of a copy, a paste or an undo step.
#pragma once

#include <cstdint>
#include <string>

namespace dnt {

inline std::string mebibytesText(uint64_t bytes) {
  const uint64_t tenths = (bytes * 10 + (uint64_t(1) << 19)) >> 20;  // rounded to a tenth
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MiB";
}

}  // namespace dnt
