// Periodic tick thread for the time charts: fires OnTick with the elapsed active time,
// catches up when late and never drifts. Between two ticks it sleeps until the next one is due.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class TCompareTimer {
public:
  /// A monotonic millisecond clock.
  using TClock = std::function<int64_t()>;

  /// Starts the thread at once, inactive. The timer reads time only through clock (the
  /// system's monotonic tick count unless a test steps its own).
  explicit TCompareTimer(TClock clock = NowMs);
  /// Asks the thread to end and waits for it.
  ~TCompareTimer();
  TCompareTimer(const TCompareTimer&) = delete;
  TCompareTimer& operator=(const TCompareTimer&) = delete;

  /// Becoming active restarts the tick grid at now and continues the elapsed time where it
  /// stopped; becoming inactive keeps the elapsed time. The clock is read here, on the caller's
  /// thread, so the inactive time ends exactly at this call.
  void SetActive(bool active);
  bool Active() const { return FActive; }
  /// Restarts the clock at 0. Waits for a tick in progress, so no tick computed with the old
  /// clock follows; the caller must not hold a lock that OnTick takes.
  void Reset();
  /// Makes the thread look at its clock now instead of when the next tick is due: for a clock
  /// that does not run at the pace of the steady clock (a test's stepped clock).
  void Wake();

  /// Fires on the caller's thread every tick due by the clock now, as the timer's thread would;
  /// returns how many. For a run on simulated time: the caller moves the clock to NextDue and
  /// calls this, so each tick comes exactly when due and before anything later happens (the
  /// timer's own thread, should it look at the same moment, fires it instead and this waits
  /// until it has). The caller must not hold a lock that OnTick takes.
  int RunDue();
  /// The clock time at which the next tick is due while active; INT64_MAX while inactive.
  int64_t NextDue() const;

  /// Tick period in milliseconds; set by the owner.
  std::atomic<int64_t> Interval{1000};
  /// Runs on the timer's thread with the elapsed milliseconds. Set before activating.
  std::function<void(int64_t)> OnTick = [](int64_t) {};

  /// The system's monotonic millisecond tick count.
  static int64_t NowMs();

private:
  void Run();
  /// Under FLock: when a tick is due by now, moves the grid on by one and gives its elapsed
  /// time; false otherwise, with the milliseconds until the next tick is due in untilDue.
  bool TakeDue(int64_t& elapsed, int64_t* untilDue = nullptr);
  /// Sleeps ms (at most; -1: until woken), ending early when terminated, when the active flag
  /// differs from active or on Wake. False when asked to terminate.
  bool SleepFor(int64_t ms, bool active);

  const TClock FClock;
  std::atomic<bool> FActive{false};
  std::atomic<bool> FTerminated{false};
  mutable std::mutex FLock; // guards the clock values and the transitions of FActive
  std::mutex FTickLock;     // held from computing a tick's elapsed time until OnTick returns
  std::condition_variable FWake;
  bool FWoken = false; // a Wake not yet seen by the thread
  int64_t FStartTime = 0;
  int64_t FNextTick = 0;
  int64_t FAccumulated = 0;
  std::thread FThread;
};
