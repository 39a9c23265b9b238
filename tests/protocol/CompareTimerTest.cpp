// The sampling timer on a clock the test steps: ticks on the interval, catches up without
// drifting, excludes inactive time, restarts at 0.
#include "protocol/uCompareTimer.h"

#include "TestSupport.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

/// The elapsed times the timer reported, in order.
class TTickLog {
public:
  std::function<void(int64_t)> Recorder() {
    return [this](int64_t ms) {
      std::lock_guard<std::mutex> lock(FLock);
      FTicks.push_back(ms);
    };
  }
  std::vector<int64_t> Ticks() {
    std::lock_guard<std::mutex> lock(FLock);
    return FTicks;
  }
  size_t Count() { return Ticks().size(); }

private:
  std::mutex FLock;
  std::vector<int64_t> FTicks;
};

/// A timer on a stepped clock with a tick log.
class CompareTimer : public ::testing::Test {
protected:
  CompareTimer() { Timer.OnTick = Log.Recorder(); }
  /// Moves the active timer's clock to ms and waits until it has fired everything due by
  /// then: ticks in the log, and then two more looks at the clock that fire nothing. The timer
  /// sleeps until its next tick is due by the steady clock, so it is told that its clock moved.
  void StepTo(int64_t ms, size_t ticksSoFar) {
    Clock.Set(ms);
    Timer.Wake();
    ASSERT_TRUE(WaitFor([&] { return Log.Count() >= ticksSoFar; })) << "at " << ms;
    const int64_t reads = Clock.Reads();
    ASSERT_TRUE(WaitFor([&] {
      Timer.Wake();
      return Clock.Reads() >= reads + 2;
    })) << "at "
        << ms;
    ASSERT_EQ(Log.Count(), ticksSoFar) << "at " << ms;
  }

  TSteppedClock Clock;
  TTickLog Log;
  TCompareTimer Timer{Clock.Clock()};
};

} // namespace

TEST_F(CompareTimer, ElapsedTimeExcludesInactivePeriods) {
  // Active for 2.5 s, inactive for 10 s, active again for 1 s.
  Timer.Interval = 1000;
  Timer.SetActive(true);
  StepTo(999, 0);
  StepTo(1000, 1);
  StepTo(1999, 1);
  StepTo(2000, 2);
  StepTo(2500, 2);
  Timer.SetActive(false);
  Clock.Set(12500); // nothing fires while inactive, however far the clock moves
  Timer.SetActive(true);
  StepTo(13499, 2);
  StepTo(13500, 3);
  EXPECT_EQ(Log.Ticks(), (std::vector<int64_t>{1000, 2000, 3500}));
}

TEST_F(CompareTimer, LateTimerCatchesUpOnTheGrid) {
  // 35 ms late: three ticks in a row with the elapsed time, then the next on the 10 ms grid.
  Timer.Interval = 10;
  Timer.SetActive(true);
  StepTo(35, 3);
  StepTo(39, 3);
  StepTo(40, 4);
  EXPECT_EQ(Log.Ticks(), (std::vector<int64_t>{35, 35, 35, 40}));
}

TEST_F(CompareTimer, ResetRestartsAtZeroActiveOrNot) {
  Clock.Set(5000);
  Timer.Interval = 100;
  Timer.SetActive(true);
  for (size_t i = 1; i <= 3; ++i)
    StepTo(5000 + 100 * static_cast<int64_t>(i), i);
  Clock.Set(5350);
  Timer.Reset(); // while active: the grid and the elapsed time start here
  StepTo(5449, 3);
  StepTo(5450, 4);
  Timer.SetActive(false);
  Clock.Set(6000);
  Timer.Reset(); // while inactive: nothing accumulated carries over
  Clock.Set(7000);
  Timer.SetActive(true);
  StepTo(7100, 5);
  Timer.SetActive(true); // activating an active timer changes nothing
  StepTo(7200, 6);
  EXPECT_EQ(Log.Ticks(), (std::vector<int64_t>{100, 200, 300, 100, 100, 200}));
  // The fixture's timer is destroyed while active: its destructor ends and joins the thread.
}

// The thread looks at its clock once per tick, not every few milliseconds: a chart sampling
// once a second costs one wake-up a second.
TEST(CompareTimerClock, SleepsUntilTheNextTickIsDue) {
  std::atomic<int64_t> reads{0};
  TTickLog log;
  TCompareTimer timer([&] {
    ++reads;
    return TCompareTimer::NowMs();
  });
  timer.OnTick = log.Recorder();
  timer.Interval = 400;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(reads, 0) << "an inactive timer sleeps until it is activated";
  timer.SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return log.Count() >= 2; }));
  timer.SetActive(false);
  // Activation, and per tick: the look that fires it and the look that computes the next
  // due time (a spurious wake-up may add one); a 5 ms poll would have looked about 160 times.
  EXPECT_LE(reads, 10) << "looks at the clock for two ticks of 400 ms";
}

TEST(CompareTimerClock, DefaultClockIsTheSteadyMillisecondCount) {
  using namespace std::chrono;
  const int64_t before =
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  const int64_t now = TCompareTimer::NowMs();
  EXPECT_GE(now, before);
  EXPECT_LE(now, before + 1000);
}

// A reset from another thread while a tick runs: no tick computed with the old clock follows it.
TEST_F(CompareTimer, ResetWaitsForATickInProgress) {
  std::atomic<bool> inTick{false}, release{false}, resetDone{false};
  const auto record = Log.Recorder();
  Timer.Interval = 10;
  Timer.OnTick = [&](int64_t ms) {
    record(ms);
    if (release) return;
    inTick = true;
    while (!release)
      std::this_thread::yield();
  };
  Clock.Set(1000);
  Timer.SetActive(true);
  Clock.Set(1010); // one tick due, held in its handler
  ASSERT_TRUE(WaitFor([&] { return inTick.load(); }));
  std::atomic<int> resetterTid{0};
  std::thread resetter([&] {
    resetterTid = CurrentThreadId();
    Timer.Reset();
    resetDone = true;
  });
  // Reset either returns or is held up waiting for a lock, the tick's (EXPECT: the threads
  // must be let go and joined in any case).
  EXPECT_TRUE(
      WaitFor([&] { return resetDone || (resetterTid != 0 && ThreadWaitsForLock(resetterTid)); }));
  EXPECT_FALSE(resetDone) << "Reset returned while a tick of the old clock ran";
  release = true;
  resetter.join();
  StepTo(1030, 3);
  Timer.SetActive(false);
  EXPECT_EQ(Log.Ticks(), (std::vector<int64_t>{10, 20, 20}))
      << "the held tick, then two counted from the reset (not 30)";
}

// On simulated time the owner moves the clock to each due tick and fires it itself: every tick
// comes exactly once, at its time, before the owner goes on, whether the call or the timer's
// own thread fires it; an inactive timer is never due.
TEST_F(CompareTimer, RunDueFiresWhatIsDueOnTheCallersTime) {
  Timer.Interval = 200;
  EXPECT_EQ(Timer.NextDue(), INT64_MAX);
  Timer.SetActive(true);
  size_t expected = 0;
  for (int64_t due = Timer.NextDue(); due <= 2000; due = Timer.NextDue()) {
    Clock.Set(due);
    Timer.RunDue();
    ASSERT_EQ(Log.Count(), ++expected) << "at " << due; // fired by now, by one or the other
  }
  EXPECT_EQ(expected, 10u);
  EXPECT_EQ(Log.Ticks().back(), 2000);
  Clock.Set(2100);
  EXPECT_EQ(Timer.RunDue(), 0); // not due before 2200
  Timer.SetActive(false);
  EXPECT_EQ(Timer.NextDue(), INT64_MAX);
}
