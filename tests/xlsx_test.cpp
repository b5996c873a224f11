// The workbook's pieces: the zip container both ways (members streamed,
// stored or deflated, damaged or inflating past their size refused), the XML
// reader whatever the pieces, the text escapes, and the first worksheet read
// as rows, from archives written byte by byte here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/xlsx_reader.h"
#include "exchange/xlsx_writer.h"
#include "exchange/xml_reader.h"
#include "exchange/zip_reader.h"
#include "exchange/zip_writer.h"
#include "platform/atomic_file.h"
#include "tests/platform_test_support.h"
#include "tests/support/zip_fixture.h"

namespace dnt {
namespace {

using dnt::testing::storedZip;
using dnt::testing::workbookWith;
using dnt_test::TempDir;

// Drains a ByteSource by calling read with a buffer of piece bytes until read returns 0, appending
// what each call gives. The default of 7 bytes forces many short reads.
std::string readAll(ByteSource& s, size_t piece = 7) {
  std::string out, buf(piece, '\0');
  for (size_t n; (n = s.read(buf.data(), buf.size())) > 0;) out.append(buf.data(), n);
  return out;
}

TEST(Zip, WrittenMembersReadBackWhateverTheirSize) {
  TempDir dir;
  std::string big;
  // Builds at least 3,145,728 bytes (3u << 20) of repetitive cell markup. It deflates to well
  // under a quarter of its size and takes many reads to stream back.
  for (int i = 0; big.size() < (3u << 20); ++i) big += "<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i * 7) + "</v></c>";
  {
    AtomicFile f(dir.file("a.zip"));
    ZipWriter z(f, 1);
    // A member begun and never written to. The next begin ends it, and it must read back as an
    // empty string.
    z.begin("empty");
    z.begin("small.xml");
    z.write("<a/>");
    z.begin("dir/big.xml");
    // Hands the big member to the writer in 100,000-byte slices, so its data arrives in many write
    // calls.
    for (size_t at = 0; at < big.size(); at += 100000) z.write(std::string_view(big).substr(at, 100000));
    // The file is committed only after the writer finished.
    ASSERT_TRUE(z.finish());
    ASSERT_TRUE(f.commit());
  }
  ZipReader zip(dir.file("a.zip"));
  ASSERT_TRUE(zip.ok()) << zip.error();
  ASSERT_EQ(zip.members().size(), 3u);
  // members() keeps the order written, so index 2 is dir/big.xml. Its size is the uncompressed
  // length, and compressed must be under a quarter of that.
  EXPECT_EQ(zip.members()[2].size, big.size());
  EXPECT_LT(zip.members()[2].compressed, big.size() / 4);
  std::string why;
  // The second argument of readWhole is a byte limit. 10 admits the empty member and the 4-byte
  // one but not the 3 MiB one below, which yields a false result and a reason in why.
  EXPECT_EQ(zip.readWhole(*zip.find("empty"), 10, why), "");
  EXPECT_EQ(zip.readWhole(*zip.find("SMALL.XML"), 10, why), "<a/>") << "names match whatever the letter case";
  EXPECT_FALSE(zip.readWhole(*zip.find("dir/big.xml"), 1000, why)) << "larger than asked for";
  // open streams the member with no such limit. Read in 64 KiB pieces, it must equal big byte for
  // byte and leave failure empty.
  auto s = zip.open(*zip.find("dir/big.xml"));
  EXPECT_EQ(readAll(*s, 65536), big);
  EXPECT_EQ(s->failure(), "");
}

TEST(Zip, RefusesWhatIsNoArchiveOrDamaged) {
  TempDir dir;
  // storedZip builds the archive in memory with stored, uncompressed members, so each member's
  // bytes appear literally in the file.
  const std::string good = storedZip({{"a.txt", "hello"}});
  EXPECT_FALSE(ZipReader(dir.write("text.zip", "just some text, no archive")).ok());
  EXPECT_FALSE(ZipReader(dir.write("empty.zip", "")).ok());
  // Cutting 30 bytes removes the ZIP format's 22-byte end-of-central-directory record and part of
  // the entry before it, so no directory can be found.
  EXPECT_FALSE(ZipReader(dir.write("cut.zip", good.substr(0, good.size() - 30))).ok());
  // A path never written: the reader reports not ok rather than throwing.
  EXPECT_FALSE(ZipReader(dir.file("missing.zip")).ok());

  ZipReader ok(dir.write("good.zip", good));
  ASSERT_TRUE(ok.ok()) << ok.error();
  std::string why;
  EXPECT_EQ(ok.readWhole(*ok.find("a.txt"), 100, why), "hello");

  // One byte of the member's data changed: its checksum no longer fits.
  std::string bad = good;
  // The member is stored, so its first "hello" is its data. Changing 'h' to 'j' leaves the
  // directory intact: the archive still opens, and only reading the member fails.
  bad[bad.find("hello")] = 'j';
  ZipReader damaged(dir.write("bad.zip", bad));
  ASSERT_TRUE(damaged.ok());
  EXPECT_FALSE(damaged.readWhole(*damaged.find("a.txt"), 100, why));
  EXPECT_NE(why.find("校验和"), std::string::npos) << why;

  // The central directory's entry: its flags (offset 8; bit 0 encrypted)
  // and its method (offset 10).
  const size_t entry = good.rfind(std::string("PK\x01\x02", 4));
  // Each case changes one byte of the central directory entry found by the last "PK\x01\x02"
  // signature. The archive must still open, but reading the member must fail with a reason
  // containing the named phrase.
  const struct {
    const char* what;
    size_t at;
    char value;
    const char* named;
  } refused[] = {{"encrypted", 8, 1, "加密"}, {"compressed by another method", 10, 12, "压缩方法"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    bytes[entry + c.at] = c.value;
    // Each case writes to the same name. The previous iteration's reader has already been
    // destroyed at the end of its loop body.
    ZipReader zip(dir.write("odd.zip", bytes));
    ASSERT_TRUE(zip.ok()) << zip.error();
    EXPECT_FALSE(zip.readWhole(*zip.find("a.txt"), 100, why));
    EXPECT_NE(why.find(c.named), std::string::npos) << why;
  }
}

// A deflated member whose directory announces far less than it inflates to,
// as a zip bomb does: refused as soon as it passes the announced size.
TEST(Zip, AMemberInflatingPastItsAnnouncedSizeIsRefused) {
  TempDir dir;
  {
    AtomicFile f(dir.file("bomb.zip"));
    ZipWriter z(f, 9);
    z.begin("xl/worksheets/sheet1.xml");
    // One MiB of one repeated byte, written 64 times: 64 MiB of uniform data deflates to a very
    // small member.
    const std::string zeros(1 << 20, ' ');
    for (int i = 0; i < 64; ++i) z.write(zeros);
    ASSERT_TRUE(z.finish());
    ASSERT_TRUE(f.commit());
  }
  std::string bytes = dnt_test::readFile(dir / "bomb.zip");
  // The central directory's uncompressed size (offset 24 of its entry).
  const size_t cd = bytes.rfind(std::string("PK\x01\x02", 4));
  ASSERT_NE(cd, std::string::npos);
  // Stores the 32-bit little-endian value 0x00001000, that is 4096, in the directory's
  // uncompressed-size field, far below the real 64 MiB.
  bytes[cd + 24] = 0x00; bytes[cd + 25] = 0x10; bytes[cd + 26] = 0; bytes[cd + 27] = 0;  // 4096 bytes
  ZipReader zip(dir.write("bomb2.zip", bytes));
  ASSERT_TRUE(zip.ok()) << zip.error();
  auto s = zip.open(zip.members()[0]);
  // Reading in 1000-byte pieces, the stream must stop at or before the announced 4096 bytes. It
  // must then report a failure naming the size mismatch instead of inflating on.
  const std::string got = readAll(*s, 1000);
  EXPECT_LE(got.size(), 4096u);
  EXPECT_NE(s->failure().find("比目录中记录的大小"), std::string::npos) << s->failure();
}

// The flattened events of one document, and the error text of a Failed event (empty when the
// document finished).
struct Events {
  std::vector<std::string> list;
  std::string error;
};
// Runs an XmlReader with a buffer of piece bytes and records each event as a string: a Start as
// "<name r=.. t=..>" with only those two attributes, an End as "</name>", and any other event's
// text in single quotes. It stops at Finished or Failed.
Events xmlEvents(std::string_view xml, size_t piece) {
  MemorySource src(xml);
  XmlReader x(src, piece);
  Events e;
  for (;;) {
    const XmlReader::Event ev = x.next();
    if (ev == XmlReader::Event::Finished) break;
    if (ev == XmlReader::Event::Failed) {
      e.error = x.error();
      break;
    }
    if (ev == XmlReader::Event::Start) {
      std::string s = "<" + std::string(x.name());
      if (auto r = x.attribute("r")) s += " r=" + std::string(*r);
      if (auto t = x.attribute("t")) s += " t=" + std::string(*t);
      e.list.push_back(s + ">");
    } else if (ev == XmlReader::Event::End) {
      e.list.push_back("</" + std::string(x.name()) + ">");
    } else {
      e.list.push_back("'" + std::string(x.text()) + "'");
    }
  }
  return e;
}

TEST(Xml, ReadsElementsAttributesAndTextWhateverThePieces) {
  const std::string doc =
      "<?xml version=\"1.0\"?>\n<!-- a comment -> with -- dashes --->"
      "<x:root xmlns:x=\"ns\"><x:c r='A&amp;1' t=\"s\"/><t>a&lt;b&#x4E2D;&#25991;&gt;&quot;&apos;</t>"
      "<t><![CDATA[<not a tag> ]]]]></t><?pi skipped?></x:root>\n";
  // The prolog, the comment (dashes inside and all), the processing instruction and the whitespace
  // outside the root give no events. Prefixes are dropped ("x:root" reads as "root"), and a
  // self-closing tag gives a Start then an End. Entities and decimal or hex character references
  // are decoded, and CDATA comes through verbatim up to the first "]]>".
  const std::vector<std::string> want = {"<root>", "<c r=A&1 t=s>", "</c>", "<t>", "'a<b中文>\"''", "</t>",
                                         "<t>", "'<not a tag> ]]'", "</t>", "</root>"};
  // Pieces of 16 and 17 bytes split tokens, references and the CDATA end marker across refills at
  // different offsets; 65,536 holds the whole document at once. Every size must give the same
  // events.
  for (size_t piece : {size_t(16), size_t(17), size_t(64), size_t(1) << 16}) {
    SCOPED_TRACE(piece);
    const Events e = xmlEvents(doc, piece);
    EXPECT_EQ(e.error, "");
    EXPECT_EQ(e.list, want);
  }
}

TEST(Xml, RefusesWhatItDoesNotRead) {
  // Each document must fail with some error; which one is not checked here. The faults are an
  // unknown entity, a reference to character 0 or to a lone surrogate, an unquoted attribute, an
  // element left open, a mismatched end tag, text after the root, and a tag cut off at the end.
  const char* const bad[] = {
      "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><x>&a;</x>",  // entities could expand without bound
      "<x>&unknown;</x>", "<x>&#0;</x>", "<x>&#xD800;</x>", "<x a=unquoted/>", "<x>open", "<x></x></y>",
      "<x>text</x>stray", "<x a=\"1\"",
  };
  for (const char* b : bad) {
    SCOPED_TRACE(b);
    EXPECT_FALSE(xmlEvents(b, 16).error.empty());
  }
  // A document type declaration is refused as such, even one that declares
  // nothing; a tag or a text past kMaxToken too, whatever the pieces, and
  // as it passes the limit, not once it ends (an endless one is refused
  // for its length, not for ending early).
  const std::string dtd = xmlEvents("<!DOCTYPE x><x/>", 16).error;
  EXPECT_NE(dtd.find("DOCTYPE"), std::string::npos) << dtd;
  // One byte past kMaxToken, so any single token holding it is over the limit.
  const std::string huge(XmlReader::kMaxToken + 1, 'a');
  for (const std::string& doc : {"<x>" + huge + "</x>", "<x a=\"" + huge + "\"/>", "<x><![CDATA[" + huge + "]]></x>",
                                 "<x>" + huge + huge, "<x a=\"" + huge + huge, "<x><![CDATA[" + huge + huge}) {
    // Read with a 262,144-byte buffer (256 << 10). Every error must mention MiB, that is, the
    // length limit.
    const std::string error = xmlEvents(doc, size_t(256) << 10).error;
    EXPECT_NE(error.find("MiB"), std::string::npos) << error.substr(0, 200);
  }
  // The element named is the one left open, though later pieces have
  // overwritten where its name was read.
  const std::string cut = xmlEvents("<root><abc>" + std::string(40, 'x'), 16).error;
  EXPECT_NE(cut.find("“abc”"), std::string::npos) << cut;
}

TEST(XlsxText, EscapesComeBackAsWritten) {
  std::string all;
  // Every ASCII byte from 1 to 127, control characters included; NUL is left out.
  for (int c = 1; c < 0x80; ++c) all.push_back(static_cast<char>(c));
  // unescapeXlsxText would turn "_x0041_" into "A", so the written form of such look-alikes must
  // differ for them to come back literally. Malformed or cut-short ones ("a_xZZZZ_b", "_x", "_")
  // must survive as they are.
  const std::string cases[] = {all, "_x0041_", "_x005F_", "a_xZZZZ_b", "\r\n\r", "中文_x4E2D_", "_x", "_"};
  for (const std::string& c : cases) {
    std::string written;
    appendXlsxText(written, c);
    EXPECT_EQ(written.find('\r'), std::string::npos) << "XML would turn CR into LF";
    // What an XML reader gives back: the entities decoded.
    const std::string doc = "<t>" + written + "</t>";
    MemorySource src(doc);
    XmlReader x(src);
    ASSERT_EQ(x.next(), XmlReader::Event::Start);
    std::string text;
    // Only a Text event carries text; otherwise text stays empty.
    if (x.next() == XmlReader::Event::Text) text = x.text();
    unescapeXlsxText(text);
    EXPECT_EQ(text, c);
  }
  // D83D followed by DE00 is a UTF-16 surrogate pair for U+1F600, four UTF-8 bytes F0 9F 98 80.
  // The lone DC00 must become U+FFFD, the bytes EF BF BD.
  std::string s = "_xD83D__xDE00_ _xDC00_";  // a surrogate pair, and a lone low surrogate
  unescapeXlsxText(s);
  EXPECT_EQ(s, "\xF0\x9F\x98\x80 \xEF\xBF\xBD");
}

// One record: its sheet row number, field texts and kinds. The defaulted == lets EXPECT_EQ compare
// whole lists.
struct Row {
  uint64_t line;
  std::vector<std::string> fields;
  std::vector<RowSource::Kind> kinds;
  bool operator==(const Row&) const = default;
};
// Prints a row in failure messages, with CR shown as \r and each kind as its integer value.
std::ostream& operator<<(std::ostream& o, const Row& r) {
  o << r.line << ":";
  for (size_t i = 0; i < r.fields.size(); ++i) {
    o << " [";
    for (char c : r.fields[i]) c == '\r' ? o << "\\r" : o << c;
    o << "]" << static_cast<int>(r.kinds[i]);
  }
  return o;
}

// Pulls records until next gives anything but Record, copying every field and kind. It sets the
// error only when that last step was Failed, and "" otherwise.
std::vector<Row> rowsOf(XlsxRows& x, std::string* error = nullptr) {
  std::vector<Row> out;
  RowSource::Step s;
  while ((s = x.next()) == RowSource::Step::Record) {
    // line() is the sheet's row number, not a count of records; here the records come out as 1, 4,
    // 5 and 9.
    Row r{x.line(), {}, {}};
    for (size_t i = 0; i < x.size(); ++i) {
      r.fields.emplace_back(x.field(i));
      r.kinds.push_back(x.kind(i));
    }
    out.push_back(r);
  }
  if (error) *error = s == RowSource::Step::Failed ? x.error() : "";
  return out;
}

using K = RowSource::Kind;

TEST(XlsxRows, ReadsTheFirstSheetsCellsByType) {
  TempDir dir;
  // Shared string 0 is plain. String 1 is rich text whose runs "ri" and "ch_x000D_" are joined
  // while the phonetic rPh text is left out, and the _x000D_ escape becomes CR, giving "rich\r".
  const std::string shared = "<si><t>名称</t></si><si><r><t>ri</t></r><rPh><t>ignored</t></rPh><r><t>ch_x000D_</t></r></si>";
  // Row 2 holds only a styled cell with no value, so it gives no record. Row 4 skips column B, the
  // row without r follows row 4 as row 5, and row 9 lists B before A.
  const std::string rows =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>HP</t></is></c></row>"
      "<row r=\"2\" spans=\"1:2\"><c r=\"A2\" s=\"3\"/></row>"  // formats only: no values, skipped
      "<row r=\"4\"><c r=\"A4\"><v>1.0000000000000002</v></c><c r=\"C4\" t=\"s\"><v>1</v></c></row>"
      "<row><c t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c t=\"b\"><v>1</v></c><c t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c></row>"
      "<row r=\"9\"><c r=\"B9\"><v>1.2345678901234567E+19</v></c><c r=\"A9\"><v>-0.5</v></c></row>";
  dir.write("w.xlsx", workbookWith(rows, shared));
  XlsxRows x(dir.file("w.xlsx"), 10);
  ASSERT_TRUE(x.ok()) << x.error();
  std::string error;
  const std::vector<Row> got = rowsOf(x, &error);
  EXPECT_EQ(error, "");
  // Column B of row 4 comes out as an empty Text, and row 9 comes out in column order.
  // "1.0000000000000002" prints as "1" and 1.2345678901234567E+19 as 15 significant digits. A
  // boolean 1 reads as TRUE, and the error and str formula cells give their cached values.
  const std::vector<Row> want = {
      {1, {"名称", "HP"}, {K::Text, K::Text}},
      {4, {"1", "", "rich\r"}, {K::Number, K::Text, K::Text}},
      {5, {"#DIV/0!", "TRUE", "ab"}, {K::Error, K::Boolean, K::Text}},
      {9, {"-0.5", "1.23456789012346E+19"}, {K::Number, K::Number}},
  };
  EXPECT_EQ(got, want);
}

TEST(XlsxRows, RefusesWhatIsNoWorkbookOrPastItsLimits) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
    const char* named;
  } cases[] = {
      {"no archive", "a,b\r\n1,2\r\n", "不是 xlsx"},
      {"no workbook", storedZip({{"a.txt", "x"}}), "工作簿"},
      {"a shared string that does not exist", workbookWith("<row><c t=\"s\"><v>3</v></c></row>", "<si><t>a</t></si>"), "共享字符串"},
      {"a row past the last", workbookWith("<row r=\"1048577\"><c><v>1</v></c></row>"), "1,048,576"},
      {"a column past the last", workbookWith("<row><c r=\"XFE1\"><v>1</v></c></row>"), "16,384"},
      {"malformed XML", workbookWith("<row><c><v>1</v></row>"), "工作表"},
      {"a text longer than any field takes",
       workbookWith("<row><c t=\"inlineStr\"><is><t>" + std::string(32767 * 7 + 17, 'x') + "</t></is></c></row>"),
       "超过任何字段能保存的长度"},
      {"a shared string longer than any field takes",
       workbookWith("<row><c t=\"s\"><v>0</v></c></row>", "<si><t>" + std::string(32767 * 7 + 17, 'x') + "</t></si>"),
       "超过任何字段能保存的长度"},
  };
  // The limits: row 1048577 is one past 1,048,576 rows, and column XFE one past XFD, the 16,384th.
  // The long texts are 32767 * 7 + 17 = 229,386 bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The constructor may already refuse (no archive, no workbook); otherwise the refusal comes
    // while reading rows. Either way the text must contain the named phrase.
    XlsxRows x(dir.write("bad.xlsx", c.bytes), 10);
    std::string error = x.error();
    if (x.ok()) rowsOf(x, &error);
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
  // Shared strings past the memory budget.
  std::string many;
  // 2000 shared strings of 100 bytes, 200,000 bytes of text, against the budget of 100,000 given
  // as the third argument. The constructor itself must refuse, naming memory.
  for (int i = 0; i < 2000; ++i) many += "<si><t>" + std::string(100, 'x') + "</t></si>";
  XlsxRows small(dir.write("strings.xlsx", workbookWith("<row><c t=\"s\"><v>0</v></c></row>", many)), 10, 100000);
  EXPECT_FALSE(small.ok());
  EXPECT_NE(small.error().find("内存"), std::string::npos) << small.error();
}

}  // namespace
}  // namespace dnt
