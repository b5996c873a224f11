// The CSV reader and writer: RFC 4180 records whatever the pieces the input
// arrives in, line numbers that name the right line, and fields that come back
// from the writer exactly as they went in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/csv_reader.h"
#include "exchange/csv_writer.h"

namespace dnt {
namespace {

using Records = std::vector<std::vector<std::string>>;

// Everything one pass of the reader leaves behind: each record's fields, the line number the
// reader gave for it, whether it stopped with Failed rather than End, its error text, and the byte
// order mark it noted.
struct Read {
  Records records;
  std::vector<uint64_t> lines;
  bool failed = false;
  std::string error;
  CsvReader::Bom bom = CsvReader::Bom::None;
};

// Drives a CsvReader over the bytes until next() returns something other than Record. piece sets
// how many bytes the reader takes at a time, so a record, a quote pair or a CRLF can be split
// across reads. maxFields defaults to SIZE_MAX, so every field is kept.
Read readAll(std::string_view bytes, size_t piece = CsvReader::kDefaultPiece, size_t maxFields = SIZE_MAX) {
  MemorySource src(bytes);
  CsvReader reader(src, maxFields, piece);
  Read out;
  CsvReader::Step s;
  while ((s = reader.next()) == CsvReader::Step::Record) {
    std::vector<std::string> fields;
    // The fields are copied out while this record is still the current one, before the next call
    // to next().
    for (size_t i = 0; i < reader.size(); ++i) fields.emplace_back(reader.field(i));
    out.records.push_back(fields);
    out.lines.push_back(reader.line());
  }
  // A failure ends the loop like End does. The records read before it stay in out.records, which
  // the broken-quoting test compares.
  out.failed = s == CsvReader::Step::Failed;
  // error and bom are taken after the loop, so they are set even when no record was read, as with
  // a byte order mark alone.
  out.error = reader.error();
  out.bom = reader.bom();
  return out;
}

TEST(CsvReader, ReadsRecordsWhateverThePieces) {
  struct Case {
    const char* what;
    std::string in;
    Records want;
    std::vector<uint64_t> lines;
  } cases[] = {
      {"CRLF", "a,b,c\r\n1,2,3\r\n", {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
      {"LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"lone CR", "a\rb\r", {{"a"}, {"b"}}, {1, 2}},
      {"last line without a line break", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"quotes, commas, doubled quotes and CRLF inside",
       "\"a,b\",\"say \"\"hi\"\"\",\"x\r\ny\"\r\nz\r\n",
       {{"a,b", "say \"hi\"", "x\r\ny"}, {"z"}},
       {1, 3}},
      {"a line break right before the closing quote", "\"a\r\n\",b\r\n\"c\r\"\r\nd", {{"a\r\n", "b"}, {"c\r"}, {"d"}}, {1, 3, 5}},
      {"empty fields", ",,\r\n\"\",x,\r\n", {{"", "", ""}, {"", "x", ""}}, {1, 2}},
      {"a comma at the very end", "a,", {{"a", ""}}, {1}},
      {"blank lines are skipped", "a\r\n\r\n\nb\r\n\r\n", {{"a"}, {"b"}}, {1, 4}},
      {"a quote inside an unquoted field is a character", "5\" screen,x\"y\r\n", {{"5\" screen", "x\"y"}}, {1}},
      {"blanks are kept", " a , \" b \" \r\n", {{" a ", " \" b \" "}}, {1}},
      {"UTF-8 byte order mark", "\xEF\xBB\xBF_RowID,x\r\n", {{"_RowID", "x"}}, {1}},
      {"a byte order mark alone", "\xEF\xBB\xBF", {}, {}},
      {"empty", "", {}, {}},
      {"bytes of any value", std::string("\xC1\xFA,\x81\0\xFF", 6), {{"\xC1\xFA", std::string("\x81\0\xFF", 3)}}, {1}},
  };
  for (const Case& c : cases) {
    // A piece of 1 puts a read boundary between every two bytes, inside each CRLF, doubled quote
    // and mark. The other sizes move the boundary elsewhere. The records and lines must come out
    // the same for every size.
    for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(5), size_t(64), CsvReader::kDefaultPiece}) {
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
      const Read r = readAll(c.in, piece);
      EXPECT_FALSE(r.failed) << r.error;
      EXPECT_EQ(r.records, c.want);
      EXPECT_EQ(r.lines, c.lines);
    }
  }
}

// Each input breaks the quoting rules. The reader must fail, keep only the records before the
// fault, and name the place in its error. In the second case the LF inside the quotes moves the
// stray "z" to the line after the one the record starts on.
TEST(CsvReader, RefusesBrokenQuotingNamingTheLine) {
  struct Case {
    std::string in;
    Records before;  // the records read before the fault
    std::string names;
  } cases[] = {
      {"a\r\n\"open,b\r\nc\r\n", {{"a"}}, "第 2 行"},
      {"h\r\n\"x\ny\"z,1\r\n", {{"h"}}, "第 3 行第 1 个字段"},
      {"h\r\na,\"b\"\"c\" d\r\n", {{"h"}}, "第 2 行第 2 个字段"},
  };
  for (const Case& c : cases) {
    for (size_t piece : {size_t(1), size_t(4), CsvReader::kDefaultPiece}) {
      SCOPED_TRACE(c.in + ", pieces of " + std::to_string(piece));
      const Read r = readAll(c.in, piece);
      EXPECT_TRUE(r.failed);
      EXPECT_EQ(r.records, c.before);
      EXPECT_NE(r.error.find(c.names), std::string::npos) << r.error;
    }
  }
}

TEST(CsvReader, NotesAUtf16ByteOrderMark) {
  EXPECT_EQ(readAll("\xFF\xFE_\0R\0").bom, CsvReader::Bom::Utf16Le);
  EXPECT_EQ(readAll("\xFE\xFF\0_\0R", 1).bom, CsvReader::Bom::Utf16Be);
  EXPECT_EQ(readAll("\xEF\xBB\xBF", 1).bom, CsvReader::Bom::Utf8);
  // Two of the three UTF-8 mark bytes are not a mark, so bom stays None.
  EXPECT_EQ(readAll("\xEF\xBB", 1).bom, CsvReader::Bom::None);
}

TEST(CsvReader, CountsFieldsPastTheLimitWithoutKeepingThem) {
  MemorySource src("a,b,c,d\r\n\"x\ny\",2\r\n");
  // Keeps at most 2 fields and reads 3 bytes at a time, so the quoted LF of the second record
  // arrives in a different piece from its opening quote.
  CsvReader reader(src, 2, 3);
  ASSERT_EQ(reader.next(), CsvReader::Step::Record);
  EXPECT_EQ(reader.size(), 2u);
  // size() counts only the fields kept, while fieldsInRecord() counts all 4 that were read.
  EXPECT_EQ(reader.fieldsInRecord(), 4u);
  EXPECT_EQ(reader.field(1), "b");
  ASSERT_EQ(reader.next(), CsvReader::Step::Record);
  EXPECT_EQ(reader.fieldsInRecord(), 2u);
  EXPECT_EQ(reader.line(), 2u);
  EXPECT_EQ(reader.lineAt(0, 2), 3u);  // the "y" after the line break
  EXPECT_EQ(reader.lineAt(1, 0), 3u);
  EXPECT_EQ(reader.next(), CsvReader::Step::End);
  // Once End has been returned, next() keeps returning End.
  EXPECT_EQ(reader.next(), CsvReader::Step::End);
}

TEST(CsvWriter, QuotesOnlyWhatNeedsItAndReadsBack) {
  struct Case {
    std::string field, written;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"\xC1\xFA", "\xC1\xFA"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"x\r\ny", "\"x\r\ny\""},
      {"a\rb", "\"a\rb\""},
      {" lead", "\" lead\""},
      {"trail\t", "\"trail\t\""},
      {"in side", "in side"},
  };
  std::string line;
  std::vector<std::string> fields;
  for (const Case& c : cases) {
    std::string one;
    appendCsvField(one, c.field);
    EXPECT_EQ(one, c.written) << c.field;
    // The comma goes before every field but the first. fields is checked as well because a first
    // field written as nothing would leave line empty.
    if (!line.empty() || !fields.empty()) line += ',';
    line += one;
    fields.push_back(c.field);
  }
  line += kCsvLineEnd;
  // Writing the line twice shows that kCsvLineEnd closes a record, so the second copy reads back
  // as a record of its own. Pieces of 2 split the quoted CRLF and the doubled quotes.
  const Read r = readAll(line + line, 2);
  ASSERT_FALSE(r.failed) << r.error;
  EXPECT_EQ(r.records, (Records{fields, fields}));
}

}  // namespace
}  // namespace dnt
