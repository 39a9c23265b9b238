// Sends a capture again, line by line, at the times it was taken.
#include "uSimReplay.h"

#include "core/uCaptureFormat.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

/// Pieces sent in one go when nothing has to wait (UDP: one system call for all of them).
constexpr size_t Group = 64;

} // namespace

int Replay(TSimLink& link, const TReplayOptions& options, const std::atomic<bool>& stop) {
  Capture::TReader reader;
  if (!reader.Open(options.File)) {
    std::fprintf(stderr, "pexaro-sim: %s: %s\n", options.File.c_str(), reader.Error.c_str());
    return 1;
  }
  const bool fast = options.Speed <= 0;
  Clock::time_point start = Clock::now();
  bool started = false;
  long long sent = 0, bytes = 0, failed = 0;
  std::vector<std::string> due;
  // Pieces wait in due until one comes that is due later (or the group is full), so what is
  // due at the same moment goes out together.
  const auto flush = [&] {
    failed += link.SendEach(due);
    due.clear();
  };
  Capture::TRecord record;
  while (!stop && reader.Next(record)) {
    if (options.Port != 0 && record.Port != options.Port) continue;
    if (!started) {
      // Time 0 of the replay is its first line, not the start of the capture.
      start = Clock::now() - std::chrono::microseconds(
                                 fast ? 0 : static_cast<int64_t>(record.TimeUs / options.Speed));
      started = true;
    }
    if (!fast) {
      const auto at =
          start + std::chrono::microseconds(static_cast<int64_t>(record.TimeUs / options.Speed));
      if (at > Clock::now()) {
        flush();
        while (!stop && at > Clock::now())
          std::this_thread::sleep_until(std::min(at, Clock::now() + std::chrono::milliseconds(50)));
        if (stop) break;
      }
    }
    due.push_back(record.Bytes);
    ++sent;
    bytes += static_cast<long long>(record.Bytes.size());
    if (due.size() >= Group) flush();
  }
  flush();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!reader.Error.empty()) {
    std::fprintf(stderr, "pexaro-sim: %s: %s\n", options.File.c_str(), reader.Error.c_str());
    return 1;
  }
  std::fprintf(
      stderr,
      "pexaro-sim: replayed %lld reads and datagrams (%lld bytes) in %.1f s (%lld writes failed)\n",
      sent, bytes, started ? seconds : 0.0, failed);
  return 0;
}
