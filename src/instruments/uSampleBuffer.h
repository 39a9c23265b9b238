// The hand-over of samples from a producing thread (a chart's sampling timer, the decoding
// thread for the file recorder) to the GUI thread: two growable buffers swapped under a short
// lock, so that no sample is ever appended twice or seen half-written, and none is dropped
// unless the GUI thread takes nothing until a stated limit is reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

template <class T> class TSampleBuffer {
public:
  /// At most limit samples wait for a Take (no limit unless given).
  explicit TSampleBuffer(size_t limit = std::numeric_limits<size_t>::max()) : Limit(limit) {}

  /// Producer thread: stores one sample; beyond Limit it is counted as dropped instead (a GUI
  /// thread that takes nothing for that long). Allocates only while the buffers still grow.
  void Add(const T& sample) {
    std::lock_guard<std::mutex> lock(FLock);
    if (FFill.size() >= Limit) {
      ++FDropped;
      return;
    }
    FFill.push_back(sample);
  }

  /// Samples dropped at the limit so far.
  uint64_t Dropped() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FDropped;
  }

  const size_t Limit;

  /// GUI thread: out receives every sample stored since the last Take, in order; out's old
  /// storage (emptied) goes back to the producer, so the two buffers keep their capacity.
  void Take(std::vector<T>& out) {
    out.clear();
    std::lock_guard<std::mutex> lock(FLock);
    std::swap(out, FFill);
  }

  /// Drops what is pending (a reset of the instrument).
  void Clear() {
    std::lock_guard<std::mutex> lock(FLock);
    FFill.clear();
  }

private:
  mutable std::mutex FLock;
  std::vector<T> FFill;
  uint64_t FDropped = 0;
};
