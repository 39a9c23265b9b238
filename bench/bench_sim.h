// Shared by the link benchmarks: pexaro-sim as a flood source in its own process, an element
// that counts what reaches its channel, and waiting until a flood has passed.
#pragma once

#include "ports/uUDPPort.h"
#include "protocol/uCompile.h"
#include "protocol/uElementBase.h"
#include "protocol/uTerminal.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;

/// Counts every value delivered to channel 5, where the flood arrives (under DecoderLock, like
/// every element).
class TCountingElement : public TElementBase {
public:
  explicit TCountingElement(TTerminal& terminal) {
    RuleText = "#5";
    CompileElement(*this);
    terminal.AddReader(5, this);
  }
  void SetValue(double value) override {
    TElementBase::SetValue(value);
    ++Stored;
  }
  long long Stored = 0;
};

/// A UDP port on 127.0.0.1 (a free port number) in the port list, receiving.
inline TUDPPort* ReceivingPort() {
  TUDPPort* port = TUDPPort::Factory();
  port->LocalIp = "127.0.0.1";
  port->LocalPort = "0";
  port->ClientIp = "127.0.0.1";
  port->ClientPort = "9"; // the simulator's replies are not needed
  port->Connect();
  port->StartReceiving();
  return port;
}

/// The link arguments of pexaro-sim sending over UDP to 127.0.0.1:port.
inline std::vector<std::string> UdpTo(int port) {
  return {"udp", "--listen", "127.0.0.1:0", "--peer", "127.0.0.1:" + std::to_string(port)};
}

/// pexaro-sim sending "#5F..." counter messages over the link that linkArgs name (UDP to
/// 127.0.0.1:port when a port number is given), with further options (--count, --batch,
/// --rate); ended when it is destroyed.
class TSimFlood {
public:
  TSimFlood(int port, const std::vector<std::string>& options) : TSimFlood(UdpTo(port), options) {}
  TSimFlood(const std::vector<std::string>& linkArgs, const std::vector<std::string>& options) {
    std::vector<std::string> args = {PEXARO_SIM};
    args.insert(args.end(), linkArgs.begin(), linkArgs.end());
    args.insert(args.end(), {"--channels", "5", "--wave", "counter", "--quiet"});
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    Started = posix_spawn(&Pid, PEXARO_SIM, nullptr, nullptr, argv.data(), environ) == 0;
  }
  ~TSimFlood() {
    if (Running()) kill(Pid, SIGTERM);
    if (Started) waitpid(Pid, nullptr, 0);
  }
  TSimFlood(const TSimFlood&) = delete;
  TSimFlood& operator=(const TSimFlood&) = delete;

  bool Running() {
    if (!Started || Ended) return false;
    int status = 0;
    if (waitpid(Pid, &status, WNOHANG) == Pid) Ended = true;
    return !Ended;
  }

private:
  bool Started = false;
  bool Ended = false;
  pid_t Pid = 0;
};

/// Waits until running() is false and progress() stood still for 300 ms (at most 60 s);
/// returns when progress() last changed.
template <class R, class P> Clock::time_point UntilQuiet(R running, P progress) {
  const Clock::time_point start = Clock::now();
  long long last = -1;
  Clock::time_point changed = start;
  while (Clock::now() - start < std::chrono::seconds(60)) {
    const bool still = running();
    const long long now = progress();
    if (now != last) {
      last = now;
      changed = Clock::now();
    } else if (!still && Clock::now() - changed > std::chrono::milliseconds(300)) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return changed;
}

} // namespace bench
