// Connecting and disconnecting the link from the GUI thread: four serial lines (pseudo-terminals
// whose far end never reads) and a UDP port. First the UDP peer's name does not resolve (a name
// under the reserved domain "invalid", so nothing leaves the machine): the attempt fails and
// every port closes again. Then the peer is on loopback: the link opens, each serial queue is
// filled for the deaf device, and the link closes, draining on the ports' threads. Counter
// gui_busy_ms: the longest single stretch the GUI thread spent without returning to its event
// loop, over all of this (target: at most 50 ms).
#include "app/uLink.h"
#include "ports/uComPort.h"
#include "ports/uUDPPort.h"
#include "protocol/uCore.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

/// A serial device that never reads: the master side of a pseudo-terminal, left alone.
struct TDeafLine {
  TDeafLine() {
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&Master, &Slave, nullptr, &raw, nullptr) == 0) Path = ttyname(Slave);
  }
  ~TDeafLine() {
    close(Master);
    close(Slave);
  }
  int Master = -1, Slave = -1;
  std::string Path;
};

/// Runs the GUI thread's event loop until done() holds (at most 10 s), timing every pass.
template <class F> double RunUntil(F done, double& busiestMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  while (!done() && Clock::now() < deadline) {
    const Clock::time_point start = Clock::now();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    busiestMs = std::max(busiestMs,
                         std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return done() ? 1 : 0;
}

/// Times one call made on the GUI thread.
template <class F> void Timed(F call, double& busiestMs) {
  const Clock::time_point start = Clock::now();
  call();
  busiestMs =
      std::max(busiestMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
}

void BM_ConnectDisconnect(benchmark::State& state) {
  TTerminal& store = InitCore();
  store.Ports = &PortList;
  TLink link;
  Link = &link;
  std::vector<std::unique_ptr<TDeafLine>> lines;
  for (int i = 0; i < 4; ++i) {
    lines.push_back(std::make_unique<TDeafLine>());
    TComPort::Factory()->PortName = lines.back()->Path;
  }
  TUDPPort* udp = TUDPPort::Factory();
  udp->LocalIp = "127.0.0.1";
  udp->LocalPort = "0";
  udp->ClientPort = "15999";

  double busiest = 0, failedConnect = 0, connect = 0, disconnect = 0;
  long long queued = 0;
  bool ok = true;
  for (auto _ : state) {
    udp->ClientIp = "pexaro-bench.invalid";
    Timed([&] { link.Connect(); }, failedConnect);
    ok = RunUntil([&] { return link.Settled(); }, failedConnect) && !link.IsConnected() && ok;

    udp->ClientIp = "127.0.0.1";
    Timed([&] { link.Connect(); }, connect);
    ok = RunUntil([&] { return link.IsConnected(); }, connect) && ok;
    // Each deaf line's queue is filled up to its bound (bounded loop).
    for (int i = 0; i < 4; ++i)
      for (int n = 0; n < 20000 && PortList.At(i)->Send("#100F12345.678;"); ++n)
        ++queued;
    Timed([&] { link.Disconnect(); }, disconnect);
    ok = RunUntil([&] { return link.Settled(); }, disconnect) && !link.IsConnected() && ok;
  }
  busiest = std::max({failedConnect, connect, disconnect});
  if (!ok) state.SkipWithError("the link did not reach the expected state");
  state.counters["gui_busy_ms"] = busiest;
  state.counters["failed_connect_busy_ms"] = failedConnect;
  state.counters["connect_busy_ms"] = connect;
  state.counters["disconnect_busy_ms"] = disconnect;
  state.counters["queued_per_disconnect"] =
      benchmark::Counter(static_cast<double>(queued), benchmark::Counter::kAvgIterations);
  PortList.FreeAll();
  Link = nullptr;
  store.Ports = nullptr;
}
BENCHMARK(BM_ConnectDisconnect)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
