// The port base class, the port thread with its bounded outgoing queue, and the port list that
// treats all ports as one link.
#pragma once

#include "core/uFileLoader.h"
#include "ports/uMessageCutter.h"
#include "protocol/uTerminal.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class TCaptureSink;
class TPXPort;

/// How the interface page learns about the ports: each port gets a box there that shows its
/// settings and the result of its last connect attempt. The page installs itself as the port
/// list's observer; without one nothing is shown.
class TPortObserver {
public:
  virtual ~TPortObserver() = default;
  /// A port was appended to the list.
  virtual void PortAdded(TPXPort* port) = 0;
  /// A port is about to be destroyed.
  virtual void PortRemoved(TPXPort* port) = 0;
  /// Green (connected) or red indicator of the port; now: painted at once, for a connection
  /// test, during which the event loop does not run between the ports.
  virtual void ShowConnectState(TPXPort* port, bool connected, bool now) = 0;
  virtual void HideConnectState(TPXPort* port, bool now) = 0;
};

/// The terminal page as the receive threads see it. Both calls come from a receive thread;
/// the implementation hands them to the GUI thread in arrival order.
class TTermCollector {
public:
  virtual ~TTermCollector() = default;
  /// One raw byte of the port chosen for the terminal page.
  virtual void LogChar(char c) = 0;
  /// One complete message (enclosed in apostrophes) with the result of Decode.
  virtual void LogMessage(const std::string& text, bool handled) = 0;
};

/// Installed by the terminal page; nullptr means nobody collects.
extern std::atomic<TTermCollector*> TermCollector;

/// The outgoing messages of one port. Senders on any thread append whole messages; the port's
/// own thread writes them to the device in order. Bounded: a message that does not fit whole is
/// refused, so a device that stops reading never makes a sender wait.
class TSendQueue {
public:
  static constexpr size_t Capacity = 64 * 1024;

  /// Sender: appends msg when it fits whole and the queue is open; wasEmpty tells that nothing
  /// was waiting before, so the writer may be asleep.
  bool Push(std::string_view msg, bool& wasEmpty);
  /// Refuses every further message (the port is closing).
  void Close();
  /// Bytes taken and not yet written.
  size_t Unsent() const;

  /// The writer's messages: taken from the senders together, written out oldest first.
  struct TBatch {
    std::string Bytes;
    std::vector<size_t> Ends; ///< where each message ends in Bytes
    size_t Done = 0;          ///< bytes written (or dropped)
    size_t Next = 0;          ///< the first message not written completely
    bool Empty() const { return Done == Bytes.size(); }
  };
  /// Writer: the batch being written; once it is written completely, the messages appended
  /// since. Empty when nothing waits.
  TBatch& Pending();
  /// Writer: n more bytes of the pending batch went out, or were given up.
  void Written(size_t n);

private:
  mutable std::mutex Lock;
  TBatch Incoming; ///< appended by the senders under Lock
  TBatch Outgoing; ///< the writer's only
  size_t UnsentBytes = 0;
  bool Closed = false;
};

/// A port's own thread: created with the port's Connect, started by StartReceiving, asked to
/// terminate and waited for by Disconnect. It sleeps until its device has data, its outgoing
/// queue has something for a device that can take it, or it is woken; it reads, cuts and decodes
/// what came and writes what was queued. Reading and writing happen on this thread only, so
/// they never overlap and messages never interleave.
class TPortThread : private TMessageSink {
public:
  explicit TPortThread(TPXPort& port);
  ~TPortThread() override;
  TPortThread(const TPortThread&) = delete;
  TPortThread& operator=(const TPortThread&) = delete;

  void Start();
  /// Asks the thread to end and waits until it has. It first writes what is still queued, for
  /// at most DrainMs, and drops the rest: a message sent just before a disconnect still goes
  /// out, and a device that does not read cannot hold the disconnect up.
  void TerminateAndWait();
  bool Terminated() const { return TerminateFlag; }
  /// True once a device operation failed because the device went away.
  bool Lost() const { return LostFlag; }
  /// Any thread: takes msg whole into the outgoing queue. False when it does not fit or the
  /// port is closing. Never waits for the device.
  bool Enqueue(std::string_view msg);

  static constexpr int DrainMs = 200;
  /// After a device error the next attempt follows this much later, so a lasting error does
  /// not spin.
  static constexpr int ErrorPauseMs = 10;

protected:
  /// The device's handle for poll().
  virtual int DeviceFd() const = 0;
  /// The device has data (or an error to report): read and decode one portion.
  virtual void ReadAvailable() = 0;
  /// Writes queued messages until none is left or the device takes no more; true in the
  /// latter case (wait for room before writing again).
  virtual bool WriteQueued() = 0;
  /// Closing: true when the device has sent everything it was given.
  virtual bool DeviceDrained() { return true; }
  /// Closing, after the drain: drops what the device still holds.
  virtual void DropUnsent() {}

  struct TReady {
    bool Readable = false; ///< data, or an error a read will report
    bool Writable = false;
  };
  /// Sleeps until fd is readable (or writable, when wantWrite), the thread is woken, or
  /// timeoutMs passed (-1: no limit). fd -1 waits for the wake-up or the time only.
  TReady Wait(int fd, bool wantWrite, int timeoutMs);
  /// Sleeps for ms, or less when woken.
  void Pause(int ms) { Wait(-1, false, ms); }
  /// After a device error: the next attempt follows only after ErrorPauseMs (or a wake-up), or
  /// as the port's ErrorPause says.
  void PauseAfterError();
  /// The device went away: remembered for IsLost, and the port list tells the GUI at once.
  void MarkLost();

  /// Bytes as the device gave them, a read (kind 'S') or a whole datagram ('D') before anything
  /// in it is changed: handed to the capture when one runs (ports/uCapture.h).
  void Captured(std::string_view bytes, char kind);
  /// Bytes read from the device: copied raw to the terminal page when the port is chosen
  /// there, then cut into messages, which are decoded. A message may go on in the next call.
  void Received(std::string_view bytes);
  /// The message being collected cannot go on (the end of a datagram, a failed read): it is
  /// dropped, never closed and decoded.
  void DropFragment() { Cutter.DropFragment(); }

  TSendQueue Queue;

private:
  void Message(std::string_view msg) override;
  void Overlong(std::string_view fragment) override;
  void Run();
  void FinishWriting();
  void Wake();

  TPXPort& Owner;
  TMessageCutter Cutter;
  int WakeFd = -1;
  std::atomic<bool> TerminateFlag{false};
  std::atomic<bool> LostFlag{false};
  std::thread Worker;
};

/// One link to a device. The subclass opens the device in Connect and runs a receive
/// thread between StartReceiving and Disconnect.
class TPXPort : public TChannelFilter {
public:
  /// Ports travel through their record sets as TPXPort*.
  using TObjectBase = TPXPort;

  TPXPort();
  ~TPXPort() override;
  TPXPort(const TPXPort&) = delete;
  TPXPort& operator=(const TPXPort&) = delete;

  /// Opens the device. Every override ends by calling this base part, which shows the
  /// result on the port box.
  virtual void Connect();
  virtual void Disconnect() = 0;
  virtual void StartReceiving() = 0;
  virtual bool IsLost() const { return false; }
  /// Hands msg to the port's outgoing queue if connected; true when it took the whole message.
  /// Never waits for the device.
  virtual bool Send(const std::string& msg) = 0;
  /// One line for the terminal page's port choice.
  virtual std::string Description() const { return {}; }

  /// Green (connected) or red indicator on the port box.
  void ShowConnectState(bool connected);
  void HideConnectState();
  /// Changes the channel filter; taken under DecoderLock because the decoder reads it.
  void SetFilter(bool active, int low, int high);

  std::atomic<bool> Connected{false};
  std::atomic<bool> TerminalSelected{false};
  TFLSet* FileLoadSet = nullptr;

  /// Receive thread: decodes one message under DecoderLock and lists it on the terminal page.
  void DeliverMessage(std::string_view msg);
  /// Receive thread: lists what was cut off as too long on the terminal page, not processed.
  void ListOverlong(std::string_view fragment);
  /// Receive thread: copies raw bytes to the terminal page when this port is chosen.
  void LogRaw(std::string_view bytes);
  void LogRaw(char c) { LogRaw(std::string_view(&c, 1)); }

  /// How the receive thread waits after a device error before it tries again, given
  /// TPortThread::ErrorPauseMs; empty: it sleeps that long, and a disconnect cuts the sleep
  /// short. A test counts the pauses here instead of timing them. Set while disconnected.
  std::function<void(int ms)> ErrorPause;

protected:
  /// Guards the thread's lifetime against a Send from another thread. Senders share it, so a
  /// relay's receive thread and the GUI thread never wait for each other here.
  mutable std::shared_mutex SendLock;
};

/// All ports in creation order; owns them. Changed on the GUI thread only; a SendAll from
/// a receive thread never sees a half-changed list.
class TPortList : public TPortSender {
public:
  TPortList() = default;
  ~TPortList() override;

  /// Appends a newly created port and returns it.
  TPXPort* Adopt(std::unique_ptr<TPXPort> port);
  /// Disconnects the port if needed, takes it out of the list and destroys it.
  void Remove(TPXPort* port);
  int Count() const { return static_cast<int>(Ports.size()); }
  TPXPort* At(int index) const { return Ports[static_cast<size_t>(index)].get(); }
  int IndexOf(const TPXPort* port) const;

  /// Opens every port; all or nothing (closes them all again when one failed).
  bool ConnectAll();
  void DisconnectAll();
  void StartAll();
  bool AnyLost() const;
  /// Hands msg to every port whose filter admits channel; true when one took it.
  bool SendAll(int channel, const std::string& msg) override;
  /// Chooses the 1-based position n for the terminal page; 0 chooses none.
  void SelectTerminalPort(int n);
  void HideAllConnectStates();
  /// Connection test: connect and disconnect once while the link is down, so the indicators
  /// show which port can be opened.
  void TestAll();
  bool TestRunning() const { return Testing; }
  /// New project: destroys every port, last first.
  void FreeAll();

  /// The interface page, told about every port; nullptr when there is none.
  TPortObserver* Observer = nullptr;

  /// Receive thread: a port lost its device. Calls OnLost, which the link sets to hand the news
  /// to the GUI thread, so the link closes without anyone polling for it. OnLost is set or
  /// cleared only while no port's thread runs (it is read on those threads without a lock).
  void NotifyLost();
  std::function<void()> OnLost;

  /// The capture the receive threads hand every read and datagram to (ports/uCapture.h),
  /// installed by whoever captures (the program once at start-up, pexaro-cli capture); nullptr
  /// while nobody does. It must outlive every receive thread.
  std::atomic<TCaptureSink*> CaptureSink{nullptr};

private:
  /// Shared by the senders (SendAll from the GUI thread and from relays on receive threads),
  /// taken alone by a change of the list.
  mutable std::shared_mutex ListLock;
  std::vector<std::unique_ptr<TPXPort>> Ports;
  bool Testing = false;
};

/// The port list of the program.
extern TPortList PortList;

/// Channels below this number are exchanged with every port whatever its filter.
constexpr int FirstFilteredChannel = 50;

/// The channel filter: true when the port exchanges messages of channel.
bool ChannelFilter(const TChannelFilter& port, int channel);

/// Appends the entries both port classes share ("filterActive", "filterBounds") to a port's
/// property table. Record objects of port sets are TPXPort pointers.
void FilterEntries(TPropertyTable& t);
/// Appends a save item for every port, in list order (the project file's port records).
void CollectPortItems(std::vector<TFLSaveItem>& items);
