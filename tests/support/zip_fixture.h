// A zip archive made byte by byte, members stored without compression, for
// workbooks written by hand in tests (independent of the project's own zip
// writer). crc: zlib's crc32 (the one the format uses).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dnt::testing {

// Appends the low `bytes` bytes of v, least significant first; higher bytes are dropped, so le(s,
// 0x0102, 2) appends 0x02 then 0x01.
inline void le(std::string& s, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Each member becomes a local header, its name and its data in `out`, while its central-directory
// entry collects in `cd`; the directory and the end record follow the last member.
inline std::string storedZip(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string out, cd;
  for (const auto& [name, data] : members) {
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    // Taken before the local header is written, so the central entry points at that header's first
    // byte.
    const uint64_t offset = out.size();
    // Method 0 (stored) and a zero time and date; the compressed and uncompressed sizes below are
    // equal because the data is not compressed.
    le(out, 0x04034b50, 4); le(out, 10, 2); le(out, 0, 2); le(out, 0, 2); le(out, 0, 4);
    le(out, crc, 4); le(out, data.size(), 4); le(out, data.size(), 4); le(out, name.size(), 2); le(out, 0, 2);
    out += name + data;
    le(cd, 0x02014b50, 4); le(cd, 10, 2); le(cd, 10, 2); le(cd, 0, 2); le(cd, 0, 2); le(cd, 0, 4);
    le(cd, crc, 4); le(cd, data.size(), 4); le(cd, data.size(), 4); le(cd, name.size(), 2); le(cd, 0, 2);
    // Comment length, disk, internal and external attributes, then the local header's offset.
    le(cd, 0, 2); le(cd, 0, 2); le(cd, 0, 2); le(cd, 0, 4); le(cd, offset, 4);
    cd += name;
  }
  const uint64_t cdStart = out.size();
  out += cd;
  // End record: one disk, the member count twice, then the directory's size and start.
  le(out, 0x06054b50, 4); le(out, 0, 2); le(out, 0, 2); le(out, members.size(), 2); le(out, members.size(), 2);
  le(out, cd.size(), 4); le(out, cdStart, 4); le(out, 0, 2);
  return out;
}

// The smallest workbook around a worksheet's <sheetData> content and an
// optional shared-strings part, as spreadsheets lay it out.
inline std::string workbookWith(const std::string& sheetData, const std::string& sharedStrings = "",
                                const std::string& sheetPart = "xl/worksheets/sheet1.xml") {
  const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  // The workbook's first sheet S maps through s7 to sheetPart ("../" from xl/ comes back to it);
  // sheet T maps to other.xml, whose "wrong sheet" text shows up only if the other sheet is read.
  std::vector<std::pair<std::string, std::string>> m = {
      {"_rels/.rels",
       "<Relationships><Relationship Id=\"r1\" Type=\"x/officeDocument\" Target=\"/xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<x:workbook xmlns:x=\"m\" xmlns:r=\"r\"><x:sheets><x:sheet name=\"S\" sheetId=\"7\" r:id=\"s7\"/>"
                          "<x:sheet name=\"T\" sheetId=\"8\" r:id=\"s8\"/></x:sheets></x:workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"s8\" Type=\"x/worksheet\" Target=\"worksheets/other.xml\"/>"
       "<Relationship Id=\"s7\" Type=\"x/worksheet\" Target=\"../" + sheetPart + "\"/>"
       "<Relationship Id=\"ss\" Type=\"x/sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
      {sheetPart, "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + sheetData + "</sheetData></worksheet>"},
      {"xl/worksheets/other.xml", "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>wrong sheet</t></is></c></row></sheetData></worksheet>"},
  };
  // The sharedStrings relationship is always listed; its part is added only for non-empty
  // sharedStrings.
  if (!sharedStrings.empty()) m.push_back({"xl/strings.xml", "<sst " + ns + ">" + sharedStrings + "</sst>"});
  return storedZip(m);
}

}  // namespace dnt::testing
