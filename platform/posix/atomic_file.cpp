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

// The file a symbolic link at path leads to, through links to links: the
// path itself when it is no link (or nothing stands there). 0 in err, or
// ELOOP where links go round.
std::string throughLinks(const std::string& path, int& err) {
  err = 0;
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(at.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) return at;  // changed meanwhile: leave it to the rename
    target.resize(static_cast<size_t>(n));
    // A relative target is relative to the link's own folder.
    at = target.front() == '/' ? target : at.substr(0, at.rfind('/') + 1) + target;
  }
  err = ELOOP;
  return path;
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
  // Through a symbolic link the file it leads to is written: the link stays.
  int err = 0;
  target_ = throughLinks(final_, err);
  if (err != 0) {
    fail("cannot follow the symbolic link", err);
    return;
  }
  removeStaleTemporaries(target_.substr(0, target_.rfind('/') + 1));
  // A name taken already is one a crashed run of the same process id left:
  // the next number is tried.
  static std::atomic<unsigned long> counter{0};
  std::string temp;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    temp = temporaryPathFor(target_, currentProcessId(), counter.fetch_add(1));
    file_ = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file_ >= 0 || errno != EEXIST) break;
  }
  if (file_ < 0) {
    err = errno;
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
  if (rename(temp_.c_str(), target_.c_str()) != 0) {
    fail("cannot rename the temporary file", errno);
    return false;
  }
  committed_ = true;
  temp_.clear();
  syncFolderOf(target_);
  return true;
}

}  // namespace dnt
