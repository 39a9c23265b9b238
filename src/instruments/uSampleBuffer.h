// The hand-over of samples from a producing thread (a chart's sampling timer, the decoding
// thread for the file recorder) to the GUI thread: two growable buffers swapped under a short
// lock, so that no sample is ever dropped, appended twice or seen half-written.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

template <class T> class TSampleBuffer {
public:
  /// Producer thread: stores one sample. Allocates only while the buffers still grow.
  void Add(const T& sample) {
    std::lock_guard<std::mutex> lock(FLock);
    FFill.push_back(sample);
  }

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
  std::mutex FLock;
  std::vector<T> FFill;
};
