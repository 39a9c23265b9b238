// Items produced on receive threads and applied on the GUI thread, in arrival order.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

/// A receive thread pushes; the GUI thread applies every pending item in one batch. Only the
/// first item of a batch wakes the GUI thread (one queued call), so a flood of messages costs
/// one call per batch, never one per message.
template <class T> class TGuiQueue {
public:
  /// apply runs on context's thread with the items in the order they were pushed.
  TGuiQueue(QObject* context, std::function<void(std::vector<T>&)> apply)
      : Context(context), Apply(std::move(apply)) {}
  TGuiQueue(const TGuiQueue&) = delete;
  TGuiQueue& operator=(const TGuiQueue&) = delete;

  /// Any thread.
  void Push(T item) {
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(Lock);
      wake = Items.empty();
      Items.push_back(std::move(item));
    }
    if (wake)
      QMetaObject::invokeMethod(
          Context, [this] { Drain(); }, Qt::QueuedConnection);
  }

  /// GUI thread: applies what is pending now.
  void Drain() {
    {
      std::lock_guard<std::mutex> lock(Lock);
      std::swap(Items, Batch);
    }
    if (!Batch.empty()) Apply(Batch);
    Batch.clear();
  }

  /// GUI thread: forgets what is pending.
  void Discard() {
    std::lock_guard<std::mutex> lock(Lock);
    Items.clear();
  }

private:
  QObject* Context;
  std::function<void(std::vector<T>&)> Apply;
  std::mutex Lock;
  std::vector<T> Items; ///< filled by the producers
  std::vector<T> Batch; ///< being applied (GUI thread only); keeps its capacity
};
