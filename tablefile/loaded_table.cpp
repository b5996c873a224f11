#include "tablefile/loaded_table.h"

#include <algorithm>

#include "sheet/value_rules.h"

namespace dnt {

namespace {
constexpr int32_t kCheckpointEvery = 8;
}

std::shared_ptr<LoadedTable> LoadedTable::parse(FileImage image, const LoadLimits& limits,
                                                LayoutProblem& problem) {
  std::shared_ptr<LoadedTable> t(new LoadedTable());
  const uint64_t size = image.size();
  t->image_ = std::move(image);
  t->size_ = size;

  uint16_t storedFields = t->u16At(4);
  uint32_t storedRows = t->u32At(6);
  problem.storedFields = storedFields;
  problem.storedRows = static_cast<int32_t>(storedRows);
  problem.fileSize = size;
  using Kind = LayoutProblem::Kind;
  if (storedFields >= 32768) {
    problem.kind = Kind::FieldCountOutOfFormat;
    return nullptr;
  }
  if (storedRows >= 0x80000000u) {
    problem.kind = Kind::NegativeRowCount;
    return nullptr;
  }
  if (storedRows == 0x7FFFFFFFu) {
    problem.kind = Kind::RowCountTooLarge;
    return nullptr;
  }
  const int32_t F = storedFields;
  const int32_t R = static_cast<int32_t>(storedRows);
  uint64_t cells = static_cast<uint64_t>(R) * static_cast<uint64_t>(F + 1);
  uint64_t budget = std::max(limits.minCellBudget, limits.cellsPerFileByte * size);
  if (cells > budget) {
    problem.kind = Kind::TooManyCells;
    return nullptr;
  }
  t->fieldCount_ = F;
  t->rowCount_ = R;

  uint64_t pos = 10;
  t->types_.resize(F);
  t->descriptors_.resize(F);
  for (int32_t i = 0; i < F; ++i) {
    t->descriptors_[i] = pos;
    pos += 2 + t->u16At(pos);
    unsigned char type = 0;
    t->copyBytes(pos, 1, reinterpret_cast<char*>(&type));
    t->types_[i] = type;
    pos += 1;
  }
  t->recordsStart_ = pos;

  t->fixedPos_.resize(F + 1);
  t->textsBefore_.resize(F + 1);
  uint64_t fp = 4;
  for (int32_t i = 0; i < F; ++i) {
    t->fixedPos_[i] = fp;
    t->textsBefore_[i] = static_cast<int32_t>(t->textFields_.size());
    if (t->types_[i] == 1) t->textFields_.push_back(i);
    fp += fixedWidth(t->types_[i]);
  }
  t->fixedPos_[F] = fp;
  t->textsBefore_[F] = static_cast<int32_t>(t->textFields_.size());
  const uint64_t recordSize = fp;  // with every text empty
  const int32_t T = static_cast<int32_t>(t->textFields_.size());

  // Walk the records that start inside the file: text lengths decide where
  // each record ends, and a negative one is refused wherever it stands.
  int32_t walked = 0;
  if (T > 0) {
    t->checkpointsPerRow_ = (T - 1) / kCheckpointEvery;
    uint64_t estimate = std::min<uint64_t>(R, size / recordSize + 1);
    t->rowStarts_.reserve(estimate);
    t->checkpoints_.reserve(estimate * t->checkpointsPerRow_);
    // Where each text's length lies in a record whose texts are all empty.
    std::vector<uint64_t> textAt(static_cast<size_t>(T));
    for (int32_t k = 0; k < T; ++k) textAt[k] = t->fixedPos_[t->textFields_[k]];
    // Kept while the lengths are read anyway: nothing else would give a
    // bound on a column's copied size without walking it again.
    std::vector<uint16_t> shortest(static_cast<size_t>(T), R > 0 ? UINT16_MAX : 0);
    const char* bytes = t->image_.data();
    while (walked < R && pos < size) {
      uint64_t start = pos;
      t->rowStarts_.push_back(static_cast<uint32_t>(start));
      uint64_t extra = 0;  // text bytes so far in this record
      for (int32_t k = 0; k < T; ++k) {
        uint64_t at = start + textAt[k] + extra;
        if (k > 0 && k % kCheckpointEvery == 0) t->checkpoints_.push_back(static_cast<uint32_t>(at));
        // Every length but those of a record cut by the file's end is read
        // straight from the image: this loop visits each text of the file.
        int16_t len;
        if (at + 2 <= size) {
          const auto* b = reinterpret_cast<const unsigned char*>(bytes + at);
          len = static_cast<int16_t>(b[0] | b[1] << 8);
        } else {
          len = static_cast<int16_t>(t->u16At(at));
        }
        if (len < 0) {
          problem.kind = Kind::NegativeTextLength;
          problem.record = walked + 1;
          problem.field = t->textFields_[k] + 1;
          problem.offset = at;
          problem.length = len;
          return nullptr;
        }
        extra += static_cast<uint64_t>(len);
        // A text shows up to its first zero byte: only the bytes that could
        // make it the shortest are looked at, none once a column has an
        // empty text.
        uint16_t shown = static_cast<uint16_t>(len);
        const uint64_t look = std::min<uint64_t>({uint64_t{shown}, uint64_t{shortest[k]},
                                                  size > at + 2 ? size - (at + 2) : 0});
        if (look > 0)
          if (const void* z = std::memchr(bytes + at + 2, 0, look))
            shown = static_cast<uint16_t>(static_cast<const char*>(z) - (bytes + at + 2));
        shortest[k] = std::min(shortest[k], shown);
      }
      pos = start + recordSize + extra;
      ++walked;
    }
    t->shortest_.assign(static_cast<size_t>(F), 0);
    // A record the file's end cuts shows less than its lengths say.
    if (walked == R && pos <= size)
      for (int32_t k = 0; k < T; ++k) t->shortest_[static_cast<size_t>(t->textFields_[k])] = shortest[k];
  } else {
    uint64_t inside = size > pos ? (size - pos + recordSize - 1) / recordSize : 0;
    walked = static_cast<int32_t>(std::min<uint64_t>(R, inside));
    pos += static_cast<uint64_t>(walked) * recordSize;
  }
  t->storedRows_ = walked;
  t->virtualStart_ = pos;
  t->extent_ = pos + static_cast<uint64_t>(R - walked) * recordSize;
  return t;
}

uint64_t LoadedTable::rowStart(int32_t r) const {
  if (r > storedRows_) return virtualStart_ + static_cast<uint64_t>(r - storedRows_ - 1) * fixedPos_.back();
  if (textFields_.empty()) return recordsStart_ + static_cast<uint64_t>(r - 1) * fixedPos_.back();
  return rowStarts_[r - 1];
}

uint64_t LoadedTable::fieldOffset(int32_t r, int32_t i) const {
  uint64_t start = rowStart(r);
  int32_t k = textsBefore_[i];
  if (k == 0 || r > storedRows_) return start + fixedPos_[i];
  // Walk the text lengths from the nearest checkpoint up to field i.
  int32_t t = (k - 1) / kCheckpointEvery * kCheckpointEvery;
  uint64_t at = t == 0 ? start + fixedPos_[textFields_[0]]
                       : checkpoints_[static_cast<size_t>(r - 1) * checkpointsPerRow_ + t / kCheckpointEvery - 1];
  for (;; ++t) {
    uint64_t after = at + 2 + static_cast<uint16_t>(u16At(at));
    if (t + 1 == k) return after + (fixedPos_[i] - fixedPos_[textFields_[t]] - 2);
    at = after + (fixedPos_[textFields_[t + 1]] - fixedPos_[textFields_[t]] - 2);
  }
}

void LoadedTable::appendText(int32_t row, int32_t col, std::string& out) const {
  if (row == 0) {
    if (col == 1) {
      out += "_RowID";
    } else if (col >= 2 && col <= fieldCount_ + 1) {
      uint64_t at = descriptors_[col - 2];
      std::string_view name = presentBytes(at + 2, u16At(at));
      out.append(name.substr(0, name.find('\0')));
    }
    return;
  }
  if (row > rowCount_ || col < 1 || col > fieldCount_ + 1) return;
  if (col == 1) {
    appendIntegerText(out, static_cast<int32_t>(u32At(rowStart(row))));
    return;
  }
  const int32_t i = col - 2;
  const uint8_t type = types_[i];
  if (type < 1 || type > 5) return;
  uint64_t at = fieldOffset(row, i);
  if (type == 1) {
    std::string_view text = presentBytes(at + 2, u16At(at));
    out.append(text.substr(0, text.find('\0')));
  } else if (type <= 3) {
    appendIntegerText(out, static_cast<int32_t>(u32At(at)));
  } else {
    uint32_t bits = u32At(at);
    float f;
    std::memcpy(&f, &bits, 4);
    appendLoadedSingleText(out, f);
  }
}

size_t LoadedTable::memoryBytes() const {
  return size_ + rowStarts_.capacity() * 4 + checkpoints_.capacity() * 4 + fixedPos_.capacity() * 8 +
         descriptors_.capacity() * 8 + shortest_.capacity() * 2;
}

}  // namespace dnt
