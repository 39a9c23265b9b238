// Messages through a real mosquitto broker on loopback into the channel store: pexaro-sim
// publishing a flood (messages stored per second, "lost" = sent - stored), and the time from
// one publish to its value in the store.
#include "ports/uMqttPort.h"
#include "protocol/uCompile.h"
#include "protocol/uCore.h"

#include "MqttBroker.h"
#include "bench_sim.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::Clock;

constexpr const char* Values = "pexaro/werte";

/// A broker of the benchmark's own and a port subscribed to it, receiving.
struct TMqttBench {
  explicit TMqttBench(int qos) {
    if (!Broker.Running()) return;
    Port = TMqttPort::Factory();
    Port->BrokerHost = "127.0.0.1";
    Port->BrokerPort = Broker.Port();
    Port->SetQos(qos);
    Port->Connect();
    if (!Port->Connected) return;
    Port->StartReceiving();
    Ready = true;
  }
  ~TMqttBench() {
    if (Port) PortList.Remove(Port);
  }
  TMqttBroker Broker;
  TMqttPort* Port = nullptr;
  bool Ready = false;
};

/// pexaro-sim floods the broker with count counter messages on channel 5 at qos; batch
/// messages per MQTT message, rate messages per second (0: as fast as it can).
void Flood(benchmark::State& state, long long count, int batch, int qos, int rate) {
  TTerminal& store = InitCore();
  bench::TCountingElement counter(store);
  TMqttBench link(qos);
  if (!link.Ready) {
    state.SkipWithError("no broker or no connection to it");
    return;
  }
  const auto stored = [&] {
    std::lock_guard<std::mutex> lock(store.DecoderLock);
    return counter.Stored;
  };
  std::vector<std::string> options = {"--count", std::to_string(count), "--batch",
                                      std::to_string(batch)};
  if (rate > 0) options.insert(options.end(), {"--rate", std::to_string(rate)});
  const std::vector<std::string> linkArgs = {"mqtt",
                                             "--broker",
                                             "127.0.0.1:" + std::to_string(link.Broker.Port()),
                                             "--topic",
                                             Values,
                                             "--qos",
                                             std::to_string(qos)};
  for (auto _ : state) {
    const long long before = stored();
    const Clock::time_point start = Clock::now();
    Clock::time_point last;
    {
      bench::TSimFlood sim(linkArgs, options);
      last = bench::UntilQuiet([&] { return sim.Running(); }, stored);
    }
    const long long got = stored() - before;
    state.SetIterationTime(std::chrono::duration<double>(last - start).count());
    state.SetItemsProcessed(got);
    state.counters["lost"] = static_cast<double>(count - got);
  }
}

/// 1 000 000 messages as fast as the simulator publishes, 10 per MQTT message, at QoS range(0).
void BM_MqttFlood(benchmark::State& state) {
  Flood(state, 1000000, 10, static_cast<int>(state.range(0)), 0);
}
BENCHMARK(BM_MqttFlood)
    ->ArgName("qos")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// 10 000 messages per second offered for 10 s at QoS 1, one message per MQTT message.
void BM_MqttOffered10kQos1(benchmark::State& state) {
  Flood(state, 100000, 1, 1, 10000);
}
BENCHMARK(BM_MqttOffered10kQos1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Notes when each value reaches the store (under the decoder lock, like every reader).
class TStampingElement : public bench::TCountingElement {
public:
  using TCountingElement::TCountingElement;
  void SetValue(double value) override {
    TCountingElement::SetValue(value);
    Arrived.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    Count.store(Stored, std::memory_order_release);
  }
  std::atomic<Clock::rep> Arrived{0};
  std::atomic<long long> Count{0};
};

/// One publish at a time at QoS range(0): the time from the publish call to the value in the
/// store, median and 99th percentile in microseconds.
void BM_MqttPublishToStore(benchmark::State& state) {
  TTerminal& store = InitCore();
  TStampingElement element(store);
  const int qos = static_cast<int>(state.range(0));
  TMqttBench link(qos);
  if (!link.Ready) {
    state.SkipWithError("no broker or no connection to it");
    return;
  }
  TMqttPeer device(link.Broker.Port(), "");
  if (!device.Ready()) {
    state.SkipWithError("the publisher did not connect");
    return;
  }
  constexpr int Samples = 2000;
  std::vector<double> micros;
  micros.reserve(Samples);
  for (auto _ : state) {
    micros.clear();
    for (int i = 0; i < Samples; ++i) {
      const long long expected = element.Count.load() + 1;
      const Clock::time_point sent = Clock::now();
      device.Publish(Values, "#5F" + std::to_string(i) + ";", qos);
      // A lost message ends the wait after a second; it shows as a sample that long.
      const Clock::time_point deadline = sent + std::chrono::seconds(1);
      while (element.Count.load(std::memory_order_acquire) < expected && Clock::now() < deadline)
        std::this_thread::yield();
      const Clock::time_point arrived =
          element.Count.load(std::memory_order_acquire) >= expected
              ? Clock::time_point(Clock::duration(element.Arrived.load()))
              : deadline;
      micros.push_back(std::chrono::duration<double, std::micro>(arrived - sent).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * Samples);
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["slowest_us"] = micros.back();
}
BENCHMARK(BM_MqttPublishToStore)
    ->ArgName("qos")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
