// A loopback flood from pexaro-sim through a real UDP port into the channel store: messages
// stored per second, and how many of those sent never got there ("lost").
#include "ports/uUDPPort.h"
#include "protocol/uCompile.h"
#include "protocol/uCore.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

/// Reads channel 5 and counts every value delivered to it.
class TCountingElement : public TElementBase {
public:
  void SetValue(double value) override {
    TElementBase::SetValue(value);
    ++Stored; // under DecoderLock
  }
  long long Stored = 0;
};

struct TFloodResult {
  long long Stored = 0;
  double Seconds = 0;
};

/// Runs pexaro-sim with the given arguments against a fresh port; returns what was stored
/// and the time from the start until the last message was stored.
TFloodResult Flood(const std::vector<std::string>& simArgs) {
  TTerminal& store = InitCore();
  TCountingElement counter;
  counter.RuleText = "#5";
  CompileElement(counter);
  store.AddReader(5, &counter);

  TUDPPort* port = TUDPPort::Factory();
  port->LocalIp = "127.0.0.1";
  port->LocalPort = "0";
  port->ClientIp = "127.0.0.1";
  port->ClientPort = "9"; // the simulator's replies are not needed
  port->Connect();
  port->StartReceiving();
  const std::string localPort = std::to_string(port->BoundPort());

  std::vector<std::string> args = {
      PEXARO_SIM,   "udp", "--listen", "127.0.0.1:0", "--peer", "127.0.0.1:" + localPort,
      "--channels", "5",   "--wave",   "counter",     "--quiet"};
  args.insert(args.end(), simArgs.begin(), simArgs.end());
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  const auto stored = [&] {
    std::lock_guard<std::mutex> lock(store.DecoderLock);
    return counter.Stored;
  };
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  TFloodResult result;
  if (posix_spawn(&pid, PEXARO_SIM, nullptr, nullptr, argv.data(), environ) == 0) {
    // Until the simulator has ended and nothing more arrived for 300 ms (bounded at 60 s).
    bool running = true;
    long long last = -1;
    Clock::time_point lastChange = start;
    while (Clock::now() - start < std::chrono::seconds(60)) {
      int status = 0;
      if (running && waitpid(pid, &status, WNOHANG) == pid) running = false;
      const long long now = stored();
      if (now != last) {
        last = now;
        lastChange = Clock::now();
      } else if (!running && Clock::now() - lastChange > std::chrono::milliseconds(300)) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (running) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
    result.Stored = last;
    result.Seconds = std::chrono::duration<double>(lastChange - start).count();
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
