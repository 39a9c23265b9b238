// The ports' own work: cutting received bytes into messages and decoding them, as a receive
// thread does for serial reads and for datagrams, and the time a send takes while the readers
// of a serial and a UDP port wait for data, or to a device that reads nothing.
#include "ports/uComPort.h"
#include "ports/uMessageCutter.h"
#include "ports/uUDPPort.h"
#include "protocol/uCore.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

/// Decodes every message under DecoderLock, as the port does; counts what was stored.
class TDecodingSink : public TMessageSink {
public:
  void Message(std::string_view msg) override {
    std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
    Stored += Terminal->Decode(msg, nullptr).Stored ? 1 : 0;
  }
  void Overlong(std::string_view) override { ++Dropped; }
  long long Stored = 0;
  long long Dropped = 0;
};

/// Only counts: the cutter alone.
class TCountingSink : public TMessageSink {
public:
  void Message(std::string_view msg) override { Bytes += static_cast<long long>(msg.size()); }
  void Overlong(std::string_view) override {}
  long long Bytes = 0;
};

/// count messages "#5F<n>;" of a counting device, with the channel numbers and values of a
/// real device's traffic (one to three digits, numbers of up to seven).
std::string Traffic(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i)
    out += "#" + std::to_string(i % 1000) + "F" + std::to_string(i * 7) + ";";
  return out;
}

constexpr int TrafficMessages = 10000;

/// range(0) = 0: the cutter alone; 1: with Decode under DecoderLock. The stream arrives in
/// reads of 4096 bytes, as the serial thread reads them, so messages span reads.
void BM_CutSerialReads(benchmark::State& state) {
  InitCore();
  const std::string stream = Traffic(TrafficMessages);
  TMessageCutter cutter;
  TDecodingSink decoding;
  TCountingSink counting;
  TMessageSink& sink = state.range(0) ? static_cast<TMessageSink&>(decoding) : counting;
  for (auto _ : state) {
    for (size_t at = 0; at < stream.size(); at += 4096)
      cutter.Feed(std::string_view(stream).substr(at, 4096), sink);
  }
  benchmark::DoNotOptimize(counting.Bytes);
  state.SetItemsProcessed(state.iterations() * TrafficMessages);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(stream.size()));
}
BENCHMARK(BM_CutSerialReads)->ArgName("decode")->Arg(0)->Arg(1);

/// The same traffic in datagrams of ten messages, each ending whatever it left open.
void BM_CutDatagrams(benchmark::State& state) {
  InitCore();
  std::vector<std::string> datagrams;
  for (int i = 0; i < TrafficMessages / 10; ++i)
    datagrams.push_back(Traffic(10));
  TMessageCutter cutter;
  TDecodingSink decoding;
  TCountingSink counting;
  TMessageSink& sink = state.range(0) ? static_cast<TMessageSink&>(decoding) : counting;
  for (auto _ : state) {
    for (const std::string& datagram : datagrams) {
      cutter.Feed(datagram, sink);
      cutter.DropFragment();
    }
  }
  benchmark::DoNotOptimize(counting.Bytes);
  state.SetItemsProcessed(state.iterations() * TrafficMessages);
}
BENCHMARK(BM_CutDatagrams)->ArgName("decode")->Arg(0)->Arg(1);

/// Both ends of a raw pseudo-terminal; the port opens the slave, the benchmark reads the master.
struct TPty {
  TPty() {
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&Master, &Slave, nullptr, &raw, nullptr) == 0) Path = ttyname(Slave);
  }
  ~TPty() {
    close(Master);
    close(Slave);
  }
  /// Reads and drops what the port wrote, so the terminal never fills up.
  void Drain() const {
    char buffer[4096];
    pollfd fd{Master, POLLIN, 0};
    while (poll(&fd, 1, 0) > 0 && read(Master, buffer, sizeof buffer) > 0) {
    }
  }
  int Master = -1, Slave = -1;
  std::string Path;
};

/// SendAll of the GUI thread to a serial and a UDP port, both connected and receiving with
/// nothing arriving, paced 1 ms apart so both readers are back waiting for data before each
/// send. Reports the median and the 99th percentile of the send time in microseconds, and the
/// sends not taken ("refused"). A reader that held its device while it waited would delay about
/// half of the sends by several milliseconds.
void BM_SendWhileReadersIdle(benchmark::State& state) {
  constexpr int sends = 1000;
  for (auto _ : state) {
    TTerminal& store = InitCore();
    store.Ports = &PortList;
    TPty pty;
    TComPort* serial = TComPort::Factory();
    serial->PortName = pty.Path;
    TUDPPort* udp = TUDPPort::Factory();
    udp->LocalIp = udp->ClientIp = "127.0.0.1";
    udp->LocalPort = "0";
    udp->ClientPort = "9"; // discard: nobody reads what is sent
    if (!PortList.ConnectAll()) {
      state.SkipWithError("the ports could not be opened");
      break;
    }
    PortList.StartAll();
    std::vector<double> micros;
    micros.reserve(sends);
    int refused = 0;
    for (int i = 1; i <= sends; ++i) {
      const std::string msg = "#1F" + std::to_string(i) + ";";
      const Clock::time_point start = Clock::now();
      refused += PortList.SendAll(1, msg) ? 0 : 1;
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      pty.Drain();
    }
    PortList.FreeAll();
    store.Ports = nullptr;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
    state.counters["refused"] = refused;
  }
}
BENCHMARK(BM_SendWhileReadersIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

/// SendAll of the GUI thread to a serial port whose device reads nothing: 20 000 sends, more
/// than its queue and the terminal's buffer hold, so most are refused. Reports the median, the
/// 99th percentile and the slowest send in microseconds, the sends refused, and how long the
/// disconnect then took in milliseconds (it gives the device DrainMs to take what is queued).
void BM_SendToADeafDevice(benchmark::State& state) {
  constexpr int sends = 20000;
  for (auto _ : state) {
    TTerminal& store = InitCore();
    store.Ports = &PortList;
    TPty pty; // never read
    TComPort* serial = TComPort::Factory();
    serial->PortName = pty.Path;
    if (!PortList.ConnectAll()) {
      state.SkipWithError("the port could not be opened");
      break;
    }
    PortList.StartAll();
    std::vector<double> micros;
    micros.reserve(sends);
    int refused = 0;
    for (int i = 1; i <= sends; ++i) {
      const std::string msg = "#10F" + std::to_string(i) + ";";
      const Clock::time_point start = Clock::now();
      refused += PortList.SendAll(10, msg) ? 0 : 1;
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    const Clock::time_point start = Clock::now();
    PortList.DisconnectAll();
    const double disconnectMs =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    PortList.FreeAll();
    store.Ports = nullptr;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
    state.counters["refused"] = refused;
    state.counters["disconnect_ms"] = disconnectMs;
  }
}
BENCHMARK(BM_SendToADeafDevice)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
