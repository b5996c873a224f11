// The loader refuses what is not a regular file on a POSIX system: a folder,
// a FIFO (without blocking on it), a device, a missing file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "sheet/recording_display.h"
#include "app/load_texts.h"
#include "table/load.h"
#include "tests/platform_test_support.h"

namespace dnt {
namespace {

TEST(Loader, RefusesWhatIsNotARegularFile) {
  dnt_test::TempDir dir;
  std::string fifo = dir.file("pipe.dnt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {dir.path(), fifo, dir.file("missing.dnt"), std::string("/dev/null")}) {
    TableDocument doc;
    const LoadResult result = loadTable(path, doc);  // must return, not block
    EXPECT_EQ(result.status, LoadResult::Status::Refused) << path;
    EXPECT_FALSE(loadRefusalText(result).empty());
  }
}

}  // namespace
}  // namespace dnt
