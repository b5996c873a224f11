/*
 * Writes a zip archive strictly forward through the AtomicFile, and put() counts every byte so
 * that written_ is always the next offset. begin() writes a local header with zero CRC and sizes
 * and starts a raw deflate stream. write() gathers input into pieces of kPiece bytes, which
 * deflatePiece() checksums, counts and deflates straight to the file, and end() finishes the
 * stream and writes a data descriptor. finish() writes the central directory from the collected
 * Member records, adding zip64 records when a count, size or offset reaches its limit. After a
 * deflate failure, sizes and checksums are still counted but nothing more is deflated, and
 * finish() returns false.
 */
#include "exchange/zip_writer.h"

#include <zlib.h>

#include <algorithm>

#include "platform/atomic_file.h"

namespace dnt {

namespace {

constexpr size_t kPiece = size_t(1) << 20;
constexpr uint16_t kDosTime = 0, kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01 00:00
constexpr uint32_t k32 = 0xFFFFFFFFu;

void le16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void le32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void le64(std::string& s, uint64_t v) {
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

struct ZipWriter::Stream {
  z_stream s{};
  bool ready = false;
  ~Stream() {
    if (ready) deflateEnd(&s);
  }
};

// Levels outside 1 to 9 are clamped, so level 0 (stored) is never used.
ZipWriter::ZipWriter(AtomicFile& out, int level) : out_(out), level_(std::clamp(level, 1, 9)) {}

ZipWriter::~ZipWriter() = default;

void ZipWriter::put(std::string_view bytes) {
  out_.write(bytes);
  written_ += bytes.size();
}

// Calls end() first, so the previous member's descriptor comes before this header. offset is
// written_ as it stands, where this header starts.
void ZipWriter::begin(std::string_view name) {
  end();
  members_.push_back({std::string(name), 0, 0, 0, written_});
  std::string h;
  le32(h, 0x04034b50);
  le16(h, 20);       // version needed: 2.0, deflate
  le16(h, 1 << 3);   // sizes and checksum follow the data
  le16(h, 8);        // deflated
  le16(h, kDosTime);
  le16(h, kDosDate);
  // The CRC and both sizes stay 0 here, as the flag above allows; only the descriptor and the
  // directory carry them.
  le32(h, 0);
  le32(h, 0);
  le32(h, 0);
  le16(h, static_cast<uint16_t>(name.size()));
  le16(h, 0);
  h.append(name);
  put(h);
  z_ = std::make_unique<Stream>();
  // Raw deflate: the zip format has no zlib header.
  if (deflateInit2(&z_->s, level_, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    failed_ = true;
  else
    z_->ready = true;
  open_ = true;
}

void ZipWriter::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // in_ never holds more than kPiece. A 2.5 MiB write deflates two full pieces and leaves 0.5
    // MiB in in_ for the next write or end().
    const size_t take = std::min(bytes.size(), kPiece - in_.size());
    in_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (in_.size() == kPiece) deflatePiece(false);
  }
}

void ZipWriter::deflatePiece(bool last) {
  Member& m = members_.back();
  // The CRC and size are counted before the failure check, so a failed member still gets a
  // consistent descriptor.
  m.crc = static_cast<uint32_t>(crc32_z(m.crc, reinterpret_cast<const Bytef*>(in_.data()), in_.size()));
  m.size += in_.size();
  if (failed_ || !z_->ready) {
    in_.clear();
    return;
  }
  z_stream& s = z_->s;
  s.next_in = reinterpret_cast<Bytef*>(in_.data());
  s.avail_in = static_cast<uInt>(in_.size());
  // Room for what this piece may deflate to (a small archive stays small);
  // the loop below takes more rounds when it is not enough.
  outBuf_.resize(std::max(outBuf_.size(), std::min<size_t>(kPiece, deflateBound(&s, static_cast<uLong>(in_.size())))));
  for (;;) {
    s.next_out = reinterpret_cast<Bytef*>(outBuf_.data());
    s.avail_out = static_cast<uInt>(outBuf_.size());
    // Z_FINISH on the last piece flushes all that deflate holds; otherwise output may stay inside
    // zlib until later pieces.
    const int rc = deflate(&s, last ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_ERROR) {
      failed_ = true;
      break;
    }
    const size_t made = outBuf_.size() - s.avail_out;
    m.compressed += made;
    put(std::string_view(outBuf_.data(), made));
    // A middle piece is done once all its input is taken and the buffer was not filled, so nothing
    // is left waiting. The last piece needs Z_STREAM_END, which may take several rounds of a full
    // buffer.
    if (last ? rc == Z_STREAM_END : (s.avail_in == 0 && s.avail_out != 0)) break;
  }
  in_.clear();
}

void ZipWriter::end() {
  if (!open_) return;
  // This runs even when in_ is empty, because the Z_FINISH call still has to write the end of the
  // deflate stream.
  deflatePiece(true);
  z_.reset();
  open_ = false;
  const Member& m = members_.back();
  std::string d;
  le32(d, 0x08074b50);
  le32(d, m.crc);
  // The descriptor switches to 8-byte sizes when either size reaches 0xFFFFFFFF.
  if (m.compressed >= k32 || m.size >= k32) {
    le64(d, m.compressed);
    le64(d, m.size);
  } else {
    le32(d, static_cast<uint32_t>(m.compressed));
    le32(d, static_cast<uint32_t>(m.size));
  }
  put(d);
}

bool ZipWriter::finish() {
  end();
  const uint64_t cdStart = written_;
  std::string cd;
  for (const Member& m : members_) {
    // The zip64 extra field holds 8-byte values only for the fields at their limit, in the order
    // size, compressed, offset, the same order the reader takes them in.
    const bool big = m.compressed >= k32 || m.size >= k32 || m.offset >= k32;
    std::string extra;
    if (big) {
      le16(extra, 1);
      std::string v;
      if (m.size >= k32) le64(v, m.size);
      if (m.compressed >= k32) le64(v, m.compressed);
      if (m.offset >= k32) le64(v, m.offset);
      le16(extra, static_cast<uint16_t>(v.size()));
      extra += v;
    }
    le32(cd, 0x02014b50);
    // 45 is the version that has zip64; 20 covers deflate.
    le16(cd, big ? 45 : 20);  // made by
    le16(cd, big ? 45 : 20);  // needed
    le16(cd, 1 << 3);
    le16(cd, 8);
    le16(cd, kDosTime);
    le16(cd, kDosDate);
    le32(cd, m.crc);
    le32(cd, m.compressed >= k32 ? k32 : static_cast<uint32_t>(m.compressed));
    le32(cd, m.size >= k32 ? k32 : static_cast<uint32_t>(m.size));
    le16(cd, static_cast<uint16_t>(m.name.size()));
    le16(cd, static_cast<uint16_t>(extra.size()));
    le16(cd, 0);  // comment
    le16(cd, 0);  // disk
    le16(cd, 0);  // internal attributes
    le32(cd, 0);  // external attributes
    le32(cd, m.offset >= k32 ? k32 : static_cast<uint32_t>(m.offset));
    cd += m.name;
    cd += extra;
  }
  put(cd);
  const uint64_t cdSize = cd.size(), cdEnd = written_;
  // A count of 0xFFFF already needs zip64, because the end record writes that value as its marker.
  const bool zip64 = cdStart >= k32 || cdSize >= k32 || members_.size() >= 0xFFFF ||
                     std::any_of(members_.begin(), members_.end(), [](const Member& m) {
                       return m.compressed >= k32 || m.size >= k32 || m.offset >= k32;
                     });
  std::string e;
  if (zip64) {
    le32(e, 0x06064b50);
    // The record's size leaves out its first 12 bytes: 56 bytes are written, minus the signature
    // and this field, gives 44.
    le64(e, 44);
    le16(e, 45);
    le16(e, 45);
    le32(e, 0);
    le32(e, 0);
    le64(e, members_.size());
    le64(e, members_.size());
    le64(e, cdSize);
    le64(e, cdStart);
    // The locator gives disk 0, cdEnd as the place the zip64 record began, and one disk in all.
    le32(e, 0x07064b50);  // the locator of the record above
    le32(e, 0);
    le64(e, cdEnd);
    le32(e, 1);
  }
  le32(e, 0x06054b50);
  le16(e, 0);
  le16(e, 0);
  const uint16_t n = members_.size() >= 0xFFFF ? 0xFFFF : static_cast<uint16_t>(members_.size());
  le16(e, n);
  le16(e, n);
  le32(e, cdSize >= k32 ? k32 : static_cast<uint32_t>(cdSize));
  le32(e, cdStart >= k32 ? k32 : static_cast<uint32_t>(cdStart));
  le16(e, 0);
  put(e);
  // Only deflate failures count here; the AtomicFile reports its own write errors.
  return !failed_;
}

}  // namespace dnt
