// A loopback flood from pexaro-sim through a real UDP port into the channel store: messages
// stored per second, and how many of those sent never got there ("lost").
#include "uSimFlood.h"

#include "protocol/uCompile.h"
#include "protocol/uCore.h"
#include "protocol/uTerminal.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

/// Reads channel 5 and counts every value delivered to it.
class TCountingElement : public TElementBase {
public:
  void SetValue(double value) override {
    TElementBase::SetValue(value);
    ++Stored; // under DecoderLock
  }
  long long Stored = 0;
};

/// Runs the flood into a fresh channel store with one reader on channel 5: what was stored.
TFloodResult FloodIntoStore(const std::vector<std::string>& simArgs) {
  TTerminal& store = InitCore();
  TCountingElement counter;
  counter.RuleText = "#5";
  CompileElement(counter);
  store.AddReader(5, &counter);
  return Flood(simArgs, [&] {
    std::lock_guard<std::mutex> lock(store.DecoderLock);
    return counter.Stored;
  });
}

void Report(benchmark::State& state, long long sent, const TFloodResult& r) {
  state.SetIterationTime(r.Seconds);
  state.SetItemsProcessed(r.Stored);
  state.counters["lost"] = static_cast<double>(sent - r.Stored);
}

/// As fast as the simulator can send; range(0) messages per datagram.
void BM_UdpFlood(benchmark::State& state) {
  const long long count = 1000000;
  for (auto _ : state)
    Report(state, count,
           FloodIntoStore(
               {"--count", std::to_string(count), "--batch", std::to_string(state.range(0))}));
}
BENCHMARK(BM_UdpFlood)
    ->ArgName("batch")
    ->Arg(1)
    ->Arg(10)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// 100 000 messages per second offered for 10 s, one message per datagram.
void BM_UdpOffered100k(benchmark::State& state) {
  const long long count = 1000000;
  for (auto _ : state)
    Report(state, count, FloodIntoStore({"--count", std::to_string(count), "--rate", "100000"}));
}
BENCHMARK(BM_UdpOffered100k)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
