// Loads and the dnt tool under the limits of a hostile system: a process
// that may start no thread (a process limit, as a container's thread cap
// gives), and one with too little address space for the table. A load must
// go on without its helper thread, or be refused with a message; the tool
// must exit with its status of trouble, never abort.
//
// Root ignores the process limit, so the limited run first becomes a user of
// its own: an id no other process has, since the limit counts every process
// of the user.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <system_error>
#include <thread>

#include "app/load_texts.h"
#include "table/load.h"
#include "tests/platform_test_support.h"
#include "tests/support/big_table.h"
#include "tests/support/child_process.h"
#include "tests/support/run_program.h"

#if defined(__SANITIZE_ADDRESS__)
#define DNT_UNDER_ASAN 1
#endif

namespace dnt {
namespace {

using dnt_test::runInChild;
using dnt_test::runProgram;
using dnt_test::TempDir;
using testing::BigTable;

const uint64_t kLarge = uint64_t(17) << 20;  // the helper starts from 16 MiB

// A user id of this run alone.
unsigned lonelyUid() { return 200000 + static_cast<unsigned>(getpid()) % 100000; }

// The sanitizer's leak check at exit needs a thread of its own.
const std::vector<std::string> kToolEnvironment = {"ASAN_OPTIONS=detect_leaks=0"};

TEST(FaultLimits, ALoadWithNoThreadToBeHad) {
  TempDir dir;
  const BigTable big(kLarge);
  const std::string path = dir.write("big.dnt", big.bytes);
  const std::string report = runInChild([&]() -> std::string {
    if (geteuid() == 0) {
      const unsigned uid = lonelyUid();
      if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) return "cannot drop root";
    }
    const rlimit one{1, 1};
    if (setrlimit(RLIMIT_NPROC, &one) != 0) return "cannot set the process limit";
    try {
      std::thread([] {}).join();
      return "the limit does not stop a thread";
    } catch (const std::system_error&) {
    }
    TableDocument doc;
    const LoadResult r = loadTable(path, doc);
    if (r.status != LoadResult::Status::Loaded) return "not loaded: " + loadRefusalText(r);
    for (int32_t row : {1, big.rows / 2, big.rows})
      for (int32_t c = 1; c <= BigTable::kFields + 1; ++c)
        if (doc.cell(row, c) != BigTable::cell(row, c)) return "cell " + std::to_string(row) + "," + std::to_string(c);
    return "";
  });
  EXPECT_EQ(report, "");
}

// dnt info and dnt diff of a large table, run as the issue showed them.
TEST(FaultLimits, TheToolWithNoThreadToBeHad) {
  TempDir dir;
  const std::string path = dir.write("big.dnt", BigTable(kLarge).bytes);
  std::vector<std::string> limited = {"--nproc=1"};
  if (geteuid() == 0) {
    const std::string uid = std::to_string(lonelyUid());
    limited.insert(limited.end(), {"setpriv", "--reuid=" + uid, "--regid=" + uid, "--clear-groups"});
  }
  limited.push_back(DNT_TOOL_PATH);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"info", path},
                                               std::vector<std::string>{"diff", path, path}}) {
    std::vector<std::string> all = limited;
    all.insert(all.end(), args.begin(), args.end());
    const dnt_test::ProgramRun run = runProgram("/usr/bin/prlimit", all, "", kToolEnvironment);
    EXPECT_EQ(run.status, 0) << args[0] << ": " << run.err;
    EXPECT_EQ(run.err, "") << args[0];
    EXPECT_NE(run.out, "") << args[0];
  }
}

// Too little address space for the table: refused with a message and exit
// status 1 (2 for diff, whose 1 means "different"), never 134. The limit
// (15 MB) leaves the tool room to start, not for a 17 MiB image.
TEST(FaultLimits, TheToolWithTooLittleAddressSpace) {
#ifdef DNT_UNDER_ASAN
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than any limit leaves; "
                  "dnt_tool_test injects the failed allocation instead";
#endif
  TempDir dir;
  const std::string big = dir.write("big.dnt", BigTable(kLarge).bytes);
  const std::string small = dir.write("small.dnt", BigTable(1000).bytes);
  auto limited = [&](const std::string& args) {
    return runProgram("/bin/sh", {"-c", "ulimit -v 15000 && exec " + std::string(DNT_TOOL_PATH) + " " + args});
  };
  // The limit leaves enough for a small table.
  dnt_test::ProgramRun run = limited("info " + small);
  ASSERT_EQ(run.status, 0) << run.err;
  struct Case {
    std::string args;
    int status;
  } cases[] = {{"info " + big, 1}, {"show " + big, 1}, {"diff " + small + " " + big, 2}, {"diff " + big + " " + big, 2}};
  for (const Case& c : cases) {
    run = limited(c.args);
    EXPECT_EQ(run.status, c.status) << c.args << ": " << run.err;
    EXPECT_NE(run.err.find("内存不足"), std::string::npos) << c.args << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.args;
  }
}

}  // namespace
}  // namespace dnt
