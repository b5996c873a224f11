// Varints: unsigned numbers in 7-bit groups, least significant first, the
// top bit of each byte set while more follow (LEB128). Small numbers take
// one byte. The one codec of the compact stores (written texts, edits,
// plans); zigzag folds signed distances so that -1 costs one byte like +1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dnt {

inline size_t varintSize(uint64_t n) {
  size_t s = 1;
  while (n >= 0x80) {
    n >>= 7;
    ++s;
  }
  return s;
}

template <typename Bytes> void putVarint(Bytes& out, uint64_t n) {
  while (n >= 0x80) {
    out.push_back(static_cast<char>((n & 0x7F) | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<char>(n));
}

// Reads the varint at p[pos] and moves pos past it. The bytes must hold a
// whole varint (they were written by putVarint).
inline uint64_t getVarint(const char* p, size_t& pos) {
  uint64_t n = 0;
  for (int shift = 0;; shift += 7) {
    const unsigned char b = static_cast<unsigned char>(p[pos++]);
    n |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return n;
  }
}

// The same for bytes read from a file: false (pos anywhere) when p[pos..size)
// holds no whole varint, or one longer than 64 bits.
inline bool readVarint(const char* p, size_t size, size_t& pos, uint64_t& n) {
  n = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (pos >= size) return false;
    const unsigned char b = static_cast<unsigned char>(p[pos++]);
    if (shift == 63 && b > 1) return false;
    n |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

inline uint32_t zigzag(uint32_t d) { return (d << 1) ^ (0u - (d >> 31)); }
inline uint32_t unzigzag(uint32_t z) { return (z >> 1) ^ (0u - (z & 1)); }

}  // namespace dnt
