// Shared by the fuzz targets: an in-memory file to hand the loader a path, the
// small cell budget of the fuzz build, a plain decoder to compare the loader
// with, and a check that aborts so libFuzzer keeps the input.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/recording_display.h"
#include "sheet/value_rules.h"
#include "tablefile/loader.h"

#define FUZZ_CHECK(cond, ...)                                              \
  do {                                                                     \
    if (!(cond)) {                                                         \
      std::fprintf(stderr, "%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #cond); \
      std::fprintf(stderr, __VA_ARGS__);                                   \
      std::fprintf(stderr, "\n");                                          \
      std::abort();                                                        \
    }                                                                      \
  } while (0)

namespace dnt::fuzz {

// One input stays small: a header announcing more cells than this (or four
// per file byte, whichever is larger) is refused by the same rule as in the
// program, which allows 16,777,216.
inline LoadLimits fuzzLimits() {
  LoadLimits l;
  l.minCellBudget = 4096;
  return l;
}

// A file that lives in memory only, reached through /proc/self/fd.
class MemFile {
 public:
  MemFile() {
    fd_ = ::memfd_create("dnt-fuzz", MFD_CLOEXEC);
    if (fd_ < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemFile() { ::close(fd_); }
  const std::string& set(std::string_view bytes) {
    if (::ftruncate(fd_, 0) != 0) std::abort();
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<size_t>(n);
    }
    return path_;
  }
  const std::string& path() const { return path_; }
  std::string contents() const {
    std::string out;
    char buf[65536];
    off_t at = 0;
    ssize_t n;
    while ((n = ::pread(fd_, buf, sizeof buf, at)) > 0) {
      out.append(buf, static_cast<size_t>(n));
      at += n;
    }
    return out;
  }

 private:
  int fd_ = -1;
  std::string path_;
};

// A table as the window holds one, its strips not kept.
struct Session {
  TableState state;
  Sheet sheet;
  RecordingDisplay display;
  Session() { display.keepStrips = false; }
};

// A folder of the target's own on tmpfs (or /tmp), removed at exit, for the
// files a target saves and reads back.
inline const std::string& scratchFolder(const char* tag) {
  static std::string dir;
  if (dir.empty()) {
    std::string tmpl = (std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/dnt-fuzz-") + tag + "-XXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
  }
  return dir;
}

inline std::string readWholeFile(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

// The table decoded field by field in the most direct way, reading zeros past
// the end, and the refusal rules applied in the same order as the loader.
struct Expected {
  bool refused = false;
  int32_t F = 0, R = 0;
  uint64_t extent = 0;
  std::vector<uint16_t> nameLengths;
  std::vector<uint8_t> types;
  std::vector<std::string> cells;  // (R + 1) x (F + 1): columns 1..F+1 of the sheet
  const std::string& cell(int32_t r, int32_t c) const {
    return cells[static_cast<size_t>(r) * (F + 1) + (c - 1)];
  }
};

inline Expected plainDecode(std::string_view f, const LoadLimits& limits) {
  Expected e;
  uint64_t pos = 4;
  auto take = [&](uint64_t n) {
    std::string s(n, '\0');
    for (uint64_t i = 0; i < n; ++i)
      if (pos + i < f.size()) s[i] = f[pos + i];
    pos += n;
    return s;
  };
  auto le = [](const std::string& s) {
    uint32_t v = 0;
    for (size_t i = 0; i < s.size() && i < 4; ++i) v |= uint32_t(uint8_t(s[i])) << (8 * i);
    return v;
  };
  auto cut = [](const std::string& s) { return s.substr(0, s.find('\0')); };
  uint32_t storedF = le(take(2));
  uint32_t storedR = le(take(4));
  if (storedF >= 32768 || storedR >= 0x7FFFFFFFu) {
    e.refused = true;
    return e;
  }
  e.F = static_cast<int32_t>(storedF);
  e.R = static_cast<int32_t>(storedR);
  uint64_t budget = std::max<uint64_t>(limits.minCellBudget, limits.cellsPerFileByte * f.size());
  if (uint64_t(e.R) * uint64_t(e.F + 1) > budget) {
    e.refused = true;
    return e;
  }
  e.cells.reserve(static_cast<size_t>(e.R + 1) * (e.F + 1));
  e.cells.push_back("_RowID");
  for (int32_t i = 0; i < e.F; ++i) {
    uint16_t n = static_cast<uint16_t>(le(take(2)));
    e.nameLengths.push_back(n);
    e.cells.push_back(cut(take(n)));
    e.types.push_back(static_cast<uint8_t>(le(take(1))));
  }
  for (int32_t r = 1; r <= e.R; ++r) {
    e.cells.push_back(integerText(static_cast<int32_t>(le(take(4)))));
    for (int32_t i = 0; i < e.F; ++i) {
      std::string cell;
      uint8_t type = e.types[i];
      if (type == 1) {
        int16_t m = static_cast<int16_t>(le(take(2)));
        if (m < 0) {
          e.refused = true;
          return e;
        }
        cell = cut(take(static_cast<uint64_t>(m)));
      } else if (type == 2 || type == 3) {
        cell = integerText(static_cast<int32_t>(le(take(4))));
      } else if (type == 4 || type == 5) {
        uint32_t bits = le(take(4));
        float v;
        std::memcpy(&v, &bits, 4);
        // The long way round: single text, number reading, rounding to 8
        // places, real text.
        cell = std::isfinite(v) ? realText(decimalRound8(readNumber(singleText(v)))) : singleText(v);
      }
      e.cells.push_back(std::move(cell));
    }
  }
  e.extent = pos;
  return e;
}

}  // namespace dnt::fuzz
