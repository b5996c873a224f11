// The loader refuses what is not a regular file on a POSIX system: a folder,
// a FIFO (without blocking on it), a device, a missing file. The page helper
// the load of a large file starts keeps every byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/fault_injection.h"
#include "platform/files.h"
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

// The page helper on a buffer already filled (the reader ahead of it), where
// the system makes no page ready on request and the helper touches each page
// itself: not a byte changes.
TEST(PagesAhead, TouchingPagesKeepsWhatIsInThem) {
  std::string bytes((uint64_t(17) << 20) + 123, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 1);
  FileImage image = FileImage::withSize(bytes.size());
  std::memcpy(image.data(), bytes.data(), bytes.size());
  {
    fault::Arm refused(fault::Point::Populate);
    PagesAhead ahead(image.data(), image.size());
    ahead.finish();
  }
  EXPECT_EQ(std::memcmp(image.data(), bytes.data(), bytes.size()), 0);
}

}  // namespace
}  // namespace dnt
