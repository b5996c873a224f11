/*
 * Appends table-file bytes into one growing string, little-endian, with each TableBuilder call
 * adding one piece in the order it is called. No count is checked against what follows, so the
 * caller keeps the header, descriptors and records consistent. makeBenchmarkTable uses the builder
 * only for the header and descriptors, then takes the string and appends records directly with the
 * same encoding, ending with the end marker.
 */
#include "tablefile/table_builder.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace dnt {

namespace {
// Appends the low `bytes` bytes of v, least significant first: v = 0x1234 with bytes = 2 gives 34
// 12, and higher bytes are dropped.
void putLE(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

TableBuilder& TableBuilder::header(uint16_t fields, int32_t rows, uint32_t leading) {
  putLE(out_, leading, 4);
  putLE(out_, fields, 2);
  // A negative row count goes out as its two's-complement 32-bit pattern.
  putLE(out_, static_cast<uint32_t>(rows), 4);
  return *this;
}

TableBuilder& TableBuilder::field(std::string_view name, uint8_t type) {
  return fieldWithLength(static_cast<uint16_t>(name.size()), name, type);
}

// The declared length is taken apart from the name bytes, so a descriptor can state a length its
// name does not have.
TableBuilder& TableBuilder::fieldWithLength(uint16_t length, std::string_view nameBytes,
                                            uint8_t type) {
  putLE(out_, length, 2);
  out_.append(nameBytes);
  out_.push_back(static_cast<char>(type));
  return *this;
}

TableBuilder& TableBuilder::i32(int32_t v) {
  putLE(out_, static_cast<uint32_t>(v), 4);
  return *this;
}

TableBuilder& TableBuilder::u16(uint16_t v) {
  putLE(out_, v, 2);
  return *this;
}

TableBuilder& TableBuilder::f32(float v) {
  uint32_t bits;
  // Copying the bits keeps NaN payloads and signed zero exactly as given.
  std::memcpy(&bits, &v, 4);
  return f32Bits(bits);
}

TableBuilder& TableBuilder::f32Bits(uint32_t bits) {
  putLE(out_, bits, 4);
  return *this;
}

TableBuilder& TableBuilder::text(std::string_view bytes) {
  putLE(out_, static_cast<uint16_t>(bytes.size()), 2);
  out_.append(bytes);
  return *this;
}

TableBuilder& TableBuilder::raw(std::string_view bytes) {
  out_.append(bytes);
  return *this;
}

TableBuilder& TableBuilder::endMarker() { return raw(std::string_view("\x05THEND", 6)); }

std::string makeBenchmarkTable(int32_t rows, uint32_t seed) {
  // Field order mixes the kinds so that text lengths shift every later field.
  static const uint8_t kTypes[50] = {
      1, 3, 3, 5, 2, 1, 3, 3, 5, 4, 1, 3, 3, 5, 2, 1, 3, 3, 5, 4, 1, 3, 3, 5, 2,
      1, 3, 3, 5, 4, 1, 3, 3, 5, 2, 1, 3, 3, 5, 4, 1, 3, 3, 5, 3, 3, 3, 5, 4, 3};
  // Texts: ASCII, GBK ("物品名称" 物品名称 and friends), empty.
  static const char* const kTexts[] = {
      "",
      "Sword",
      "\xCE\xEF\xC6\xB7\xC3\xFB\xB3\xC6",                          // 物品名称
      "\xC1\xFA\xD6\xAE\xB9\xC8_item_01",                          // 龙之谷_item_01
      "HP+500 MP+20",
      "\xB9\xA5\xBB\xF7\xC1\xA6\xCC\xE1\xC9\xFD 15%",              // 攻击力提升 15%
      "skill_fire_ball_level_10",
      "\xA3\xB1\xA3\xB2\xA3\xB3",                                  // １２３
  };
  TableBuilder b;
  b.header(50, rows);
  for (int i = 0; i < 50; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "_Field%02d_t%d", i + 1, kTypes[i]);
    b.field(name, kTypes[i]);
  }
  // A xorshift32 generator whose sequence depends only on the seed, so the same seed always gives
  // the same table.
  uint32_t x = seed * 2654435761u + 1;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  std::string out = b.take();
  out.reserve(out.size() + static_cast<size_t>(rows) * 320);
  for (int32_t r = 0; r < rows; ++r) {
    // Each record starts with its 32-bit row id, 1000 + r.
    putLE(out, static_cast<uint32_t>(1000 + r), 4);
    for (int i = 0; i < 50; ++i) {
      uint32_t v = next();
      switch (kTypes[i]) {
        case 1: {
          std::string_view t = kTexts[v % 8];
          putLE(out, t.size(), 2);
          out.append(t);
          break;
        }
        case 2:
        case 3:
          // Values divisible by 3 keep all 32 bits, so large and sign-bit values appear; the rest
          // stay below 100000.
          putLE(out, (v % 3 == 0) ? v : v % 100000, 4);
          break;
        default: {
          // Codes 4 and 5 divide by 1 when bits 20–21 of v are zero, else by 100: v % 1000000 =
          // 12345 then gives 123.45.
          float f = static_cast<float>(v % 1000000) / ((v >> 20) % 4 == 0 ? 1.0f : 100.0f);
          uint32_t bits;
          std::memcpy(&bits, &f, 4);
          putLE(out, bits, 4);
        }
      }
    }
  }
  out.append("\x05THEND", 6);
  return out;
}

bool writeWholeFile(const std::string& path, std::string_view bytes) { return writeFileBytes(path, bytes); }

}  // namespace dnt
