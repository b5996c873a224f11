// A fuzz target without libFuzzer: runs its entry point once on each file
// named on the command line, to replay past findings where libFuzzer is not
// at hand (the Windows build). A failed check aborts, so the exit status
// tells.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  const std::vector<std::string> files = dnt::commandLineArguments(argc, argv);
  for (const std::string& path : files) {
    std::string bytes, reason;
    bool notFound = false;
    if (!dnt::readSmallFile(path, bytes, notFound, reason)) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
      return 1;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("replayed %zu inputs\n", files.size());
  return files.empty() ? 1 : 0;
}
