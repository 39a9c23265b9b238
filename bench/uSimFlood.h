// A loopback flood from pexaro-sim into a real UDP port, for the benchmarks that measure what
// the program makes of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TFloodResult {
  long long Stored = 0; ///< what progress() said last
  double Seconds = 0;   ///< from the start until progress() last changed
};

/// Opens a fresh receiving UDP port on 127.0.0.1 and runs "pexaro-sim udp" towards it with the
/// counter wave on channel 5 and simArgs, until the simulator has ended and progress() has not
/// changed for 300 ms (bounded at 60 s). poll runs on this thread about every millisecond
/// meanwhile. The port is removed again at the end.
TFloodResult Flood(const std::vector<std::string>& simArgs,
                   const std::function<long long()>& progress,
                   const std::function<void()>& poll = {});
