// pexaro-cli capture: opens the ports of a project as connecting does and writes what arrives,
// until interrupted or for a given time.
#include "CaptureCmd.h"

#include "Check.h"

#include "app/uFileHandling.h"
#include "core/uCaptureFormat.h"
#include "ports/uCapture.h"
#include "ports/uPorts.h"
#include "protocol/uLists.h"
#include "protocol/uTerminal.h"

#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

// Set only by OnSignal on SIGINT or SIGTERM and polled by the capture loop; it is never reset, so
// one interrupt ends the capture.
std::atomic<bool> Interrupted{false};

void OnSignal(int) {
  Interrupted = true;
}

} // namespace

// Returns 2 for bad usage, 1 when the project, the output, a port or the capture fails, otherwise
// 0.
int CaptureProject(int argc, char** argv, const char* program) {
  std::string project, out;
  double duration = -1;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--duration" && i + 1 < argc && StrToFloatOk(argv[i + 1], duration) &&
               duration >= 0) {
      // The value is taken only if it parses as a number of at least zero; otherwise "--duration"
      // falls to the last branch and is reported.
      ++i;
    } else if (project.empty() && !arg.empty() && arg[0] != '-') {
      // The first argument not starting with '-' is the project; a second one is reported as
      // unexpected.
      project = arg;
    } else {
      std::fprintf(stderr, "pexaro-cli: unexpected argument '%s'\n", argv[i]);
      return 2;
    }
  }
  if (project.empty()) {
    std::fputs("pexaro-cli: capture PROJECT [--out FILE] [--duration S]\n", stderr);
    return 2;
  }

  TWindowlessApp app(program);
  TCheckWorld world;
  if (!world.Files().OpenProjectFile(project)) return 1;
  // The default name lies beside the project, as in the program.
  if (out.empty())
    out = QFileInfo(QString::fromStdString(project)).absolutePath().toStdString() + "/" +
          Capture::DefaultFileName(std::time(nullptr));

  TCapture capture;
  std::string error;
  if (!capture.Start(out, false, error)) {
    std::fprintf(stderr, "pexaro-cli: %s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  // The loop polls lost, and the lambda holds it by reference, so OnLost is cleared before
  // CaptureProject returns.
  PortList.CaptureSink = &capture;
  std::atomic<bool> lost{false};
  PortList.OnLost = [&lost] { lost = true; };
  // No rule is compiled: the ports receive and decode, but no instrument reacts or sends.
  Terminal->Ports = &PortList;
  int status = 0;
  // Every port is opened on its own thread, all side by side as connecting does (serial lines
  // settle together); each that fails is named.
  PortList.BeginConnectAll();
  bool opened = true;
  for (int i = 0; i < PortList.Count(); ++i) {
    TPXPort* port = PortList.At(i);
    // FinishConnect is called for each port in list order after BeginConnectAll started them all;
    // every failing port is reported, not just the first.
    port->FinishConnect();
    if (port->Connected) continue;
    std::fprintf(stderr, "pexaro-cli: cannot open port %d: %s\n", i + 1,
                 port->Description().c_str());
    opened = false;
  }
  // Capture starts only if every port opened; otherwise all ports are disconnected, status becomes
  // 1, and the capture is still stopped and summarised below.
  if (opened) {
    std::vector<const TPXPort*> ports;
    std::vector<std::string> descriptions;
    for (int i = 0; i < PortList.Count(); ++i) {
      ports.push_back(PortList.At(i));
      descriptions.push_back(PortList.At(i)->Description());
    }
    capture.SetPorts(ports, descriptions);
    Terminal->Connected = true;
    PortList.StartAll();
    // Handlers are installed only once the ports stream, so an interrupt before this point keeps
    // its default action.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::fprintf(stderr, "pexaro-cli: capturing into %s%s\n", out.c_str(),
                 duration >= 0 ? "" : " until interrupted (Ctrl-C)");
    const auto start = std::chrono::steady_clock::now();
    // A negative duration means no time limit; with --duration 2.5 the loop ends within about 20
    // ms after 2.5 s, and 0 ends it at the first check.
    while (!Interrupted && !lost &&
           (duration < 0 ||
            std::chrono::steady_clock::now() - start < std::chrono::duration<double>(duration)))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (lost) {
      std::fputs("pexaro-cli: a device was lost; the capture ends\n", stderr);
      status = 1;
    }
    Terminal->Connected = false;
    PortList.DisconnectAll();
  } else {
    PortList.DisconnectAll();
    status = 1;
  }
  // Stop runs on both paths, after the ports are disconnected.
  const TCaptureSummary summary = capture.Stop();
  PortList.CaptureSink = nullptr;
  PortList.OnLost = nullptr;
  Terminal->Ports = nullptr;
  std::printf("%lld reads and datagrams, %lld bytes\n", static_cast<long long>(summary.Pieces),
              static_cast<long long>(summary.Bytes));
  if (summary.LostPieces > 0)
    std::fprintf(stderr, "pexaro-cli: %lld reads and datagrams (%lld bytes) could not be kept\n",
                 static_cast<long long>(summary.LostPieces),
                 static_cast<long long>(summary.LostBytes));
  if (!summary.Error.empty())
    std::fprintf(stderr, "pexaro-cli: %s: %s\n", out.c_str(), summary.Error.c_str());
  // Even a capture that ran cleanly exits with 1 when the summary is not complete.
  return summary.Complete() ? status : 1;
}
