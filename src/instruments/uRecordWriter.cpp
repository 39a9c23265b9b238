// The file recorder's writer thread.
#include "instruments/uRecordWriter.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {
using TClock = std::chrono::steady_clock;
} // namespace

// The first Open starts the thread, so without a thread nothing was ever handed over. Close is
// asked before FStop because the writer returns on FStop only once nothing is pending and no close
// is asked, so the file is written, flushed and closed first.
TRecordWriter::~TRecordWriter() {
  if (!FThread.joinable()) return;
  Close();
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
  }
  FWake.notify_all();
  FThread.join();
}

// Finish runs first, so the text and any requested close of the previous file are done before FFd
// changes; a failure of that file not yet taken is cleared here.
void TRecordWriter::Open(int fd, int64_t size, int64_t lastLine) {
  Finish();
  {
    std::lock_guard<std::mutex> lock(FLock);
    FFd = fd;
    FFileSize = size;
    FWrittenLine = lastLine;
    FUnsynced = false;
    FFailed = false;
  }
  if (!FThread.joinable()) FThread = std::thread([this] { Run(); });
}

bool TRecordWriter::Write(const std::string& text, int64_t lastLine) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    // The whole batch is counted: with 10 bytes below MaxPending waiting, an 11-byte text is
    // refused whole, never cut.
    if (FPending.size() + text.size() > MaxPending) return false;
    FPending += text;
    FPendingLine = lastLine;
  }
  FWake.notify_one();
  return true;
}

void TRecordWriter::Close() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    // With no file and nothing pending there is no close to do, so none is asked and Finish does
    // not wait for one.
    if (FFd < 0 && FPending.empty()) return;
    FCloseAsked = true;
  }
  FWake.notify_one();
}

void TRecordWriter::Finish() {
  std::unique_lock<std::mutex> lock(FLock);
  if (!FThread.joinable()) return;
  // FBusy keeps Finish waiting while the writer still works outside the lock on a batch it already
  // took.
  FIdle.wait(lock, [this] { return FPending.empty() && !FCloseAsked && !FBusy; });
}

bool TRecordWriter::TakeFailure(TFailure& failure) {
  std::lock_guard<std::mutex> lock(FLock);
  if (!FFailed) return false;
  FFailed = false;
  failure = FFailure;
  return true;
}

void TRecordWriter::Run() {
  std::unique_lock<std::mutex> lock(FLock);
  auto lastSync = TClock::now();
  const auto interval = std::chrono::milliseconds(SyncIntervalMs);
  for (;;) {
    if (FPending.empty() && !FCloseAsked) {
      // FIdle is signalled each time the writer finds no work, and FStop is honoured only here,
      // after pending text and any close are done.
      FIdle.notify_all();
      if (FStop) return;
      if (!FUnsynced || FFd < 0) {
        FWake.wait(lock);
        continue;
      }
      // What was written last reaches the device a second after the flush before it.
      if (FWake.wait_until(lock, lastSync + interval) == std::cv_status::no_timeout) continue;
      // The state may have changed while the writer waited, so it is checked again before the
      // flush.
      if (!FPending.empty() || FCloseAsked || FFd < 0) continue;
      const int fd = FFd;
      FBusy = true;
      lock.unlock();
      const int error = ::fdatasync(fd) == 0 ? 0 : errno;
      lastSync = TClock::now();
      FUnsynced = false;
      lock.lock();
      FBusy = false;
      if (error != 0 && FFd == fd) {
        FFd = -1;
        ::close(fd);
        Fail(error);
      }
      continue;
    }
    // The swap gives FPending the emptied storage of the last batch, so both strings keep their
    // capacity.
    FWriting.swap(FPending);
    FPending.clear();
    const int64_t line = FPendingLine;
    const bool close = FCloseAsked;
    FCloseAsked = false;
    const int fd = FFd;
    FBusy = true;
    lock.unlock();

    int error = 0;
    bool closed = false;
    if (fd >= 0 && !FWriting.empty()) {
      if (WriteOut(fd)) {
        FWrittenLine = line;
        FUnsynced = true;
      } else {
        error = errno;
        // A half-written line would be read as a value: the file ends on its last whole line.
        (void)::ftruncate(fd, FFileSize);
        ::close(fd);
        closed = true;
      }
    }
    // A flush happens on a close or once a second has passed since the last one; otherwise the
    // idle wait flushes later.
    if (fd >= 0 && !closed && FUnsynced && (close || TClock::now() - lastSync >= interval)) {
      if (::fdatasync(fd) != 0) error = errno;
      lastSync = TClock::now();
      FUnsynced = false;
    }
    if (fd >= 0 && !closed && (close || error != 0)) {
      // Linux releases the descriptor even when close reports an error; it is never retried.
      if (::close(fd) != 0 && errno != EINTR && error == 0) error = errno;
      closed = true;
    }
    FWriting.clear();

    lock.lock();
    FBusy = false;
    // FFd is reset only while it is still the descriptor this batch used.
    if (closed && FFd == fd) FFd = -1;
    if (error != 0) Fail(error);
  }
}

bool TRecordWriter::WriteOut(int fd) {
  const char* p = FWriting.data();
  size_t left = FWriting.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n > 0) {
      p += n;
      left -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    return false;
  }
  // FFileSize grows only after a whole write, so it stays the length that ftruncate cuts back to
  // on a failure.
  FFileSize += static_cast<int64_t>(FWriting.size());
  return true;
}

void TRecordWriter::Fail(int error) {
  FFailed = true;
  FFailure = {error, FWrittenLine};
}
