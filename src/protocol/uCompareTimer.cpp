// The sampling timer thread of the time charts.
#include "protocol/uCompareTimer.h"

#include <chrono>
#include <climits>
#include <utility>

int64_t TCompareTimer::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TCompareTimer::TCompareTimer(TClock clock) : FClock(std::move(clock)), FThread([this] { Run(); }) {}

TCompareTimer::~TCompareTimer() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FTerminated = true;
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
}

void TCompareTimer::SetActive(bool active) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (active == FActive) return;
    const int64_t now = FClock();
    if (active) {
      FNextTick = now;
      FStartTime = now - FAccumulated;
    } else {
      FAccumulated = now - FStartTime;
    }
    FActive = active;
  }
  FWake.notify_all();
}

void TCompareTimer::Reset() {
  std::lock_guard<std::mutex> tick(FTickLock);
  std::lock_guard<std::mutex> lock(FLock);
  const int64_t now = FClock();
  FAccumulated = 0;
  FNextTick = now;
  FStartTime = now;
}

void TCompareTimer::Wake() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FWoken = true;
  }
  FWake.notify_all();
}

bool TCompareTimer::SleepFor(int64_t ms, bool active) {
  // Wakes early when terminated, when the active flag is not (or no longer) what the caller
  // saw, or when woken. The caller passes what it saw: a change made before the sleep begins
  // is never missed.
  std::unique_lock<std::mutex> lock(FLock);
  const auto due = [&] { return FTerminated.load() || FActive.load() != active || FWoken; };
  if (ms < 0)
    FWake.wait(lock, due);
  else
    FWake.wait_for(lock, std::chrono::milliseconds(ms), due);
  FWoken = false;
  return !FTerminated;
}

bool TCompareTimer::TakeDue(int64_t& elapsed, int64_t* untilDue) {
  std::lock_guard<std::mutex> lock(FLock);
  if (!FActive) return false;
  const int64_t now = FClock();
  if (now - FNextTick < Interval) {
    if (untilDue) *untilDue = FNextTick + Interval - now;
    return false;
  }
  FNextTick += Interval;
  elapsed = now - FStartTime;
  return true;
}

int TCompareTimer::RunDue() {
  std::lock_guard<std::mutex> tick(FTickLock);
  int fired = 0;
  for (int64_t elapsed = 0; TakeDue(elapsed); ++fired)
    OnTick(elapsed);
  return fired;
}

int64_t TCompareTimer::NextDue() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FActive ? FNextTick + Interval : INT64_MAX;
}

void TCompareTimer::Run() {
  while (!FTerminated) {
    // Inactive, the thread sleeps until SetActive (or the end) wakes it.
    while (!FActive) {
      if (!SleepFor(-1, false)) return;
    }
    while (FActive) {
      std::unique_lock<std::mutex> tick(FTickLock);
      int64_t elapsed = 0, untilDue = 0;
      if (TakeDue(elapsed, &untilDue)) {
        OnTick(elapsed);
        continue;
      }
      tick.unlock();
      // One wake-up per tick, whatever the period.
      if (!SleepFor(untilDue, true)) return;
    }
  }
}
