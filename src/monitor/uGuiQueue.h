// Items produced on receive threads and applied on the GUI thread, in arrival order, with a
// bound on what may wait.
#pragma once

#include "protocol/uDebugLog.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

/// A receive thread pushes; the GUI thread applies every pending item in one batch. Only the
/// first item of a batch wakes the GUI thread (one queued call), so a flood of messages costs
/// one call per batch, never one per message, and batches are applied at most every
/// MinIntervalMs. At most Capacity items wait: a push beyond it drops the oldest waiting item,
/// and the batch tells how many went that way (a view that shows only the newest Capacity items
/// loses nothing it would have shown).
template <class T> class TGuiQueue {
public:
  /// apply runs on context's thread with the items in the order they were pushed and the
  /// number of items dropped before them; name says whose queue it is in the debug log. The
  /// queue is created on context's thread.
  TGuiQueue(QObject* context, size_t capacity, int minIntervalMs, std::string name,
            std::function<void(std::deque<T>&, uint64_t)> apply)
      : Capacity(capacity), MinIntervalMs(minIntervalMs), Context(context), Name(std::move(name)),
        Apply(std::move(apply)) {
    Later.setSingleShot(true);
    QObject::connect(&Later, &QTimer::timeout, Context, [this] { Drain(); });
  }
  TGuiQueue(const TGuiQueue&) = delete;
  TGuiQueue& operator=(const TGuiQueue&) = delete;

  /// Any thread.
  void Push(T item) {
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(Lock);
      wake = Items.empty();
      if (Items.size() >= Capacity) {
        Items.pop_front();
        ++Dropped;
      }
      Items.push_back(std::move(item));
    }
    if (wake)
      QMetaObject::invokeMethod(
          Context,
          [this] {
            const qint64 since = SinceDrain.isValid() ? SinceDrain.elapsed() : MinIntervalMs;
            if (since >= MinIntervalMs)
              Drain();
            else if (!Later.isActive())
              Later.start(static_cast<int>(MinIntervalMs - since));
          },
          Qt::QueuedConnection);
  }

  /// GUI thread: applies what is pending now.
  void Drain() {
    Later.stop();
    SinceDrain.start();
    uint64_t dropped = 0;
    {
      std::lock_guard<std::mutex> lock(Lock);
      std::swap(Items, Batch);
      std::swap(dropped, Dropped);
    }
    if (dropped > 0)
      DebugTrace(Name + ": " + std::to_string(dropped) +
                 " Einträge verworfen, bevor sie angezeigt wurden");
    if (!Batch.empty() || dropped > 0) Apply(Batch, dropped);
    Batch.clear();
  }

  /// GUI thread: forgets what is pending.
  void Discard() {
    std::lock_guard<std::mutex> lock(Lock);
    Items.clear();
    Dropped = 0;
  }

  const size_t Capacity;
  const int MinIntervalMs;

private:
  QObject* Context;
  std::string Name;
  std::function<void(std::deque<T>&, uint64_t)> Apply;
  std::mutex Lock;
  std::deque<T> Items;  ///< filled by the producers
  uint64_t Dropped = 0; ///< pushed out of Items since the last drain
  std::deque<T> Batch;  ///< being applied (GUI thread only)
  QTimer Later;         ///< a batch that came too soon after the last one waits for it
  QElapsedTimer SinceDrain;
};
