// A diagnostic for long runs: how long a call queued to the GUI thread waits before it runs,
// which is how long a click would wait for an answer. Started by main when the environment
// variable PEXARO_GUI_PROBE is set (bench/soak.sh does).
#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

class TGuiProbe {
public:
  /// A thread of its own queues an empty call to gui's thread, waits until it ran, and again
  /// periodMs later; every reportMs it writes "pexaro: gui_wait_ms=<longest wait since the last
  /// report>" to out (a call still waiting counts with the time it has waited so far).
  TGuiProbe(QObject* gui, int periodMs, int reportMs, std::FILE* out);
  /// Stops the thread (a call still queued then does nothing).
  ~TGuiProbe();
  TGuiProbe(const TGuiProbe&) = delete;
  TGuiProbe& operator=(const TGuiProbe&) = delete;

  /// The longest wait so far, in milliseconds.
  double MaxWaitMs() const { return FMaxMs; }

private:
  void Run(QObject* gui, int periodMs, int reportMs, std::FILE* out);

  std::mutex FLock;
  std::condition_variable FWake;
  long FPosted = 0, FRan = 0; ///< calls queued and calls that ran
  bool FStop = false;
  std::atomic<double> FMaxMs{0};
  std::thread FThread;
};
