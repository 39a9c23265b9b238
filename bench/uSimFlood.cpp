// A loopback flood from pexaro-sim into a real UDP port.
#include "uSimFlood.h"

#include "ports/uUDPPort.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <thread>

extern char** environ;

// Stored is the value progress() returned last, and Seconds runs from just before the spawn to its
// last change; if the spawn fails, the port is still opened and removed and both stay zero.
TFloodResult Flood(const std::vector<std::string>& simArgs,
                   const std::function<long long()>& progress, const std::function<void()>& poll) {
  using Clock = std::chrono::steady_clock;
  TUDPPort* port = TUDPPort::Factory();
  port->LocalIp = "127.0.0.1";
  // Port "0" lets the system choose a free port, so BoundPort() below reports the number actually
  // bound.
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
  // argv points into the strings of args, which outlive the spawn; posix_spawn needs the closing
  // nullptr.
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  TFloodResult result;
  if (posix_spawn(&pid, PEXARO_SIM, nullptr, nullptr, argv.data(), environ) == 0) {
    bool running = true;
    long long last = -1;
    Clock::time_point lastChange = start;
    while (Clock::now() - start < std::chrono::seconds(60)) {
      int status = 0;
      // WNOHANG checks without blocking; once the child is reaped, running stays false and it is
      // never waited for again.
      if (running && waitpid(pid, &status, WNOHANG) == pid) running = false;
      if (poll) poll();
      const long long now = progress();
      if (now != last) {
        last = now;
        lastChange = Clock::now();
      } else if (!running && Clock::now() - lastChange > std::chrono::milliseconds(300)) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Reached while running only when the 60 s bound ran out: the simulator is stopped and reaped.
    if (running) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
    result.Stored = last;
    result.Seconds = std::chrono::duration<double>(lastChange - start).count();
  }
  PortList.Remove(port);
  return result;
}
