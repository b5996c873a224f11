// Faults the fuzz targets found, kept as tests of their own. The inputs that
// found them are under tests/data/fuzz/<target>/ and are run again by every
// fuzz smoke run (tests/fuzz_smoke.sh).
#include <gtest/gtest.h>

#include <string>

#include "exchange/zip_reader.h"
#include "exchange/zip_writer.h"
#include "platform/atomic_file.h"
#include "platform/ini.h"
#include "table/edit_bytes.h"
#include "tests/platform_test_support.h"

namespace dnt {
namespace {

using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::writeFile;

// fuzz_ini, tests/data/fuzz/ini/key-starting-with-bracket: the key
// "[unted\" " was written as the line "[unted\" =", which reads back as
// neither a key nor a section, so the value was lost while the write
// reported success. Keys that a read would take for a comment or a section
// are refused like keys holding '='.
TEST(FuzzRegression, IniKeysThatWouldReadAsCommentOrSectionAreRefused) {
  TempDir dir;
  const std::string path = dir / "Config.ini";
  const std::string text = "[s]\nk=v\n";
  for (const std::string key : {"[unted\" ", ";k", "  ;k", "[k]", "\t[k"}) {
    writeFile(path, text);
    std::string error;
    EXPECT_FALSE(writeProfileString(path, "s", key, "value", &error)) << key;
    EXPECT_FALSE(error.empty()) << key;
    EXPECT_EQ(readFile(path), text) << key;
  }
  // Such bytes later in the key are harmless, and read back.
  for (const std::string key : {"k;", "k[1]", "a ; b"}) {
    writeFile(path, text);
    ASSERT_TRUE(writeProfileString(path, "s", key, "value")) << key;
    EXPECT_EQ(readProfileString(path, "s", key, "default"), "value") << key;
    EXPECT_EQ(readProfileString(path, "s", "k", "default"), "v") << key;
  }
}

// fuzz_xlsx_import, tests/data/fuzz/xlsx_import/copy-cut-by-a-piece: a
// deflated member read in small pieces was refused as incomplete when all
// its compressed bytes had been handed to zlib while zlib still held output
// (the rest of a long copy that a full piece had cut): read whole it was
// fine. Read in pieces of any size, a member gives the same bytes; only one
// whose compressed data is really cut short is incomplete.
TEST(FuzzRegression, DeflatedMembersReadTheSameInPiecesOfAnySize) {
  auto readAll = [](ByteSource& s, size_t piece) {
    std::string out, buf(piece, '\0');
    for (size_t n; (n = s.read(buf.data(), buf.size())) > 0;) out.append(buf.data(), n);
    return out;
  };
  TempDir dir;
  // Runs of a byte deflate to one long copy, which a piece may cut.
  const std::string members[] = {"<sst><si><t>HP</" + std::string(90, '\xFF') + "t></si><si>", std::string(1000, 'x'),
                                 "_RowID,\xE5\x90\x8D\n1,2\n"};
  for (int level : {1, 9}) {
    {
      AtomicFile f(dir.file("m.zip"));
      ZipWriter z(f, level);
      for (size_t i = 0; i < std::size(members); ++i) {
        z.begin("m" + std::to_string(i));
        z.write(members[i]);
      }
      ASSERT_TRUE(z.finish());
      ASSERT_TRUE(f.commit());
    }
    ZipReader zip(dir.file("m.zip"));
    ASSERT_TRUE(zip.ok()) << zip.error();
    for (size_t i = 0; i < std::size(members); ++i) {
      for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(16), members[i].size(), members[i].size() + 1}) {
        SCOPED_TRACE("level " + std::to_string(level) + ", member " + std::to_string(i) + " in pieces of " +
                     std::to_string(piece));
        auto s = zip.open(zip.members()[i]);
        EXPECT_EQ(readAll(*s, piece), members[i]);
        EXPECT_EQ(s->failure(), "");
      }
      std::string why;
      EXPECT_EQ(zip.readWhole(zip.members()[i], 1 << 20, why), members[i]) << why;
    }
  }
  // The first member's compressed data cut short (the directory's
  // compressed size, offset 20 of its entry): incomplete, in any pieces.
  std::string bytes = dnt_test::readFile(dir / "m.zip");
  const size_t entry = bytes.find(std::string("PK\x01\x02", 4));
  ASSERT_NE(entry, std::string::npos);
  bytes[entry + 20] = 5;
  bytes[entry + 21] = bytes[entry + 22] = bytes[entry + 23] = 0;
  ZipReader cut(dir.write("cut.zip", bytes));
  ASSERT_TRUE(cut.ok()) << cut.error();
  for (size_t piece : {size_t(1), size_t(1000)}) {
    auto s = cut.open(cut.members()[0]);
    readAll(*s, piece);
    EXPECT_NE(s->failure().find("不完整"), std::string::npos) << s->failure();
  }
}

// fuzz_journal, tests/data/fuzz/journal/cell-written-twice: a journal entry
// whose edit wrote one cell twice applied, but undoing it left the first
// text instead of what the cell held before. The edit reader refuses a
// column that names a record twice, as no producer makes one.
TEST(FuzzRegression, AnEditFromAJournalWritesEachCellOnce) {
  for (const bool twice : {false, true}) {
    Edit e(EditLabel{EditKind::Paste, 2});
    e.cells.add(3, RecordKey{2}, "a");
    e.cells.add(3, RecordKey{twice ? 2u : 5u}, "b");
    e.cells.add(4, RecordKey{2}, "c");  // the same record in another column is fine
    std::string bytes;
    appendEditBytes(e, bytes);
    Edit back;
    EXPECT_EQ(readEditBytes(bytes, back), !twice);
  }
}

}  // namespace
}  // namespace dnt
