// The sampling timer thread of the time charts.
#include "protocol/uCompareTimer.h"

#include <chrono>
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

bool TCompareTimer::SleepFor(int ms) {
  // Wakes early when terminated or when the active flag changes.
  const bool wasActive = FActive;
  std::unique_lock<std::mutex> lock(FLock);
  FWake.wait_for(lock, std::chrono::milliseconds(ms),
                 [&] { return FTerminated.load() || FActive.load() != wasActive; });
  return !FTerminated;
}

void TCompareTimer::Run() {
  while (!FTerminated) {
    while (!FActive) {
      if (!SleepFor(100)) return;
    }
    while (FActive) {
      std::unique_lock<std::mutex> tick(FTickLock);
      int64_t elapsed = -1;
      {
        std::lock_guard<std::mutex> lock(FLock);
        if (!FActive) break;
        const int64_t now = FClock();
        if (now - FNextTick >= Interval) {
          FNextTick += Interval;
          elapsed = now - FStartTime;
        }
      }
      if (elapsed >= 0) {
        OnTick(elapsed);
        continue;
      }
      tick.unlock();
      if (!SleepFor(5)) return;
    }
  }
}
