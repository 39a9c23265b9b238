// The link under load, through real ports on loopback: a relay forwarding a flood from pexaro-sim
// back out through a UDP port (forwarded messages per second, "lost" = received - forwarded), the
// longest of 1000 sends made by the GUI thread during such a flood, and a pseudo-terminal into the
// channel store as fast as it goes and at 921 600 baud (bytes per second, the reader's CPU share).
#include "document/uSheet.h"
#include "instruments/uPXInOut.h"
#include "ports/uComPort.h"
#include "ports/uUDPPort.h"
#include "protocol/uCompile.h"
#include "protocol/uCore.h"

#include "bench_sim.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::Clock;
using bench::TCountingElement;
using bench::TSimFlood;
using bench::UntilQuiet;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

/// The channel store with its port list, connected, and a sheet for the relay.
struct TLinkWorld {
  TLinkWorld() {
    static QWidget* window = [] {
      auto* w = new QWidget; // lives until the program ends, like the main window
      CreateFirstSheet(new QWidget(w));
      return w;
    }();
    (void)window;
    Store.Ports = &PortList;
  }
  ~TLinkWorld() {
    Store.Connected = false;
    PortList.FreeAll();
    CurrentSheet->ClearElements();
    Store.Ports = nullptr;
  }
  long long Stored(const TCountingElement& counter) {
    std::lock_guard<std::mutex> lock(Store.DecoderLock);
    return counter.Stored;
  }
  TTerminal& Store = InitCore();
};

/// A UDP port on 127.0.0.1 (a free port) whose remote is 127.0.0.1:clientPort.
TUDPPort* LoopbackPort(int clientPort) {
  TUDPPort* port = TUDPPort::Factory();
  port->LocalIp = "127.0.0.1";
  port->LocalPort = "0";
  port->ClientIp = "127.0.0.1";
  port->ClientPort = std::to_string(clientPort);
  return port;
}

/// Sockets standing in for the devices a relay forwards to; a thread counts what arrives.
class TReceivers {
public:
  explicit TReceivers(int count) : Sockets(static_cast<size_t>(count)) {
    for (TUdpSocket& s : Sockets) {
      s.Bind("127.0.0.1", "0");
      // These sockets only measure: where allowed (as root) their buffer goes beyond the
      // system's limit, so that a busy machine not scheduling this thread in time does not
      // count as the relay's loss.
      const int size = 64 << 20;
      if (setsockopt(s.Fd(), SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        s.SetReceiveBuffer(size);
    }
    Reader = std::thread([this] { Run(); });
  }
  ~TReceivers() {
    Stop = true;
    Reader.join();
  }
  int Port(int i) const { return ntohs(Sockets[static_cast<size_t>(i)].LocalAddress().sin_port); }
  long long Received() const { return Count; }

private:
  void Run() {
    TDatagramBatch batch(64, 512);
    std::vector<pollfd> fds;
    for (const TUdpSocket& s : Sockets)
      fds.push_back({s.Fd(), POLLIN, 0});
    while (!Stop) {
      if (poll(fds.data(), fds.size(), 20) <= 0) continue;
      for (TUdpSocket& s : Sockets)
        if (s.ReceiveMany(batch) > 0) {
          Count += batch.Count;
        }
    }
  }
  std::vector<TUdpSocket> Sockets;
  std::atomic<bool> Stop{false};
  std::atomic<long long> Count{0};
  std::thread Reader;
};

/// A relay (#5 to #7) on a sheet forwarding through ports UDP ports, each with a receiving
/// socket as its device; connected. The flood goes to the first port.
struct TRelayWorld : TLinkWorld {
  explicit TRelayWorld(int ports) : Receivers(ports) {
    auto* relay = new TPXInOut(CurrentSheet); // owned by the sheet
    relay->SetSource("#5");
    relay->SetOutSource("#7");
    CompileAll();
    // After CompileAll, which rebuilds the reader lists.
    Received = std::make_unique<TCountingElement>(Store);
    for (int i = 0; i < ports; ++i)
      LoopbackPort(Receivers.Port(i));
    Store.Connected = PortList.ConnectAll();
    PortList.StartAll();
  }
  int FloodPort() const { return static_cast<TUDPPort*>(PortList.At(0))->BoundPort(); }
  std::unique_ptr<TCountingElement> Received;
  TReceivers Receivers;
};

/// The relay forwards every number of a flood offered at range(1) messages per second for 5 s
/// through range(0) ports. items: forwarded messages that arrived; lost: what the relay
/// received times the ports, minus what arrived.
void BM_RelayForwarding(benchmark::State& state) {
  const int ports = static_cast<int>(state.range(0));
  const long long rate = state.range(1);
  for (auto _ : state) {
    TRelayWorld world(ports);
    const Clock::time_point start = Clock::now();
    TSimFlood sim(world.FloodPort(), {"--count", std::to_string(rate * 5), "--batch", "10",
                                      "--rate", std::to_string(rate)});
    const Clock::time_point last =
        UntilQuiet([&] { return sim.Running(); }, [&] { return world.Receivers.Received(); });
    const long long received = world.Stored(*world.Received);
    const long long forwarded = world.Receivers.Received();
    state.SetIterationTime(Seconds(last - start));
    state.SetItemsProcessed(forwarded);
    state.counters["received"] = static_cast<double>(received);
    state.counters["lost"] = static_cast<double>(received * ports - forwarded);
  }
}
BENCHMARK(BM_RelayForwarding)
    ->ArgNames({"ports", "offered"})
    ->Args({1, 150000})
    ->Args({3, 50000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// 1000 sends by this thread (the GUI thread's part), one per millisecond, while the relay
/// forwards a flood of 150 000 messages per second through the same port. slowest_ms and
/// median_ms: the time one send took.
void BM_GuiSendsDuringRelayFlood(benchmark::State& state) {
  constexpr int sends = 1000;
  for (auto _ : state) {
    TRelayWorld world(1);
    TSimFlood sim(world.FloodPort(), {"--count", "1500000", "--batch", "10", "--rate", "150000"});
    std::vector<double> ms;
    int taken = 0;
    for (int i = 0; i < sends; ++i) {
      const std::string msg = "#1F" + std::to_string(i) + ";";
      const Clock::time_point start = Clock::now();
      taken += world.Store.Send(1, msg) ? 1 : 0;
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool floodLasted = sim.Running();
    std::sort(ms.begin(), ms.end());
    state.counters["slowest_ms"] = ms.back();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["taken"] = taken;
    state.counters["flood_lasted"] = floodLasted ? 1 : 0;
  }
}
BENCHMARK(BM_GuiSendsDuringRelayFlood)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Both ends of a raw pseudo-terminal; the port opens the slave, the writer uses the master.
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
  int Master = -1, Slave = -1;
  std::string Path;
};

/// CPU time of this process so far.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return s(usage.ru_utime) + s(usage.ru_stime);
}

/// CPU time of the calling thread so far.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

/// "#5F<n>;" messages through a pseudo-terminal into the channel store. range(0) bytes per
/// second offered, in 1 ms portions as a USB adapter delivers them; 0: as fast as the
/// terminal takes them. bytes: of the messages stored; lost: messages written minus stored;
/// reader_cpu_percent: the port's thread's share of one core.
void BM_SerialPty(benchmark::State& state) {
  const long long rate = state.range(0);
  const double seconds = rate > 0 ? 5 : 0;
  const long long floodBytes = 20 << 20;
  for (auto _ : state) {
    TLinkWorld world;
    TCountingElement stored(world.Store);
    TPty pty;
    TComPort* port = TComPort::Factory();
    port->PortName = pty.Path;
    port->BaudRate = 921600;
    world.Store.Connected = PortList.ConnectAll();
    PortList.StartAll();

    std::atomic<long long> written{0}, bytes{0};
    std::atomic<double> writerCpu{0};
    std::atomic<bool> writerDone{false};
    const double cpuBefore = ProcessCpuSeconds(), mainBefore = ThreadCpuSeconds();
    const Clock::time_point start = Clock::now();
    std::thread writer([&] {
      std::string chunk;
      long long n = 0;
      const auto due = [&] {
        if (rate == 0) return floodBytes;
        return static_cast<long long>(Seconds(Clock::now() - start) * static_cast<double>(rate));
      };
      while (rate == 0 ? bytes < floodBytes
                       : Clock::now() - start < std::chrono::duration<double>(seconds)) {
        chunk.clear();
        while (bytes + static_cast<long long>(chunk.size()) < due() && chunk.size() < 65536) {
          chunk += "#5F" + std::to_string(++n) + ";";
        }
        if (chunk.empty()) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          continue;
        }
        size_t done = 0;
        while (done < chunk.size()) {
          const ssize_t k = write(pty.Master, chunk.data() + done, chunk.size() - done);
          if (k > 0) done += static_cast<size_t>(k);
        }
        bytes += static_cast<long long>(chunk.size());
        written = n;
      }
      writerCpu = ThreadCpuSeconds();
      writerDone = true;
    });
    const Clock::time_point last =
        UntilQuiet([&] { return !writerDone; }, [&] { return world.Stored(stored); });
    writer.join();
    const double wall = Seconds(last - start);
    const double readerCpu =
        ProcessCpuSeconds() - cpuBefore - writerCpu - (ThreadCpuSeconds() - mainBefore);
    const long long got = world.Stored(stored);
    state.SetIterationTime(wall);
    state.SetBytesProcessed(bytes * got / std::max(written.load(), 1LL));
    state.counters["lost"] = static_cast<double>(written - got);
    state.counters["reader_cpu_percent"] = 100 * readerCpu / wall;
  }
}

BENCHMARK(BM_SerialPty)
    ->ArgName("rate")
    ->Arg(0)
    ->Arg(92160)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
