// The sample hand-over between a producing thread and the GUI thread: nothing lost, nothing
// twice, order kept, however the two interleave.
#include "instruments/uSampleBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(SampleBuffer, EverySampleArrivesOnceAndInOrder) {
  struct TSample {
    long Seq;
    double Value; // written together with Seq: a torn sample would not match
  };
  constexpr long Count = 300000;
  TSampleBuffer<TSample> buffer;
  std::thread producer([&] {
    for (long i = 0; i < Count; ++i)
      buffer.Add({i, i * 0.5});
  });
  std::vector<TSample> taken;
  long next = 0;
  int takes = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (next < Count && std::chrono::steady_clock::now() < deadline) {
    buffer.Take(taken);
    ++takes;
    for (const TSample& s : taken) {
      ASSERT_EQ(s.Seq, next) << "after " << takes << " takes";
      ASSERT_EQ(s.Value, next * 0.5);
      ++next;
    }
  }
  producer.join();
  buffer.Take(taken);
  EXPECT_EQ(next, Count);
  EXPECT_TRUE(taken.empty()) << "nothing appended twice";
}

TEST(SampleBuffer, ClearDropsOnlyWhatIsPending) {
  TSampleBuffer<int> buffer;
  std::vector<int> taken;
  buffer.Add(1);
  buffer.Take(taken);
  buffer.Add(2);
  buffer.Clear();
  buffer.Add(3);
  EXPECT_EQ(taken, std::vector<int>{1});
  buffer.Take(taken);
  EXPECT_EQ(taken, std::vector<int>{3});
}

// A GUI thread that takes nothing for that long: beyond the limit samples are counted, not kept.
TEST(SampleBuffer, BeyondItsLimitSamplesAreCountedNotKept) {
  TSampleBuffer<int> buffer(3);
  std::vector<int> taken;
  for (int i = 1; i <= 5; ++i)
    buffer.Add(i);
  buffer.Take(taken);
  EXPECT_EQ(taken, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(buffer.Dropped(), 2u);
  buffer.Add(6);
  buffer.Take(taken);
  EXPECT_EQ(taken, std::vector<int>{6});
}
