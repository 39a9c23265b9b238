// How long a call queued to the GUI thread waits.
#include "app/uGuiProbe.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <memory>

TGuiProbe::TGuiProbe(QObject* gui, int periodMs, int reportMs, std::FILE* out)
    : FThread([=] { Run(gui, periodMs, reportMs, out); }) {}

TGuiProbe::~TGuiProbe() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
  }
  FWake.notify_all();
  FThread.join();
}

void TGuiProbe::Run(QObject* gui, int periodMs, int reportMs, std::FILE* out) {
  using Clock = std::chrono::steady_clock;
  // The queued call reaches the probe through this, which outlives the probe when the call
  // runs after the probe has gone: Probe is cleared under Lock when the probe ends.
  struct TShared {
    std::mutex Lock;
    TGuiProbe* Probe;
  };
  // Owned jointly by this thread and every queued call, so a call that runs after the probe has
  // ended still finds a live lock and a null Probe.
  const auto shared = std::make_shared<TShared>();
  shared->Probe = this;
  Clock::time_point nextReport = Clock::now() + std::chrono::milliseconds(reportMs);
  double intervalMax = 0;
  std::unique_lock<std::mutex> lock(FLock);
  while (!FStop) {
    const Clock::time_point posted = Clock::now();
    // Calls are numbered in order, so FRan >= call means this call, and every earlier one, has
    // run.
    const long call = ++FPosted;
    lock.unlock();
    QMetaObject::invokeMethod(
        gui,
        [shared] {
          std::lock_guard<std::mutex> g(shared->Lock);
          if (!shared->Probe) return;
          {
            std::lock_guard<std::mutex> l(shared->Probe->FLock);
            ++shared->Probe->FRan;
          }
          shared->Probe->FWake.notify_all();
        },
        Qt::QueuedConnection);
    lock.lock();
    for (;;) {
      // The result is false when nextReport passed with the call still queued; the loop then
      // reports and waits again for the same call.
      const bool ran = FWake.wait_until(lock, nextReport, [&] { return FStop || FRan >= call; });
      const double waited =
          std::chrono::duration<double, std::milli>(Clock::now() - posted).count();
      FMaxMs = std::max(FMaxMs.load(), waited);
      intervalMax = std::max(intervalMax, waited);
      if (Clock::now() >= nextReport) {
        std::fprintf(out, "pexaro: gui_wait_ms=%.0f\n", intervalMax);
        std::fflush(out);
        // A call still waiting carries its wait into the next interval; with reportMs 1000, a call
        // queued 1500 ms is reported at 1500 and starts the next maximum at 1500.
        intervalMax = ran ? 0 : waited;
        nextReport += std::chrono::milliseconds(reportMs);
      }
      if (ran) break;
    }
    FWake.wait_for(lock, std::chrono::milliseconds(periodMs), [&] { return FStop; });
  }
  lock.unlock();
  std::lock_guard<std::mutex> g(shared->Lock);
  // Cleared only after the loop ends, so a later queued call returns without touching the probe.
  shared->Probe = nullptr;
}
