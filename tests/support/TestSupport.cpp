// Shared helpers of the test programs.
#include "TestSupport.h"

#include "protocol/uLists.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#ifdef QT_GUI_LIB
#include <QCoreApplication>
#include <QTest>
#include <QThread>
#endif

bool WaitFor(const std::function<bool()>& cond, int timeoutMs) {
#ifdef QT_GUI_LIB
  // On the application's main thread the wait runs the Qt event loop; elsewhere it polls.
  if (QCoreApplication::instance() &&
      QThread::currentThread() == QCoreApplication::instance()->thread())
    return QTest::qWaitFor(cond, timeoutMs);
#endif
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!cond()) {
    // cond is checked before the deadline, so it runs at least once even with timeoutMs 0.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int CurrentThreadId() {
  // The kernel thread id is the number /proc/self/task uses as directory name.
  return static_cast<int>(syscall(SYS_gettid));
}

bool ThreadWaitsForLock(int tid) {
  // The first field is the number of the system call the thread is blocked in ("running"
  // while it runs).
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long call = -1;
  // A thread that runs shows "running", which does not read as a number, so the result is false.
  return (in >> call) && call == SYS_futex;
}

TTempDir::TTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pexaro-test-XXXXXX").string();
  // mkdtemp replaces XXXXXX in the string's own buffer and creates the directory, or returns null.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a directory: " + pattern);
  FPath = pattern;
}

TTempDir::~TTempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(FPath, ignored);
}

std::string FileText(const std::string& name) {
  // A file that cannot be opened gives an empty result.
  std::ifstream file(name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Loc(std::string text) {
  for (char& c : text)
    if (c == ',') c = DecimalSeparator();
  return text;
}

std::string SimPtyPath(const std::string& said) {
  const size_t at = said.find("open /dev/");
  const size_t end = said.find('\n', at);
  if (at == std::string::npos || end == std::string::npos) return {};
  // at + 5 skips "open ", so "... open /dev/pts/3\n" gives "/dev/pts/3".
  return said.substr(at + 5, end - at - 5);
}
