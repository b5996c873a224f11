// The window's memory between starts: its file read back as written (folder
// names with line breaks and backslashes included), a damaged file taken as
// none, the recent folders ordered, without repeats and capped, and a window
// left off every screen brought back onto one.
#include <gtest/gtest.h>

#include "app/session_file.h"
#include "tests/platform_test_support.h"

namespace dnt {
namespace {

// The session must compare equal after a round trip through text and through a file, so every
// field written must be read back, including folder names with line breaks, carriage returns and
// backslashes, and a negative left edge.
TEST(SessionFile, ReadsBackWhatItWrote) {
  Session s;
  s.window = WindowPlace{{-20, 1100, 1300, 700}, true};
  s.recentFolders = {"/data/tables", "/odd\nname\\with\r breaks", "C:\\games\\dnt"};
  s.exchangeFolder = "/home/u/csv/";
  EXPECT_EQ(parseSession(sessionText(s)), s);

  dnt_test::TempDir dir;
  const std::string path = dir.file("session.txt");
  ASSERT_TRUE(writeSession(path, s));
  EXPECT_EQ(readSession(path), s);
  // A missing file and a path naming a folder both read as an empty Session, not as an error.
  EXPECT_EQ(readSession(dir.file("missing.txt")), Session{});
  EXPECT_EQ(readSession(dir.path()), Session{}) << "a folder where the file should be";
}

TEST(SessionFile, ADamagedFileCountsAsNone) {
  // The valid text: a first line, a window line of five numbers and a folder line; each damaged
  // text below differs from it in one point.
  const std::string good = "dnt-editor session 1\nwindow 50 50 1149 572 0\nfolder /t\n";
  ASSERT_TRUE(parseSession(good).window);
  // One bad line empties the whole result, so the good lines around it are dropped too. The bad
  // lines include a wrong first line, four or six window numbers, a zero size, a last number of 2,
  // numbers out of range, a doubled space, an empty folder name and a backslash at the end or
  // before t.
  const char* damaged[] = {
      "",
      "dnt-editor session 2\nwindow 50 50 1149 572 0\n",
      "\xEF\xBB\xBF" "dnt-editor session 1\nfolder /t\n",  // another first line
      "dnt-editor session 1\nwindow 50 50 1149 572 0",       // cut in its last line
      "dnt-editor session 1\nwindow 50 50 1149 0\nfolder /t\n",
      "dnt-editor session 1\nwindow 50 50 1149 572 0 7\nfolder /t\n",
      "dnt-editor session 1\nwindow 50 50 0 572 0\nfolder /t\n",
      "dnt-editor session 1\nwindow 50 50 1149 572 2\nfolder /t\n",
      "dnt-editor session 1\nwindow 50 50 99999999999 572 0\nfolder /t\n",
      "dnt-editor session 1\nwindow 5000000 50 1149 572 0\nfolder /t\n",
      "dnt-editor session 1\nwindow  50 50 1149 572 0\nfolder /t\n",
      "dnt-editor session 1\nwindow 5x 50 1149 572 0\nfolder /t\n",
      "dnt-editor session 1\nfolder /t\nfolder \n",
      "dnt-editor session 1\nfolder /a\\\n",
      "dnt-editor session 1\nfolder /a\\t\n",
      "dnt-editor session 1\nexchange /a\\\n",
  };
  for (const char* bytes : damaged) EXPECT_EQ(parseSession(bytes), Session{}) << bytes;
  // The length is given as 33 (21 bytes of first line and 12 of folder line) so that the NUL
  // inside the literal is kept.
  EXPECT_EQ(parseSession(std::string("dnt-editor session 1\nfolder /a\0b\n", 33)), Session{}) << "a NUL";
  // Over 70000 bytes is refused even though the text begins with a valid session.
  EXPECT_EQ(parseSession(good + std::string(70000, '#') + "\n"), Session{}) << "too large to be ours";

  // Lines of a later version are passed over; more than eight folders, or a
  // repeat, are not kept.
  std::string later = good + "zoom 2\nfolder /t\n";
  // After /t come ten more folders, so eleven are offered: /t, then /f0 to /f6, fill the eight
  // places, and /f7 to /f9 are dropped.
  for (int i = 0; i < 10; ++i) later += "folder /f" + std::to_string(i) + "\n";
  const Session s = parseSession(later);
  ASSERT_TRUE(s.window);
  ASSERT_EQ(s.recentFolders.size(), kRecentFolderCount);
  EXPECT_EQ(s.recentFolders[0], "/t");
  EXPECT_EQ(s.recentFolders[1], "/f0");
  EXPECT_EQ(s.recentFolders[7], "/f6");

  // Reading each damaged text from a file must give the same empty Session, so the file path
  // applies the same checks.
  dnt_test::TempDir dir;
  for (const char* bytes : damaged) {
    dnt_test::writeFile(dir.file("session.txt"), bytes);
    EXPECT_EQ(readSession(dir.file("session.txt")), Session{}) << bytes;
  }
}

// Each add puts the folder first, moves a repeat instead of copying it and ignores an empty name.
// Nine adds after /a and /b leave /8 down to /1, with /0, /b and /a pushed out.
TEST(SessionFile, RecentFoldersNewestFirstWithoutRepeatsAtMostEight) {
  std::vector<std::string> f;
  addRecentFolder(f, "/a");
  addRecentFolder(f, "/b");
  addRecentFolder(f, "/a");
  addRecentFolder(f, "");
  EXPECT_EQ(f, (std::vector<std::string>{"/a", "/b"}));
  for (int i = 0; i < 9; ++i) addRecentFolder(f, "/" + std::to_string(i));
  EXPECT_EQ(f, (std::vector<std::string>{"/8", "/7", "/6", "/5", "/4", "/3", "/2", "/1"}));
  addRecentFolder(f, "/3");
  EXPECT_EQ(f, (std::vector<std::string>{"/3", "/8", "/7", "/6", "/5", "/4", "/2", "/1"}));

  // A listed folder ends with a separator, a chosen one does not: the same.
  f.clear();
  addRecentFolder(f, "/t");
  // "/t/" counts as "/t" and is kept as "/t", while the root "/" keeps its separator.
  addRecentFolder(f, "/t/");
  addRecentFolder(f, "/");
  EXPECT_EQ(f, (std::vector<std::string>{"/", "/t"}));
}

// A saved place is kept while its title bar stays reachable on some screen. Otherwise it moves to
// the designed offset from the first screen's origin: at 1920,0 that gives 1970,50. It is pulled
// back or shrunk to fit that screen. With no screens it is left as saved.
TEST(SessionFile, AWindowOffEveryScreenComesBackOntoOne) {
  const ScreenRect designed{50, 50, 1149, 572};
  const std::vector<ScreenRect> one{{0, 0, 1280, 800}};
  const std::vector<ScreenRect> two{{0, 0, 1280, 800}, {1280, -200, 1920, 1080}};
  struct Case {
    const char* what;
    ScreenRect saved;
    std::vector<ScreenRect> screens;
    ScreenRect expected;
  } cases[] = {
      {"on the screen", {200, 100, 900, 600}, one, {200, 100, 900, 600}},
      {"partly off, its title bar reachable", {1100, 700, 900, 600}, one, {1100, 700, 900, 600}},
      {"right of the screen", {3000, 100, 900, 600}, one, {50, 50, 900, 600}},
      {"its title bar above the screen", {100, -30, 900, 600}, one, {50, 50, 900, 600}},
      {"its title bar under the screen", {100, 790, 900, 600}, one, {50, 50, 900, 600}},
      {"only 50 pixels of it on the screen", {-850, 100, 900, 600}, one, {50, 50, 900, 600}},
      {"larger than the screen it comes back to", {5000, 5000, 2000, 1000}, one, {0, 0, 1280, 800}},
      {"on a second screen that is still there", {2000, -150, 900, 600}, two, {2000, -150, 900, 600}},
      {"on a second screen that is gone", {2000, -150, 900, 600}, one, {50, 50, 900, 600}},
      {"the primary screen not at 0,0", {-5000, 0, 900, 600}, {{1920, 0, 1280, 1024}}, {1970, 50, 900, 600}},
      {"near the primary screen's corner", {9000, 0, 1200, 780}, one, {50, 20, 1200, 780}},
      {"no screen known", {9000, 9000, 900, 600}, {}, {9000, 9000, 900, 600}},
  };
  for (const Case& c : cases) EXPECT_EQ(placeOnScreens(c.saved, c.screens, designed), c.expected) << c.what;
}

}  // namespace
}  // namespace dnt
