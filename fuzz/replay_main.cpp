// A fuzz target without libFuzzer: runs its entry point once on each file
// named on the command line, or on every file of a folder named there, to
// replay seed corpora and past findings where libFuzzer is not at hand (the
// Windows build). A failed check aborts, so the exit status tells; the last
// input named on stdout is the one that failed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/folder_reader.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The argument itself, or the files in it (in name order) when it is a folder.
std::vector<std::string> inputsOf(const std::string& path) {
  dnt::FolderReader folder(path);
  if (!folder.isOpen()) return {path};
  std::vector<std::string> files;
  while (const auto name = folder.next())
    if (!folder.entryIsFolder()) files.push_back(path + dnt::kPathSeparator + std::string(*name));
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  size_t replayed = 0;
  for (const std::string& arg : dnt::commandLineArguments(argc, argv)) {
    for (const std::string& path : inputsOf(arg)) {
      std::string bytes, reason;
      bool notFound = false;
      if (!dnt::readSmallFile(path, bytes, notFound, reason)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
        return 1;
      }
      std::printf("%s\n", path.c_str());
      std::fflush(stdout);
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  std::printf("replayed %zu inputs\n", replayed);
  return replayed == 0 ? 1 : 0;
}
