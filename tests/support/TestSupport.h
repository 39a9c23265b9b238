// Shared helpers of the test programs: waiting for a condition with a deadline.
#pragma once

#include <chrono>
#include <functional>

/// Polls cond every millisecond until it holds or timeoutMs passed; true if it held.
bool WaitFor(const std::function<bool()>& cond, int timeoutMs = 5000);

#include <string>

/// The expected number text in the running locale: every "," becomes the locale separator.
std::string Loc(std::string text);

/// The pseudo-terminal pexaro-sim names on standard error ("... open /dev/pts/N" and a line
/// break) in what it has said so far; empty while that line is not complete.
std::string SimPtyPath(const std::string& said);
