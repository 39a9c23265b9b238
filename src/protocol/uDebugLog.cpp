// Qt-free diagnostic trace, enabled by PEXARO_DEBUG.
#include "protocol/uDebugLog.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
const bool gEnabled = std::getenv("PEXARO_DEBUG") != nullptr;
std::mutex gWriteLock;
} // namespace

bool DebugTraceEnabled() {
  return gEnabled;
}

void DebugTrace(std::string_view text) {
  if (!gEnabled) return;
  std::lock_guard<std::mutex> lock(gWriteLock);
  std::fprintf(stderr, "pexaro: %.*s\n", static_cast<int>(text.size()), text.data());
}
