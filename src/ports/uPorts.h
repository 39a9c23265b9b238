// The port base class, the port thread with its bounded outgoing queue, and the port list that
// treats all ports as one link.
#pragma once

#include "core/uFileLoader.h"
#include "ports/uMessageCutter.h"
#include "protocol/uTerminal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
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
  /// The port's reason (a failed connect, a lost device) or its health figures changed.
  virtual void StatusChanged(TPXPort* port) = 0;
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

/// What a port's thread counts while the link is open, for the link's health on the interface
/// and terminal pages. Only the port's own thread writes a counter (a plain relaxed store, no
/// locked instruction on the receive path); the GUI thread reads them at the refresh tick.
struct TPortHealth {
  std::atomic<uint64_t> Messages{0};  ///< messages cut from what arrived
  std::atomic<uint64_t> Bytes{0};     ///< bytes that arrived (datagrams from the device only)
  std::atomic<uint64_t> Malformed{0}; ///< cut off as too long, or rejected as not well formed
  std::atomic<uint64_t> Dropped{0};   ///< datagrams the system dropped, its receive buffer full
  void Reset();
  /// The port's thread only: adds n to counter.
  static void Add(std::atomic<uint64_t>& counter, uint64_t n = 1) {
    counter.store(counter.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
  }
};

/// The health figures shown for a port: rates over the last refresh interval and the totals
/// since the link opened. GUI thread only.
struct THealthFigures {
  bool Valid = false; ///< false until the link has been open for one interval
  double MessagesPerSecond = 0;
  double BytesPerSecond = 0;
  uint64_t Malformed = 0;
  uint64_t Dropped = 0;
};

/// A port's own thread, from Connect to Disconnect. It first opens the device (resolving names,
/// letting a serial line settle), so a slow device never holds up the GUI thread and all ports
/// open side by side; it reports the outcome and then waits for Go. Running, it sleeps until its
/// device has data, its outgoing queue has something for a device that can take it, or it is
/// woken; it reads, cuts and decodes what came and writes what was queued. Asked to terminate,
/// it writes what is still queued (for at most DrainMs) and closes the device. Reading, writing,
/// opening and closing happen on this thread only, so they never overlap.
///
/// A port kind derives its thread from this class and provides OpenDevice, CloseDevice,
/// DeviceFd, ReadAvailable and WriteQueued; it hands what arrived to Received and reports a
/// lost device with MarkLost. Everything the thread needs from the port's settings is copied
/// into the thread when it is created: the GUI may change the settings at any time.
class TPortThread : private TMessageSink {
public:
  /// Where the thread stands; it only moves forward.
  enum class TPhase { Created, Opening, Open, Failed, Running, Closed };

  explicit TPortThread(TPXPort& port);
  ~TPortThread() override;
  TPortThread(const TPortThread&) = delete;
  TPortThread& operator=(const TPortThread&) = delete;

  /// Starts the thread, which opens the device at once.
  void Start();
  /// After a successful open: start receiving and writing.
  void Go();
  /// Asks the thread to end without waiting: it drains, closes the device and ends.
  void RequestTerminate();
  /// Waits until the thread has ended (at once when it was never started).
  void Join();
  /// Both of the above. It first writes what is still queued, for at most DrainMs, and drops
  /// the rest: a message sent just before a disconnect still goes out, and a device that does
  /// not read cannot hold the disconnect up.
  void TerminateAndWait();
  bool Terminated() const { return TerminateFlag; }
  TPhase Phase() const { return PhaseNow; }
  /// The open has finished, one way or the other.
  bool OpenDone() const;
  /// The thread has ended, or was never started.
  bool Ended() const { return PhaseNow == TPhase::Closed || PhaseNow == TPhase::Created; }
  /// Waits until the open has finished.
  void WaitOpened();
  /// 0 after a successful open, else why it failed (errno or a code of uSystemError.h).
  int OpenError() const { return OpenErrorCode; }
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
  /// This thread, first: opens and sets up the device from the copied settings. 0, or why not
  /// (errno or a code of uSystemError.h). It may wait (Pause), cut short by a terminate request.
  virtual int OpenDevice() = 0;
  /// This thread, last: closes the device (also after a failed open).
  virtual void CloseDevice() = 0;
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
  /// The device went away (error says why): remembered for IsLost and the port's reason, and
  /// the port list tells the GUI at once.
  void MarkLost(int error);

  /// Bytes as the device gave them, a read (kind 'S') or a whole datagram ('D') before anything
  /// in it is changed: handed to the capture when one runs (ports/uCapture.h).
  void Captured(std::string_view bytes, char kind);
  /// Bytes read from the device: counted, copied raw to the terminal page when the port is
  /// chosen there, then cut into messages, which are decoded. A message may go on in the next
  /// call.
  void Received(std::string_view bytes);
  /// The message being collected cannot go on (the end of a datagram, a failed read): it is
  /// dropped, never closed and decoded.
  void DropFragment() { Cutter.DropFragment(); }
  TPortHealth& Health();
  /// A datagram, or a piece of one taken in order (an MQTT message): its control characters
  /// become blanks, then it is received.
  void ReceivedDatagramPart(char* data, size_t size);
  /// The datagram ended: a message never spans two, so its fragment is dropped, and the raw
  /// traffic shows the separator.
  void DatagramEnded();

  TSendQueue Queue;

private:
  void Message(std::string_view msg) override;
  void Overlong(std::string_view fragment) override;
  void Run();
  void RunOpen();
  void FinishWriting();
  void Wake();
  void SetPhase(TPhase phase);

  TPXPort& Owner;
  TMessageCutter Cutter;
  int WakeFd = -1;
  int WakeError = 0; ///< why the wake-up descriptor could not be made, else 0
  std::atomic<bool> TerminateFlag{false};
  std::atomic<bool> GoFlag{false};
  std::atomic<bool> LostFlag{false};
  std::atomic<TPhase> PhaseNow{TPhase::Created};
  std::atomic<int> OpenErrorCode{0};
  std::mutex PhaseLock; ///< with PhaseChanged, for WaitOpened
  std::condition_variable PhaseChanged;
  std::thread Worker;
};

/// One link to a device. A port kind provides CreateThread (a thread holding a copy of the
/// settings it needs, see TPortThread), Description and its record; the base runs the thread's
/// life: BeginConnect starts it (it opens the device), FinishConnect takes the outcome on the
/// GUI thread, StartReceiving lets it run, BeginDisconnect asks it to end and FinishDisconnect
/// collects it. Connect and Disconnect do each pair at once, waiting for the thread.
class TPXPort : public TChannelFilter {
public:
  /// Ports travel through their record sets as TPXPort*.
  using TObjectBase = TPXPort;

  TPXPort();
  ~TPXPort() override;
  TPXPort(const TPXPort&) = delete;
  TPXPort& operator=(const TPXPort&) = delete;

  /// Opens the device and waits for the outcome, which the port box shows.
  virtual void Connect();
  /// Closes the device and waits until the port's thread has ended.
  virtual void Disconnect();
  /// Lets the thread of a connected port receive and write.
  virtual void StartReceiving();
  /// The device went away while connected.
  virtual bool IsLost() const;
  /// Hands msg to the port's outgoing queue if connected; true when it took the whole message.
  /// Never waits for the device.
  virtual bool Send(const std::string& msg);
  /// One line for the terminal page's port choice.
  virtual std::string Description() const { return {}; }
  /// The system may drop what arrives for this port when it comes too fast (datagrams); the
  /// health figures then show how many.
  virtual bool CountsDrops() const { return false; }

  /// GUI thread: starts the port's thread, which opens the device; nothing while the port has a
  /// thread. The open's end is announced through PortList's OnChanged.
  void BeginConnect();
  /// The open started by BeginConnect is still under way.
  bool Opening() const;
  /// GUI thread, once the open has ended: Connected, the reason of a failure and the port box.
  void FinishConnect();
  /// GUI thread: Connected := false and asks the thread to drain and close; does not wait. The
  /// thread's end is announced through PortList's OnChanged.
  void BeginDisconnect();
  /// The thread started by BeginConnect has not ended yet.
  bool Closing() const;
  /// GUI thread: collects the ended thread (waits for it if it has not ended).
  void FinishDisconnect();

  /// Green (connected) or red indicator on the port box.
  void ShowConnectState(bool connected);
  void HideConnectState();
  /// Changes the channel filter; taken under DecoderLock because the decoder reads it.
  void SetFilter(bool active, int low, int high);

  std::atomic<bool> Connected{false};
  std::atomic<bool> TerminalSelected{false};
  TFLSet* FileLoadSet = nullptr;

  /// Why the last connect failed or the device was lost (errno or a code of uSystemError.h);
  /// 0 when there is nothing to say. Written by the port's thread or at FinishConnect.
  std::atomic<int> LastError{0};
  /// LastError came from a device lost while connected, not from a failed connect.
  std::atomic<bool> LostReason{false};
  /// The reason for the port box and the debug log, in German; empty when there is none:
  /// "Verbindung fehlgeschlagen: Gerät belegt", "Verbindung verloren: Ein-/Ausgabefehler".
  std::string ReasonText() const;
  /// Forgets the reason (a successful connect, changed settings).
  void ClearReason();

  /// Counted by the port's thread; reset by BeginConnect.
  TPortHealth Health;
  /// GUI thread: the figures of the last SampleHealth.
  const THealthFigures& HealthFigures() const { return Figures; }
  /// GUI thread, at the refresh tick: new rates from the counters since the last sample.
  void SampleHealth(std::chrono::steady_clock::time_point now);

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
  /// A new thread for a connect, holding a copy of every setting it needs (GUI thread).
  virtual std::unique_ptr<TPortThread> CreateThread() = 0;
  /// The thread of this port kind while there is one; callers hold SendLock.
  template <class T> T* ThreadAs() const { return static_cast<T*>(Thread.get()); }

  /// Guards the thread's lifetime against a Send from another thread. Senders share it, so a
  /// relay's receive thread and the GUI thread never wait for each other here.
  mutable std::shared_mutex SendLock;

private:
  std::unique_ptr<TPortThread> Thread;
  THealthFigures Figures;
  uint64_t SampledMessages = 0, SampledBytes = 0;
  std::chrono::steady_clock::time_point SampledAt{};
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

  /// Opens every port, all at once, and waits for them; all or nothing (closes them all again
  /// when one failed).
  bool ConnectAll();
  /// Closes every port, all at once, and waits for them.
  void DisconnectAll();
  void StartAll();

  // The same without waiting, for the GUI: each step is taken when OnChanged announces that a
  // port's thread moved on.
  /// Starts opening every port.
  void BeginConnectAll();
  /// No port is still opening.
  bool AllOpened() const;
  /// Takes every port's outcome; true when all opened. Otherwise every port is asked to close
  /// (BeginDisconnectAll).
  bool FinishConnectAll();
  /// Asks every port to close.
  void BeginDisconnectAll();
  /// No port's thread is still running.
  bool AllClosed() const;
  /// Collects every ended thread.
  void FinishDisconnectAll();
  /// Ports that have finished opening, and all ports, for the progress shown while connecting.
  int OpenedCount() const;
  /// GUI thread, at the refresh tick: every port's health figures.
  void SampleHealth();
  /// The port box shows the port's reason and health again.
  void ShowStatus(TPXPort* port);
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
  /// Port thread: it finished opening or ended. Calls OnChanged, which the link sets to take the
  /// next step on the GUI thread; set like OnLost.
  void NotifyChanged();
  std::function<void()> OnChanged;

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
/// The health figures of a port in one line, as the port box and the terminal page show them:
/// "12 Nachr./s · 180 B/s · 0 fehlerhaft" and, for a port that receives datagrams,
/// " · 0 verworfen". Empty while the port is not connected or has no figures yet.
std::string HealthText(const TPXPort& port);

/// Appends a save item for every port, in list order (the project file's port records).
void CollectPortItems(std::vector<TFLSaveItem>& items);
/// What a receive thread does to a datagram (or an MQTT message) before it is cut into
/// messages: every character below code 32 becomes a blank. A headless run feeds captured
/// datagrams the same way.
void BlankControlCharacters(char* data, size_t size);
