// Replay of a capture file: its reads and datagrams sent again over a link, with their original
// timing, faster or slower, or as fast as the link takes them.
#pragma once

#include "uSimLink.h"

#include <atomic>
#include <string>

struct TReplayOptions {
  std::string File;
  /// Time runs this many times as fast as in the capture; 0 sends everything at once.
  double Speed = 1;
  /// Only the lines of this port (1-based); 0 replays every port.
  int Port = 0;
};

/// Sends the lines of the capture over link until its end or until stop is set; prints what it
/// did (or why it could not) on standard error. Returns the exit status: 0, or 1 when the file
/// could not be read to its end.
int Replay(TSimLink& link, const TReplayOptions& options, const std::atomic<bool>& stop);
