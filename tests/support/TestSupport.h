// Shared helpers of the test programs: waiting for a condition with a deadline, a temporary
// directory of a test's own, putting back state a test changed, number texts in the locale, a
// clock the test steps, seeing a thread wait for a lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

/// Waits until cond holds or timeoutMs passed; true if it held. A thread without an event
/// loop (core tests, threads a test starts) polls every millisecond. On the GUI thread of a GUI
/// test program it is QTest::qWaitFor, which runs the event loop that delivers what the
/// program posted to that thread; GUI tests call QTest::qWaitFor there themselves.
bool WaitFor(const std::function<bool()>& cond, int timeoutMs = 5000);

/// A new directory under the system's temporary directory, removed with everything in it
/// when the guard goes. The two locale runs and parallel cases never share a file.
class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Path() const { return FPath; }
  /// The path of name inside the directory.
  std::string File(const std::string& name) const { return FPath + "/" + name; }

private:
  std::string FPath;
};

/// Gives target a value for the guard's lifetime and then puts back the one it had, so a
/// failed assertion cannot leave a swapped pointer or hook behind.
template <class T> class TSwapGuard {
public:
  template <class U> TSwapGuard(T& target, U&& value) : FTarget(target), FSaved(std::move(target)) {
    FTarget = std::forward<U>(value);
  }
  ~TSwapGuard() { FTarget = std::move(FSaved); }
  TSwapGuard(const TSwapGuard&) = delete;
  TSwapGuard& operator=(const TSwapGuard&) = delete;

private:
  T& FTarget;
  T FSaved;
};

/// Runs action when the guard goes, also after a failed assertion: for state that is put back
/// through a call rather than an assignment.
class TScopeExit {
public:
  explicit TScopeExit(std::function<void()> action) : FAction(std::move(action)) {}
  ~TScopeExit() { FAction(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

private:
  std::function<void()> FAction;
};

/// A millisecond clock that stands still until the test moves it (for a sampling timer, whose
/// clock is a function); counts how often it was read.
class TSteppedClock {
public:
  std::function<int64_t()> Clock() {
    return [this] {
      std::lock_guard<std::mutex> lock(FLock);
      ++FReads;
      return FNow;
    };
  }
  void Set(int64_t ms) {
    std::lock_guard<std::mutex> lock(FLock);
    FNow = ms;
  }
  int64_t Reads() {
    std::lock_guard<std::mutex> lock(FLock);
    return FReads;
  }

private:
  std::mutex FLock;
  int64_t FNow = 0;
  int64_t FReads = 0;
};

/// The system's id of the calling thread, for ThreadWaitsForLock.
int CurrentThreadId();
/// True while the thread tid of this process sleeps in the kernel waiting for a lock or a
/// condition (a futex, as a blocked std::mutex does). With it a test sees that a call is held
/// up, instead of sleeping for a while and taking a call that has not returned as held up.
bool ThreadWaitsForLock(int tid);

/// The whole content of a file; empty if it cannot be read.
std::string FileText(const std::string& name);

/// The expected number text in the running locale: every "," becomes the locale separator.
std::string Loc(std::string text);

/// The pseudo-terminal pexaro-sim names on standard error ("... open /dev/pts/N" and a line
/// break) in what it has said so far; empty while that line is not complete.
std::string SimPtyPath(const std::string& said);
