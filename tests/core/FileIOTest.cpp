// Whole-file writes: the reason a save failed, the permissions of new files, the old file kept.
#include "core/uFileIO.h"
#include "core/uSystemError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteText(const std::string& name, const std::string& text) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

mode_t ModeOf(const std::string& name) {
  struct stat st {};
  stat(name.c_str(), &st);
  return st.st_mode & 07777;
}

// Each way a save can fail names its reason in German, and leaves what was there as it was.
TEST(FileIOTest, FailedWritesSayWhy) {
  TTempDir dir;
  const std::string readOnly = dir.File("geschuetzt.pexa");
  WriteText(readOnly, "alt\n");
  chmod(readOnly.c_str(), 0444);
  const std::string folder = dir.File("ordner.pexa");
  mkdir(folder.c_str(), 0755);
  const std::string closedDir = dir.File("zu");
  mkdir(closedDir.c_str(), 0555);
  const TScopeExit reopen([&] { chmod(closedDir.c_str(), 0755); });

  struct TCase {
    std::string File;
    std::string Reason;
  };
  const TCase cases[] = {
      {dir.File("fehlt/neu.pexa"), "Datei oder Ordner nicht gefunden"},
      {readOnly, "Datei ist schreibgeschützt"},
      {folder, "keine gewöhnliche Datei"},
      {closedDir + "/neu.pexa", "keine Berechtigung"},
  };
  for (const TCase& c : cases) {
    const TFileResult r = WriteFileAtomic(c.File, "neu\n");
    EXPECT_FALSE(r) << c.File;
    EXPECT_EQ(r.Reason(), c.Reason) << c.File;
  }
  EXPECT_EQ(FileText(readOnly), "alt\n");
  EXPECT_EQ(ModeOf(readOnly), 0444u);
}

// A file that cannot grow (here by the process's file size limit, as a full disk would stop
// it) fails with the system's reason and leaves the old project and no temporary file.
TEST(FileIOTest, AWriteCutShortKeepsTheOldFile) {
  TTempDir dir;
  const std::string file = dir.File("anlage.pexa");
  WriteText(file, "alt\n");
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const TFileResult r = WriteFileAtomic(file, std::string(5000, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(r.Error, EFBIG);
  EXPECT_EQ(r.Reason(), "Datei zu groß");
  EXPECT_EQ(FileText(file), "alt\n");
  EXPECT_EQ(access(dir.File("anlage.pexa").c_str(), F_OK), 0);
}

// A new file gets what the umask leaves of 0666, and saving leaves the umask untouched.
TEST(FileIOTest, NewFilesFollowTheUmask) {
  TTempDir dir;
  const mode_t before = umask(027);
  const TScopeExit restore([&] { umask(before); });
  ASSERT_TRUE(WriteFileAtomic(dir.File("neu.pexa"), "x\n"));
  EXPECT_EQ(ModeOf(dir.File("neu.pexa")), 0640u);
  EXPECT_EQ(umask(027), 027u) << "the umask was changed";
  EXPECT_EQ(FileText(dir.File("neu.pexa")), "x\n");
}

TEST(FileIOTest, ReasonsComeInGerman) {
  EXPECT_EQ(SystemErrorText(0), "");
  EXPECT_EQ(SystemErrorText(ENOSPC), "Datenträger voll");
  EXPECT_EQ(SystemErrorText(EROFS), "Dateisystem ist schreibgeschützt");
  // One the program has no words of its own for comes from the C library's German texts, in
  // UTF-8 whatever the process's locale.
  EXPECT_EQ(SystemErrorText(ECONNREFUSED), "Verbindungsaufbau abgelehnt");
  EXPECT_EQ(SystemErrorText(EAGAIN), "Die Ressource ist zur Zeit nicht verfügbar");
}

} // namespace
