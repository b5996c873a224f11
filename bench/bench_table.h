// The benchmark table (1,000,000 records x 50 fields), generated once per
// machine into the temporary folder and reused by every benchmark.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tablefile/table_builder.h"

namespace dnt::bench {

inline std::string benchmarkTablePath(int rows = 1000000) {
  const char* dir = std::getenv("DNT_BENCH_DIR");
  std::string path = std::string(dir ? dir : "/tmp") + "/dnt-bench-" + std::to_string(rows) + ".dnt";
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    std::string tmp = path + ".part";
    writeWholeFile(tmp, makeBenchmarkTable(rows));
    std::rename(tmp.c_str(), path.c_str());
  }
  return path;
}

}  // namespace dnt::bench
