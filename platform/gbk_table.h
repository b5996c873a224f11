// The GBK mapping as data, so that every system decodes and encodes table
// texts the same way (platform/gbk_table.cpp is generated from glibc's iconv by
// platform/make_gbk_table.py). Only platform/gbk.cpp reads it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dnt::gbk_table {

// kSingle[b]: the character of the lone byte b, or one of these two.
inline constexpr uint16_t kLeadByte = 0xFFFF;    // starts a two-byte character
inline constexpr uint16_t kRejected = 0xFFFE;    // starts no character
extern const uint16_t kSingle[256];

// kDouble[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)]: the
// character of a lead and trail byte, 0 when the pair is none.
inline constexpr unsigned kFirstLead = 0x81, kLeadCount = 0xFE - 0x81 + 1;
inline constexpr unsigned kFirstTrail = 0x40, kTrailCount = 0xFE - 0x40 + 1;
extern const uint16_t kDouble[kLeadCount * kTrailCount];

// Encoding is the inverse of the decoding above (the first byte sequence in
// byte order wins), except for these code points: their bytes (one byte as
// 0x00XX, two as 0xLLTT), or 0 for none.
struct EncodeException {
  uint16_t codePoint;
  uint16_t bytes;
};
extern const EncodeException* const kEncodeExceptions;
extern const size_t kEncodeExceptionCount;

}  // namespace dnt::gbk_table
