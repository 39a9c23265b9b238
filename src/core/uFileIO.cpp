// Whole files read and written safely.
#include "core/uFileIO.h"

#include "core/uSystemError.h"
#include "protocol/uDebugLog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string TFileResult::Reason() const {
  return SystemErrorText(Error);
}

int OpenRegularFile(const std::string& name) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  // Checked again on what was opened: the name may have been replaced in between.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

namespace {

/// The result of the last failed system call.
TFileResult LastError() {
  return {errno != 0 ? errno : EIO};
}

bool InGroup(gid_t gid) {
  if (gid == getegid()) return true;
  const int n = getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  const int got = getgroups(n, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

/// The write bit of the class the process falls in; privileges do not count.
bool WriteBitSet(const struct stat& st) {
  if (st.st_uid == geteuid()) return st.st_mode & S_IWUSR;
  if (InGroup(st.st_gid)) return st.st_mode & S_IWGRP;
  return st.st_mode & S_IWOTH;
}

TFileResult WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastError();
    if (n == 0) return {ENOSPC}; // a regular file that takes nothing more is full
    done += static_cast<size_t>(n);
  }
  return {};
}

/// Writes data, then flushes it to the device: the first failure is the outcome.
TFileResult WriteAndSync(int fd, const std::string& data) {
  if (TFileResult r = WriteAll(fd, data); !r) return r;
  if (fsync(fd) != 0) return LastError();
  return {};
}

/// Closes fd; a close that fails after a good write still loses the data (NFS, quotas).
TFileResult CloseAfter(int fd, TFileResult result) {
  if (close(fd) != 0 && result) return LastError();
  return result;
}

/// The fallback when no file can be created beside target: its own content is overwritten
/// (owner and permissions stay those of the file).
TFileResult WriteInPlace(const std::string& target, const std::string& data) {
  const int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return LastError();
  struct stat st;
  TFileResult r;
  if (fstat(fd, &st) != 0)
    r = LastError();
  else if (!S_ISREG(st.st_mode))
    r = {errNotRegularFile};
  else if (r = WriteAll(fd, data); r && ftruncate(fd, static_cast<off_t>(data.size())) != 0)
    r = LastError();
  else if (r && fsync(fd) != 0)
    r = LastError();
  return CloseAfter(fd, r);
}

constexpr const char* SaveTempMark = ".tmp-";
constexpr size_t SaveTempRandom = 6; // letters and digits after the mark

std::string DirectoryOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

/// Removes the temporary files of saves of target that were killed: regular files with the
/// save's name pattern that no running save holds locked.
void RemoveStaleTemps(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string prefix =
      (slash == std::string::npos ? target : target.substr(slash + 1)) + SaveTempMark;
  DIR* dir = opendir(DirectoryOf(target).c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + SaveTempRandom || name.compare(0, prefix.size(), prefix))
      continue;
    if (!std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
      continue;
    const int fd = openat(dirfd(dir), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlinkat(dirfd(dir), name.c_str(), 0);
    close(fd);
  }
  closedir(dir);
}

/// Makes a rename in dir durable: without it a crash may bring back the old name's file.
void SyncDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (fsync(fd) != 0) DebugTrace("save: folder not synced");
  close(fd);
}

/// Six random letters and digits for a temporary name.
std::string RandomSuffix() {
  static constexpr char Chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof Chars - 2);
  std::string s(SaveTempRandom, ' ');
  for (char& c : s)
    c = Chars[pick(random)];
  return s;
}

} // namespace

int CreateSaveTemp(const std::string& target, std::string& tempName) {
  // Created with mode 0666 through open, so the kernel applies the umask: reading the umask
  // would mean setting it, for every thread of the process at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = target + SaveTempMark + RandomSuffix();
    const int fd = open(tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) { // another save's clean-up took it just now
      close(fd);
      errno = EBUSY;
      return -1;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

TFileResult WriteFileAtomic(const std::string& fileName, const std::string& data) {
  // Write a sibling temporary file, flush it to disk, then rename it over the target: a crash or
  // a full disk never leaves a half-written project behind.
  std::string target = fileName;
  if (char* real = realpath(fileName.c_str(), nullptr)) { // write through a symbolic link
    target = real;
    free(real);
  }
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return {errNotRegularFile};
  if (exists && !WriteBitSet(st)) return {errReadOnlyFile};
  const std::string dir = DirectoryOf(target);
  struct stat dirSt;
  if (stat(dir.c_str(), &dirSt) != 0) return LastError();
  if (!WriteBitSet(dirSt)) return exists ? WriteInPlace(target, data) : TFileResult{EACCES};

  RemoveStaleTemps(target);
  std::string tmp;
  const int fd = CreateSaveTemp(target, tmp);
  if (fd < 0) {
    const TFileResult failed = LastError();
    const bool denied = failed.Error == EACCES || failed.Error == EPERM;
    return denied && exists ? WriteInPlace(target, data) : failed;
  }
  if (exists) {
    // Saving somebody else's project (as root) leaves it theirs; others may not give files away.
    if (fchown(fd, st.st_uid, st.st_gid) != 0) DebugTrace("save: owner not kept");
  }
  TFileResult r;
  if (exists && fchmod(fd, st.st_mode & 07777) != 0) r = LastError();
  if (r) r = WriteAndSync(fd, data);
  r = CloseAfter(fd, r);
  if (r && rename(tmp.c_str(), target.c_str()) != 0) r = LastError();
  if (!r) {
    unlink(tmp.c_str());
    return r;
  }
  SyncDirectory(dir);
  return r;
}
