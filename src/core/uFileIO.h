// Whole files read and written safely: only regular files are opened, and a write replaces a file
// atomically and says why it failed.
#pragma once

#include <string>

/// The outcome of a file operation: Error is 0 when it succeeded, else the errno that stopped it
/// (ENOSPC, EACCES, EROFS ...) or one of the program's own reasons (TOwnError).
struct TFileResult {
  int Error = 0;
  bool Ok() const { return Error == 0; }
  explicit operator bool() const { return Ok(); }
  /// The reason in German for a message ("Datenträger voll"); empty when it succeeded.
  std::string Reason() const;
};

/// Opens name for reading if it is a regular file; -1 otherwise. A pipe or a device is not even
/// opened: it could block the caller or never end.
int OpenRegularFile(const std::string& name);

/// Writes data to fileName through a temporary file in the same directory that is renamed over
/// the old file (keeping its permissions and, where the process may, its owner), then syncs the
/// directory so the new name is on disk too; on any failure the old file is left as it was. A
/// file whose permission bits forbid writing, or one that is no regular file, is never replaced.
/// In a folder whose bits forbid creating files the file is written in place instead.
/// Permissions are judged by the bits of the class the process falls in (owner, group, others),
/// so root is refused what the bits refuse like everybody else. A new file gets the permissions
/// the process's umask leaves of 0666.
TFileResult WriteFileAtomic(const std::string& fileName, const std::string& data);

/// Creates and locks the temporary file a save of target writes into, with the permissions the
/// umask leaves of 0666; returns its descriptor (-1: none, errno says why) and its name in
/// tempName. A save that was killed leaves it behind unlocked: the next save of target removes
/// it.
int CreateSaveTemp(const std::string& target, std::string& tempName);
