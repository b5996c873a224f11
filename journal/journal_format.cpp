/*
 * Encodes and decodes journal bytes with zlib CRC-32 checks, varint integers and fixed 4-byte
 * little-endian words. The writer builds a header once with journalHeader, then adds entries with
 * appendEntry. readJournalEntry parses one entry from the front of a buffer and sorts it as Whole,
 * Short or Damaged. readJournalBytes repeats that over a whole buffer, and a piecewise reader can
 * call it directly.
 */
#include "journal/journal_format.h"

#include <zlib.h>

#include "platform/varint.h"

namespace dnt {

namespace {

constexpr std::string_view kMagic("dntjrnl\x1a", 8);
constexpr uint64_t kVersion = 1;

// A crc of 0 starts a new checksum; passing an earlier result continues it.
uint32_t crcOf(std::string_view bytes, uint32_t crc = 0) {
  return static_cast<uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

void putU32(std::string& out, uint32_t v) {
  // Least significant byte first: 0x11223344 is written as 44 33 22 11.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

uint32_t getU32(const char* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

bool readHeader(std::string_view bytes, size_t& pos, TableIdentity& id) {
  if (bytes.substr(0, kMagic.size()) != kMagic) return false;
  pos = kMagic.size();
  uint64_t version, pathBytes, size, modified;
  if (!readVarint(bytes.data(), bytes.size(), pos, version) || version != kVersion) return false;
  // Comparing with the remaining count avoids the overflow of pos + pathBytes when a damaged
  // varint is huge.
  if (!readVarint(bytes.data(), bytes.size(), pos, pathBytes) || pathBytes > bytes.size() - pos) return false;
  id.path.assign(bytes.data() + pos, pathBytes);
  pos += pathBytes;
  if (!readVarint(bytes.data(), bytes.size(), pos, size) || !readVarint(bytes.data(), bytes.size(), pos, modified))
    return false;
  // The sample hash and the header CRC need 8 more bytes.
  if (bytes.size() - pos < 8) return false;
  id.size = size;
  id.modified = static_cast<int64_t>(modified);
  id.sampleHash = getU32(bytes.data() + pos);
  pos += 4;
  if (getU32(bytes.data() + pos) != crcOf(bytes.substr(0, pos))) return false;
  pos += 4;
  return true;
}

}  // namespace

std::string journalHeader(const TableIdentity& id) {
  std::string out(kMagic);
  putVarint(out, kVersion);
  putVarint(out, id.path.size());
  out += id.path;
  putVarint(out, id.size);
  // A negative time is stored as a large unsigned varint; readHeader casts it back.
  putVarint(out, static_cast<uint64_t>(id.modified));
  putU32(out, id.sampleHash);
  putU32(out, crcOf(out));
  return out;
}

void appendEntry(std::string& out, EntryKind kind, std::string_view payload) {
  const size_t start = out.size();
  out.push_back(static_cast<char>(kind));
  putVarint(out, payload.size());
  out.append(payload);
  // The CRC covers this entry's kind, length and payload, from start, not what out held before.
  putU32(out, crcOf(std::string_view(out).substr(start)));
}

std::string keysSpentPayload(const std::vector<RecordIndex>& origins) {
  std::string out;
  putVarint(out, origins.size());
  for (const RecordIndex o : origins) putVarint(out, static_cast<uint32_t>(o));
  return out;
}

bool readKeysSpent(std::string_view payload, std::vector<RecordIndex>& origins) {
  size_t pos = 0;
  uint64_t n;
  // Each varint takes at least one byte, so a count above the payload size cannot be real;
  // rejecting it also keeps a damaged count from forcing a huge resize.
  if (!readVarint(payload.data(), payload.size(), pos, n) || n > payload.size()) return false;
  origins.resize(static_cast<size_t>(n));
  for (RecordIndex& o : origins) {
    uint64_t v;
    if (!readVarint(payload.data(), payload.size(), pos, v) || v > INT32_MAX) return false;
    o = static_cast<RecordIndex>(v);
  }
  // Bytes left over after the last origin make the payload invalid.
  return pos == payload.size();
}

size_t readJournalHeader(std::string_view bytes, TableIdentity& identity) {
  size_t pos = 0;
  return readHeader(bytes, pos, identity) ? pos : 0;
}

EntryAt readJournalEntry(std::string_view bytes) {
  EntryAt at;
  size_t pos = 0;
  if (bytes.empty()) return at;
  const uint8_t kind = static_cast<uint8_t>(bytes[pos++]);
  uint64_t n;
  if (!readVarint(bytes.data(), bytes.size(), pos, n)) {
    // A length cut short, or one no writer makes.
    if (pos < bytes.size()) at.is = EntryAt::Is::Damaged;
    return at;
  }
  // The entry needs n payload bytes plus the 4-byte CRC; the check is written as subtractions so
  // it cannot wrap.
  if (n > bytes.size() - pos || bytes.size() - pos - n < 4) {
    // Past what any file holds: the reader's pieces never reach it.
    at.length = n > UINT64_MAX - pos - 4 ? UINT64_MAX : pos + n + 4;
    return at;
  }
  const std::string_view payload = bytes.substr(pos, n);
  pos += n;
  // The kind range matches EntryKind's values 1 to 5.
  if (getU32(bytes.data() + pos) != crcOf(bytes.substr(0, pos)) || kind < 1 || kind > 5) {
    at.is = EntryAt::Is::Damaged;
    return at;
  }
  at.is = EntryAt::Is::Whole;
  // The payload views bytes and is valid only while the caller's buffer lives.
  at.entry = {static_cast<EntryKind>(kind), payload};
  at.length = pos + 4;
  return at;
}

JournalReading readJournalBytes(std::string_view bytes) {
  JournalReading r;
  size_t pos = readJournalHeader(bytes, r.identity);
  // Without a header, end stays NoHeader and no entry is read.
  if (pos == 0) return r;
  r.headerBytes = r.wholeBytes = pos;
  r.end = JournalReading::End::Whole;
  while (pos < bytes.size()) {
    const EntryAt at = readJournalEntry(bytes.substr(pos));
    if (at.is != EntryAt::Is::Whole) {
      r.end = at.is == EntryAt::Is::Short ? JournalReading::End::Truncated : JournalReading::End::Damaged;
      return r;
    }
    r.entries.push_back(at.entry);
    pos += at.length;
    r.wholeBytes = pos;
  }
  return r;
}

}  // namespace dnt
