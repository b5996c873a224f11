// TableBuilder: composes table-file bytes field by field, for fixtures,
// benchmarks and fuzz seeds. Nothing is checked: it writes what it is told,
// so damaged and out-of-format files are as easy to make as good ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dnt {

class TableBuilder {
 public:
  // Header: leading word, field count (16 bits), row count (32 bits).
  TableBuilder& header(uint16_t fields, int32_t rows, uint32_t leading = 0);
  // Descriptor: 16-bit name length, name bytes, type code.
  TableBuilder& field(std::string_view name, uint8_t type);
  TableBuilder& fieldWithLength(uint16_t length, std::string_view nameBytes, uint8_t type);
  TableBuilder& i32(int32_t v);
  TableBuilder& u16(uint16_t v);
  TableBuilder& f32(float v);
  TableBuilder& f32Bits(uint32_t bits);
  TableBuilder& text(std::string_view bytes);  // 16-bit length + bytes
  TableBuilder& raw(std::string_view bytes);
  TableBuilder& endMarker();  // 05 'T' 'H' 'E' 'N' 'D'
  const std::string& bytes() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// The benchmark table: rows records x 50 fields (10 text fields of 0 to 24
// bytes with multibyte GBK and empty ones, 20 of code 3, 5 of code 2, 10 of
// code 5, 5 of code 4), deterministic for a seed.
std::string makeBenchmarkTable(int32_t rows, uint32_t seed = 1);

// Writes bytes to path; false on failure.
bool writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace dnt
