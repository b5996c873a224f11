/*
 * Reads a zip archive from a file on disk. The constructor finds the end record in the file's tail
 * and follows it, or its zip64 counterpart, to the central directory, then parses the entries into
 * members_; the first fault stops it with a reason in error_. open() builds a MemberStream that
 * checks the member's local header and hands out its bytes as stored or inflated with zlib,
 * keeping a running CRC and byte count that are checked against the directory when the data end.
 * Every stream shares the one FileReader through readAt(), which seeks before each read, and a
 * generation counter bumped by each open() makes an earlier stream fail instead of reading on.
 */
#include "exchange/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace dnt {

namespace {

constexpr size_t kInPiece = size_t(256) << 10;
constexpr uint32_t k32 = 0xFFFFFFFFu;

// Zip fields are little-endian: the bytes 0x34 0x12 read as 0x1234, whatever the host's byte
// order.
uint16_t u16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}
uint32_t u32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
uint64_t u64(const char* p) { return uint64_t(u32(p)) | uint64_t(u32(p + 4)) << 32; }

// Used only by find() as its second pass; only A to Z are folded, so the other bytes of a UTF-8
// name must match exactly.
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

const char kNotZip[] = "这不是 xlsx 文件（不是 zip 压缩包，或者已经损坏）。";

}  // namespace

ZipReader::ZipReader(const std::string& fsPath) : file_(fsPath) {
  if (!file_.ok()) {
    fail("无法打开文件：" + file_.error());
    return;
  }
  size_ = file_.size();
  readDirectory();
}

ZipReader::~ZipReader() = default;

// Fills all n bytes or returns false. The range is checked against size_ first, as n > size_ -
// offset, so a huge offset or length taken from the archive cannot overflow. A read that returns
// zero bytes before n is a failure.
bool ZipReader::readAt(uint64_t offset, char* buf, size_t n) {
  if (offset > size_ || n > size_ - offset || !file_.seek(offset)) return false;
  size_t got = 0;
  while (got < n) {
    const size_t k = file_.read(buf + got, n - got);
    if (k == 0) return false;
    got += k;
  }
  return true;
}

void ZipReader::readDirectory() {
  // The end record sits in the last 22 bytes, before a comment of at most
  // 65,535 bytes.
  const uint64_t tail = std::min<uint64_t>(size_, 22 + 65535);
  // A file shorter than the fixed 22-byte end record cannot hold one.
  if (tail < 22) return fail(kNotZip);
  std::string end(static_cast<size_t>(tail), '\0');
  if (!readAt(size_ - tail, end.data(), end.size())) return fail("读取文件失败：" + file_.error());
  size_t at = std::string::npos;
  // Scans backward from the last place a whole 22-byte record fits, so the signature nearest the
  // end wins; for a 100-byte file, i starts at 78.
  for (size_t i = end.size() - 22 + 1; i-- > 0;)
    if (u32(end.data() + i) == 0x06054b50) {
      at = i;
      break;
    }
  if (at == std::string::npos) return fail(kNotZip);
  const char* e = end.data() + at;
  // eocd is the record's offset in the whole file; the directory and the zip64 locator are checked
  // against it.
  const uint64_t eocd = size_ - tail + at;
  uint64_t count = u16(e + 10), cdSize = u32(e + 12), cdStart = u32(e + 16);
  // Nonzero disk numbers mean an archive split over several disks.
  if (u16(e + 4) != 0 || u16(e + 6) != 0) return fail("这个 zip 压缩包分成了几个文件，无法读取。");
  // A value at its maximum means the real one is in the zip64 end record.
  if (count == 0xFFFF || cdSize == k32 || cdStart == k32) {
    // zip64: a locator right before the end record points at the real one.
    char loc[20], rec[56];
    // The locator is the 20 bytes just before the end record; its 8 bytes at offset 8 give where
    // the zip64 record starts, and that record must carry its own signature.
    if (eocd < 20 || !readAt(eocd - 20, loc, 20) || u32(loc) != 0x07064b50 || !readAt(u64(loc + 8), rec, 56) ||
        u32(rec) != 0x06064b50)
      return fail(kNotZip);
    count = u64(rec + 32);
    cdSize = u64(rec + 40);
    cdStart = u64(rec + 48);
  }
  // The directory must end at or before the end record; the subtraction keeps a forged cdStart
  // from wrapping around.
  if (cdStart > eocd || cdSize > eocd - cdStart) return fail(kNotZip);
  if (cdSize > kMaxDirectoryBytes || count > kMaxMembers)
    return fail("这个 zip 压缩包的目录太大（" + std::to_string(count) + " 个文件），不像是 xlsx 文件。");
  // With the limits checked, this allocation is at most kMaxDirectoryBytes, and the reserve below
  // is at most kMaxMembers entries.
  std::string cd(static_cast<size_t>(cdSize), '\0');
  if (!readAt(cdStart, cd.data(), cd.size())) return fail("读取文件失败：" + file_.error());
  size_t p = 0;
  members_.reserve(static_cast<size_t>(count));
  for (uint64_t k = 0; k < count; ++k) {
    // Each entry is 46 fixed bytes followed by its name, extra field and comment. count comes from
    // the end record, so a directory with fewer entries than announced fails here.
    if (p + 46 > cd.size() || u32(cd.data() + p) != 0x02014b50) return fail(kNotZip);
    const char* h = cd.data() + p;
    Member m;
    const uint16_t flags = u16(h + 8);
    m.method = u16(h + 10);
    m.crc = u32(h + 16);
    m.compressed = u32(h + 20);
    m.size = u32(h + 24);
    const size_t nameLen = u16(h + 28), extraLen = u16(h + 30), commentLen = u16(h + 32);
    m.offset = u32(h + 42);
    // The variable parts must fit in the directory before the name is copied.
    if (p + 46 + nameLen + extraLen + commentLen > cd.size()) return fail(kNotZip);
    m.name.assign(h + 46, nameLen);
    // zip64 sizes and offset, in this order, for each field that overflowed.
    for (size_t x = 46 + nameLen; x + 4 <= 46 + nameLen + extraLen;) {
      const uint16_t id = u16(h + x), len = u16(h + x + 2);
      // A block that runs past the extra field stops the scan, and blocks read before it still
      // count.
      if (x + 4 + len > 46 + nameLen + extraLen) break;
      if (id == 1) {
        size_t v = x + 4;
        // take() reads a field only when the directory held 0xFFFFFFFF in it, consuming 8 bytes
        // for each such field; a block too short for one leaves that field at 0xFFFFFFFF.
        auto take = [&](uint64_t& field) {
          if (field != k32) return;
          if (v + 8 <= x + 4 + len) field = u64(h + v);
          v += 8;
        };
        take(m.size);
        take(m.compressed);
        take(m.offset);
      }
      x += 4 + len;
    }
    if (flags & 1) m.method = 0xFFFF;  // encrypted: refused when opened
    members_.push_back(std::move(m));
    p += 46 + nameLen + extraLen + commentLen;
  }
}

// Tries an exact match first, then an ASCII case-insensitive one, each in directory order, so an
// exact name wins over an earlier name that differs only in case.
const ZipReader::Member* ZipReader::find(std::string_view name) const {
  for (const Member& m : members_)
    if (m.name == name) return &m;
  for (const Member& m : members_)
    if (sameIgnoringAsciiCase(m.name, name)) return &m;
  return nullptr;
}

class ZipReader::MemberStream final : public ByteSource {
 public:
  // The constructor bumps the archive's counter and keeps the new value; only the stream opened
  // last still matches it.
  MemberStream(ZipReader& zip, const Member& m) : zip_(zip), m_(m), generation_(++zip.generation_) { start(); }
  ~MemberStream() override {
    if (ready_) inflateEnd(&z_);
  }

  size_t read(char* buf, size_t n) override {
    // After a failure or the end, each further read returns 0; failure() tells the two apart.
    if (!error_.empty() || done_ || n == 0) return 0;
    if (zip_.generation_ != generation_) {
      fail("在读取另一个文件时被打断。");
      return 0;
    }
    const size_t got = m_.method == 0 ? readStored(buf, n) : readDeflated(buf, n);
    if (!error_.empty()) return 0;
    // The CRC and count run over the bytes as handed out, and they are compared with the directory
    // only in the call that sets done_.
    crc_ = static_cast<uint32_t>(crc32_z(crc_, reinterpret_cast<const Bytef*>(buf), got));
    made_ += got;
    if (done_ && (made_ != m_.size || crc_ != m_.crc)) {
      fail(made_ != m_.size ? "解压后的大小与目录中记录的不同，压缩包已经损坏。" : "的校验和不对，压缩包已经损坏。");
      return 0;
    }
    return got;
  }
  std::string failure() const override { return error_; }
  uint64_t size() const override { return m_.size; }

 private:
  void start() {
    const Member& m = m_;
    ZipReader& zip = zip_;
    char h[30];
    if (m.method == 0xFFFF) return fail("的内容是加密的，无法读取。");
    if (m.method != 0 && m.method != 8) return fail("使用了不支持的压缩方法（" + std::to_string(m.method) + "）。");
    if (!zip.readAt(m.offset, h, 30) || u32(h) != 0x04034b50) return fail("的位置不对，压缩包已经损坏。");
    // The data start after the 30-byte local header and its own name and extra lengths. These may
    // differ from the directory's, so they are read here.
    at_ = m.offset + 30 + u16(h + 26) + u16(h + 28);
    // The compressed bytes must lie wholly inside the file.
    if (at_ > zip.size_ || m.compressed > zip.size_ - at_) return fail("超出了文件的末尾，压缩包不完整或已经损坏。");
    left_ = m.compressed;
    if (m.method == 8) {
      // Negative window bits select raw deflate, which zip stores without a zlib header. ready_
      // records that inflateEnd is owed in the destructor. The +1 keeps the buffer at least one
      // byte long for a member of zero compressed bytes.
      if (inflateInit2(&z_, -MAX_WBITS) != Z_OK) return fail("无法解压。");
      ready_ = true;
      // A small member gets a small buffer.
      in_.resize(static_cast<size_t>(std::min<uint64_t>(kInPiece, m.compressed + 1)));
    }
  }
  void fail(std::string why) {
    if (error_.empty()) error_ = "压缩包中的“" + m_.name + "”" + why;
  }
  size_t readStored(char* buf, size_t n) {
    // Stored data are copied straight from the file, at most left_ bytes. The call that takes the
    // last byte sets done_, so an empty member ends on its first read.
    const size_t take = static_cast<size_t>(std::min<uint64_t>(n, left_));
    if (take > 0 && !zip_.readAt(at_, buf, take)) {
      fail("读取失败。");
      return 0;
    }
    at_ += take;
    left_ -= take;
    if (left_ == 0) done_ = true;
    return take;
  }
  size_t readDeflated(char* buf, size_t n) {
    // Never more than the directory announced, plus one byte to notice a
    // member that inflates past it.
    const uint64_t room = m_.size - std::min(m_.size, made_) + 1;
    z_.next_out = reinterpret_cast<Bytef*>(buf);
    // avail_out is a 32-bit uInt, so one call asks for at most 1 GiB.
    z_.avail_out = static_cast<uInt>(std::min<uint64_t>({n, room, uint64_t(1) << 30}));
    const uInt want = z_.avail_out;
    // Loops until inflate produces at least one byte or the stream ends, so a return of 0 means
    // only the end or a failure.
    while (z_.avail_out == want) {
      // Input is refilled only once zlib has used all of the previous piece.
      if (z_.avail_in == 0 && left_ > 0) {
        const size_t take = static_cast<size_t>(std::min<uint64_t>(in_.size(), left_));
        if (!zip_.readAt(at_, in_.data(), take)) {
          fail("读取失败。");
          return 0;
        }
        at_ += take;
        left_ -= take;
        z_.next_in = reinterpret_cast<Bytef*>(in_.data());
        z_.avail_in = static_cast<uInt>(take);
      }
      // With all the input taken, zlib may still hold output (the rest of a
      // copy that a full buffer cut, the stream's end): only when it can
      // give nothing more is the data incomplete.
      const int rc = inflate(&z_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        done_ = true;
        break;
      }
      // Otherwise Z_BUF_ERROR only means no progress this round. With no input held and none left
      // in the file, the data are cut short.
      if (rc == Z_BUF_ERROR && z_.avail_in == 0 && left_ == 0) {
        fail("的压缩数据不完整，压缩包已经损坏。");
        return 0;
      }
      if (rc != Z_OK) {
        fail("的压缩数据已经损坏，无法解压。");
        return 0;
      }
    }
    const size_t got = want - z_.avail_out;
    // With size 100 and made_ 100, room is 1; if inflate still yields a byte, got is 1 and this
    // fails rather than hand the byte out.
    if (made_ + got > m_.size) {
      fail("解压后比目录中记录的大小（" + std::to_string(m_.size) + " 字节）更大，压缩包已经损坏，或者是恶意构造的。");
      return 0;
    }
    return got;
  }

  ZipReader& zip_;
  Member m_;
  uint64_t generation_;
  uint64_t at_ = 0, left_ = 0, made_ = 0;
  uint32_t crc_ = 0;
  z_stream z_{};
  bool ready_ = false, done_ = false;
  std::string in_, error_;
};

// The stream keeps a reference to this ZipReader and reads through it, so it must not outlive it.
std::unique_ptr<ByteSource> ZipReader::open(const Member& m) { return std::make_unique<MemberStream>(*this, m); }

std::optional<std::string> ZipReader::readWhole(const Member& m, uint64_t maxBytes, std::string& reason) {
  // This is checked from the directory before anything is read, and the stream's size check keeps
  // the data from growing past it.
  if (m.size > maxBytes) {
    reason = "压缩包中的“" + m.name + "”太大（" + std::to_string(m.size) + " 字节）。";
    return std::nullopt;
  }
  std::unique_ptr<ByteSource> s = open(m);
  std::string out(static_cast<size_t>(m.size), '\0');
  size_t got = 0;
  for (;;) {
    // One byte of room past the end, to see the stream end.
    char extra;
    // Once the string is full, reads go to a one-byte scratch. For deflate, the stream end may
    // need one more call, and that call sets done_ and runs the size and checksum checks.
    const size_t k = got < out.size() ? s->read(out.data() + got, out.size() - got) : s->read(&extra, 1);
    if (k == 0) break;
    got += k;
  }
  // A stream failure is reported before a short result, so the reason names what was wrong with
  // the data.
  if (!s->failure().empty()) {
    reason = s->failure();
    return std::nullopt;
  }
  if (got != out.size()) {
    reason = "压缩包中的“" + m.name + "”不完整，压缩包已经损坏。";
    return std::nullopt;
  }
  return out;
}

}  // namespace dnt
