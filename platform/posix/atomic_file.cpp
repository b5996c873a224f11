#include "platform/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/system.h"

namespace dnt {
namespace {

// Without this, crossing RLIMIT_FSIZE kills the process with SIGXFSZ instead
// of failing the write with EFBIG.
void ignoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] { signal(SIGXFSZ, SIG_IGN); });
}

// English whatever the locale: the reasons end up in reports and logs.
std::string describeErrno(int err) {
  const char* d = strerrordesc_np(err);
  return d ? std::string(d) : "error " + std::to_string(err);
}

FileError kindOf(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FileError::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileError::NoPermission;
    case ENAMETOOLONG:
      return FileError::NameTooLong;
    case EILSEQ:  // a name that is not UTF-8 on exFAT, say
      return FileError::BadName;
    case ENOENT:
    case ENOTDIR:
      return FileError::FolderGone;
    default:
      return FileError::Other;
  }
}

void syncFolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the rename is done either way
  close(fd);
}

}  // namespace

AtomicFile::AtomicFile(std::string finalPath, size_t bufferBytes)
    : final_(std::move(finalPath)), capacity_(std::max<size_t>(bufferBytes, 1)) {
  ignoreFileSizeSignal();
  if (final_.empty() || final_.back() == '/') {
    error_ = "no file name in '" + final_ + "'";
    kind_ = FileError::Other;
    return;
  }
  removeStaleTemporaries(final_.substr(0, final_.rfind('/') + 1));
  // A name taken already is one a crashed run of the same process id left:
  // the next number is tried.
  static std::atomic<unsigned long> counter{0};
  std::string temp;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    temp = temporaryPathFor(final_, currentProcessId(), counter.fetch_add(1));
    file_ = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file_ >= 0 || errno != EEXIST) break;
  }
  if (file_ < 0) {
    const int err = errno;
    fail("cannot create a temporary file", err);
    // Where a name is refused, FAT and its kin say "invalid argument".
    if (err == EINVAL) kind_ = FileError::BadName;
    return;
  }
  temp_ = std::move(temp);
}

AtomicFile::~AtomicFile() {
  if (file_ >= 0) close(static_cast<int>(file_));
  if (!committed_ && !temp_.empty()) unlink(temp_.c_str());
}

void AtomicFile::fail(const char* what, unsigned long systemError) {
  if (!error_.empty()) return;  // keep the first reason
  const int err = static_cast<int>(systemError);
  error_ = std::string(what) + " for '" + final_ + "': " + describeErrno(err);
  kind_ = kindOf(err);
  if (file_ >= 0) {
    close(static_cast<int>(file_));
    file_ = -1;
  }
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    temp_.clear();
  }
  buffer_.clear();
}

void AtomicFile::flush() {
  const char* p = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0 && ok()) {
    ssize_t n = ::write(static_cast<int>(file_), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", errno);
    } else if (n == 0) {
      fail("cannot write", EIO);
    } else {
      p += n;
      left -= static_cast<size_t>(n);
    }
  }
  buffer_.clear();
}

bool AtomicFile::commit() {
  if (committed_) return true;
  if (!ok()) return false;
  flush();
  if (!ok()) return false;
  if (fsync(static_cast<int>(file_)) != 0) {
    fail("cannot sync", errno);
    return false;
  }
  int fd = static_cast<int>(file_);
  file_ = -1;
  if (close(fd) != 0) {
    fail("cannot close", errno);
    return false;
  }
  if (rename(temp_.c_str(), final_.c_str()) != 0) {
    fail("cannot rename the temporary file", errno);
    return false;
  }
  committed_ = true;
  temp_.clear();
  syncFolderOf(final_);
  return true;
}

}  // namespace dnt
