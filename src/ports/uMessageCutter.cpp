// The message cutter of the ports.
#include "ports/uMessageCutter.h"

#include <algorithm>
#include <cstring>

void TMessageCutter::Feed(std::string_view bytes, TMessageSink& sink) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    if (Length == 0) {
      const void* hash = std::memchr(p, '#', static_cast<size_t>(end - p));
      if (!hash) return;
      p = static_cast<const char*>(hash);
    }
    // The "#" at p (or the open message) can take this many more bytes.
    const size_t take = std::min(Capacity - Length, static_cast<size_t>(end - p));
    const void* found = std::memchr(p, ';', take);
    if (found) {
      const size_t n = static_cast<size_t>(static_cast<const char*>(found) - p) + 1;
      if (Length == 0) {
        // Whole within this portion: handed over where it lies, without a copy.
        sink.Message(std::string_view(p, n));
      } else {
        std::memcpy(Message + Length, p, n);
        sink.Message(std::string_view(Message, Length + n));
      }
      Length = 0;
      p += n;
      continue;
    }
    std::memcpy(Message + Length, p, take);
    Length += take;
    p += take;
    if (Length == Capacity) {
      Length = 0;
      sink.Overlong(std::string_view(Message, Capacity));
    }
  }
}
