// Periodic tick thread for the time charts: fires OnTick with the elapsed active time,
// catches up when late and never drifts.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class TCompareTimer {
public:
  /// Starts the thread at once, inactive.
  TCompareTimer();
  /// Asks the thread to end and waits for it.
  ~TCompareTimer();
  TCompareTimer(const TCompareTimer&) = delete;
  TCompareTimer& operator=(const TCompareTimer&) = delete;

  void SetActive(bool active);
  bool Active() const { return FActive; }
  /// Restarts the clock at 0.
  void Reset();

  /// Tick period in milliseconds; set by the owner.
  std::atomic<int64_t> Interval{1000};
  /// Runs on the timer's thread with the elapsed milliseconds. Set before activating.
  std::function<void(int64_t)> OnTick = [](int64_t) {};

  static int64_t NowMs();

private:
  void Run();
  bool SleepFor(int ms); // false when asked to terminate

  std::atomic<bool> FActive{false};
  std::atomic<bool> FTerminated{false};
  std::mutex FLock; // guards the clock values between Reset and the thread
  std::condition_variable FWake;
  int64_t FStartTime = 0;
  int64_t FNextTick = 0;
  int64_t FAccumulated = 0;
  std::thread FThread;
};
