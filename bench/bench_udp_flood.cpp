// A loopback flood from pexaro-sim through a real UDP port into the channel store: messages
// stored per second, and how many of those sent never got there ("lost").
#include "ports/uUDPPort.h"
#include "protocol/uCompile.h"
#include "protocol/uCore.h"

#include "bench_sim.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using bench::Clock;

struct TFloodResult {
  long long Stored = 0;
  double Seconds = 0;
};

/// Runs pexaro-sim with the given options against a fresh port; returns what was stored
/// and the time from the start until the last message was stored.
TFloodResult Flood(const std::vector<std::string>& simOptions) {
  TTerminal& store = InitCore();
  bench::TCountingElement counter(store);
  TUDPPort* port = bench::ReceivingPort();

  const auto stored = [&] {
    std::lock_guard<std::mutex> lock(store.DecoderLock);
    return counter.Stored;
  };
  const Clock::time_point start = Clock::now();
  TFloodResult result;
  {
    bench::TSimFlood sim(port->BoundPort(), simOptions);
    const Clock::time_point last = bench::UntilQuiet([&] { return sim.Running(); }, stored);
    result.Stored = stored();
    result.Seconds = std::chrono::duration<double>(last - start).count();
  }
  PortList.Remove(port);
  return result;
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
           Flood({"--count", std::to_string(count), "--batch", std::to_string(state.range(0))}));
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
    Report(state, count, Flood({"--count", std::to_string(count), "--rate", "100000"}));
}
BENCHMARK(BM_UdpOffered100k)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
