// Reading a password from an environment variable or a private file.
#include "ports/uSecretSource.h"

#include "core/uSystemError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

/// The first line of what was read, without its line end.
void KeepFirstLine(std::string& text) {
  const size_t end = text.find_first_of("\r\n");
  if (end == std::string::npos) return;
  // The rest is overwritten before it is cut off: it may hold the password as well.
  std::memset(&text[end], 0, text.size() - end);
  text.resize(end);
}

/// A leading "~/" stands for the home folder, as in a shell.
std::string ExpandHome(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (path.rfind("~/", 0) != 0 || !home || !*home) return path;
  return home + path.substr(1);
}

int ReadSecretFile(const std::string& name, std::string& secret) {
  const std::string path = ExpandHome(name);
  // Opened first and checked through the open handle, so the file checked is the file read.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat st {};
  int error = 0;
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = errNotRegularFile;
  else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_uid != geteuid())
    // Anybody else who may read it has the password already; refusing it says so at once.
    error = errSecretExposed;
  else if (st.st_size > MaxSecretFileSize)
    error = errFileTooLarge;
  if (error == 0) {
    secret.assign(static_cast<size_t>(MaxSecretFileSize) + 1, '\0');
    size_t done = 0;
    for (;;) {
      const ssize_t n = read(fd, &secret[done], secret.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = errno;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
      if (done == secret.size()) {
        error = errFileTooLarge;
        break;
      }
    }
    secret.resize(done);
    if (error == 0)
      KeepFirstLine(secret);
    else
      WipeSecret(secret);
  }
  close(fd);
  return error;
}

} // namespace

int ReadSecret(TSecretFrom from, const std::string& source, std::string& secret) {
  WipeSecret(secret);
  switch (from) {
  case sfNone:
    return 0;
  case sfEnv: {
    const char* value = source.empty() ? nullptr : std::getenv(source.c_str());
    if (!value) return errSecretUnset;
    secret = value;
    return 0;
  }
  case sfFile:
    return ReadSecretFile(source, secret);
  }
  return errSecretUnset;
}

void WipeSecret(std::string& secret) {
  // volatile, so the compiler keeps the stores although the text is emptied right after.
  volatile char* p = secret.data();
  for (size_t i = 0; i < secret.size(); ++i)
    p[i] = '\0';
  secret.clear();
}

std::string SecretPlaceText(TSecretFrom from, const std::string& source) {
  switch (from) {
  case sfNone:
    return {};
  case sfEnv:
    return "Passwort aus $" + source;
  case sfFile: {
    const size_t slash = source.rfind('/');
    return "Passwort aus Datei " + (slash == std::string::npos ? source : source.substr(slash + 1));
  }
  }
  return {};
}
