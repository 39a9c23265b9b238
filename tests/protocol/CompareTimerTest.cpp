// The sampling timer: ticks on the interval, catches up, excludes inactive time.
#include "protocol/uCompareTimer.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {
struct TTickLog {
  void Add(int64_t ms) {
    std::lock_guard<std::mutex> lock(Lock);
    Ticks.push_back(ms);
  }
  std::vector<int64_t> Get() {
    std::lock_guard<std::mutex> lock(Lock);
    return Ticks;
  }
  size_t Count() { return Get().size(); }
  std::mutex Lock;
  std::vector<int64_t> Ticks;
};
} // namespace

TEST(CompareTimer, ElapsedTimeExcludesInactivePeriods) {
  TTickLog log;
  TCompareTimer timer;
  timer.Interval = 100;
  timer.OnTick = [&](int64_t ms) { log.Add(ms); };
  timer.SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return log.Count() >= 2; }));
  // Active for about 250 ms, then pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(150 - 100));
  timer.SetActive(false);
  const size_t before = log.Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(log.Count(), before) << "no ticks while inactive";
  timer.SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return log.Count() >= before + 1; }));
  timer.SetActive(false);

  const std::vector<int64_t> ticks = log.Get();
  // A tick never comes early: tick i reports at least i intervals of active time.
  for (size_t i = 0; i < ticks.size(); ++i)
    EXPECT_GE(ticks[i], 100 * static_cast<int64_t>(i + 1));
  // The second of inactivity is not counted: the next tick reports far less than it.
  EXPECT_LT(ticks[before], ticks[before - 1] + 600);
}

TEST(CompareTimer, ResetRestartsTheClockAndDestructionJoins) {
  TTickLog log;
  {
    TCompareTimer timer;
    timer.Interval = 20;
    timer.OnTick = [&](int64_t ms) { log.Add(ms); };
    timer.SetActive(true);
    ASSERT_TRUE(WaitFor([&] { return log.Count() >= 3; }));
    timer.SetActive(false);
    timer.Reset();
    const size_t before = log.Count();
    timer.SetActive(true);
    ASSERT_TRUE(WaitFor([&] { return log.Count() >= before + 1; }));
    EXPECT_LT(log.Get()[before], log.Get()[before - 1]) << "counted from 0 again";
  } // the destructor ends and joins the thread while it is active
  SUCCEED();
}

TEST(CompareTimer, LateTimerFiresSeveralTicksInARow) {
  TTickLog log;
  TCompareTimer timer;
  timer.Interval = 10;
  timer.OnTick = [&](int64_t ms) {
    log.Add(ms);
    if (log.Count() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(60));
  };
  timer.SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return log.Count() >= 8; }));
  timer.SetActive(false);
  const std::vector<int64_t> t = log.Get();
  // After the slow first handler the timer catches up: several ticks with almost no gap.
  int quick = 0;
  for (size_t i = 1; i < 6; ++i)
    if (t[i] - t[i - 1] < 8) ++quick;
  EXPECT_GE(quick, 2);
  for (size_t i = 0; i < t.size(); ++i)
    EXPECT_GE(t[i], 10 * static_cast<int64_t>(i + 1));
}
