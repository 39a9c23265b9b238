// Qt-free diagnostic trace, enabled by PEXARO_DEBUG.
#include "protocol/uDebugLog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
const bool gEnvironment = std::getenv("PEXARO_DEBUG") != nullptr;
// Atomic so that DebugTrace and DebugTraceEnabled can test it without taking gWriteLock; it starts
// from the environment and SetDebugTraceSink changes it.
std::atomic<bool> gEnabled{gEnvironment};
std::mutex gWriteLock;
std::function<void(std::string_view)> gSink; // under gWriteLock
} // namespace

bool DebugTraceEnabled() {
  return gEnabled;
}

void DebugTrace(std::string_view text) {
  if (!gEnabled) return;
  // Serialises the writers, so texts from different threads never interleave and the sink cannot
  // be swapped during a call.
  std::lock_guard<std::mutex> lock(gWriteLock);
  if (gSink)
    gSink(text);
  else
    std::fprintf(stderr, "pexaro: %.*s\n", static_cast<int>(text.size()), text.data());
}

void SetDebugTraceSink(std::function<void(std::string_view)> sink) {
  std::lock_guard<std::mutex> lock(gWriteLock);
  gEnabled = sink ? true : gEnvironment;
  gSink = std::move(sink);
}
