// The port base class, the port thread and its outgoing queue, and the class-level operations of
// the port list.
#include "ports/uPorts.h"

#include "core/uSystemError.h"
#include "ports/uCapture.h"
#include "protocol/uDebugLog.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

// The port threads load this without a lock, in ListMessage and LogRaw. Null means no terminal
// page collects, and then nothing is listed.
std::atomic<TTermCollector*> TermCollector{nullptr};
// The list's destructor disconnects every port before the ports themselves are freed.
TPortList PortList;

// Channels below FirstFilteredChannel always pass, and so does every channel on a port whose
// filter is off. Otherwise the range is inclusive: with 50 to 999, channels 50 and 999 pass and
// 1000 does not.
bool ChannelFilter(const TChannelFilter& port, int channel) {
  if (channel < FirstFilteredChannel || !port.FilterActive) return true;
  return channel >= port.FilterLow && channel <= port.FilterHigh;
}

// Each setter goes through SetFilter and passes the other two values unchanged. A value read from
// a project file is therefore written under the decoder lock, like any other change.
void FilterEntries(TPropertyTable& t) {
  using P = TPXPort;
  t.Bool("filterActive", {[](TFLObject o) { return ObjectAs<P>(o)->FilterActive; },
                          [](TFLObject o, bool v) {
                            P* port = ObjectAs<P>(o);
                            port->SetFilter(v, port->FilterLow, port->FilterHigh);
                          }});
  t.IntXY("filterBounds",
          {[](TFLObject o) { return ObjectAs<P>(o)->FilterLow; },
           [](TFLObject o, int32_t v) {
             P* port = ObjectAs<P>(o);
             port->SetFilter(port->FilterActive, v, port->FilterHigh);
           }},
          {[](TFLObject o) { return ObjectAs<P>(o)->FilterHigh; },
           [](TFLObject o, int32_t v) {
             P* port = ObjectAs<P>(o);
             port->SetFilter(port->FilterActive, port->FilterLow, v);
           }});
}

// Each port is added in list order, paired with its class's registry set.
void CollectPortItems(std::vector<TFLSaveItem>& items) {
  for (int i = 0; i < PortList.Count(); ++i) {
    TPXPort* port = PortList.At(i);
    items.push_back({port->FileLoadSet, static_cast<TFLObject>(port)});
  }
}

// The text is empty while disconnected or before the first sample. Rates are rounded half up to
// whole numbers, so 12.5 messages per second shows as 13. The dropped count appears only for ports
// that count drops.
std::string HealthText(const TPXPort& port) {
  const THealthFigures& f = port.HealthFigures();
  if (!port.Connected || !f.Valid) return {};
  const auto whole = [](double v) { return std::to_string(static_cast<long long>(v + 0.5)); };
  std::string text = whole(f.MessagesPerSecond) + " Nachr./s · " + whole(f.BytesPerSecond) +
                     " B/s · " + std::to_string(f.Malformed) + " fehlerhaft";
  if (port.CountsDrops()) text += " · " + std::to_string(f.Dropped) + " verworfen";
  return text;
}

// ---- TSendQueue ----

bool TSendQueue::Push(std::string_view msg, bool& wasEmpty) {
  std::lock_guard<std::mutex> lock(Lock);
  // wasEmpty is set before any refusal and tells whether nothing was waiting, in either batch,
  // before this push.
  wasEmpty = UnsentBytes == 0;
  // A message is never split, so one that would take the unsent bytes past Capacity is refused
  // whole, even when some room is left.
  if (Closed || msg.empty() || UnsentBytes + msg.size() > Capacity) return false;
  Incoming.Bytes.append(msg);
  // Ends keeps the offset after each message, so a partial write can tell which messages it has
  // finished.
  Incoming.Ends.push_back(Incoming.Bytes.size());
  UnsentBytes += msg.size();
  return true;
}

void TSendQueue::Close() {
  std::lock_guard<std::mutex> lock(Lock);
  Closed = true;
}

size_t TSendQueue::Unsent() const {
  std::lock_guard<std::mutex> lock(Lock);
  return UnsentBytes;
}

// Outgoing is touched without the lock, so this must be called from the port thread only; only the
// swap with Incoming needs the lock. A batch that is not yet empty is returned as it is, so a
// partly written batch is finished before any newer messages.
TSendQueue::TBatch& TSendQueue::Pending() {
  if (!Outgoing.Empty()) return Outgoing;
  // Both batches keep their storage, so a steady flow of messages allocates nothing.
  Outgoing.Bytes.clear();
  Outgoing.Ends.clear();
  Outgoing.Done = Outgoing.Next = 0;
  std::lock_guard<std::mutex> lock(Lock);
  std::swap(Incoming, Outgoing);
  return Outgoing;
}

// n counts bytes written from Outgoing. Next moves past every message whose end offset Done has
// reached: with ends 5 and 9, writing 7 bytes gives Done 7 and Next 1.
void TSendQueue::Written(size_t n) {
  Outgoing.Done += n;
  while (Outgoing.Next < Outgoing.Ends.size() && Outgoing.Ends[Outgoing.Next] <= Outgoing.Done)
    ++Outgoing.Next;
  std::lock_guard<std::mutex> lock(Lock);
  // UnsentBytes covers both batches, so Push checks Capacity against everything not yet written,
  // not only against Incoming.
  UnsentBytes -= n;
}

// ---- health ----

void TPortHealth::Reset() {
  // Relaxed stores suffice here: the counters are figures only and order no other data.
  for (std::atomic<uint64_t>* counter : {&Messages, &Bytes, &Malformed, &Dropped})
    counter->store(0, std::memory_order_relaxed);
}

// ---- TPortThread ----

namespace {
/// The port thread running on this thread, if any.
thread_local const TPortThread* CurrentPortThread = nullptr;
} // namespace

TPortThread::TPortThread(TPXPort& port)
    : Owner(port), WakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  // A failed eventfd is kept in WakeError, and Run then fails the open with that error.
  if (WakeFd < 0) WakeError = errno;
}

TPortThread::~TPortThread() {
  // The subclass has ended the thread already (its device had to outlive it).
  if (WakeFd >= 0) close(WakeFd);
}

void TPortThread::Start() {
  // A second Start, or a Start after the thread has run, does nothing. The phase becomes Opening
  // before the thread exists, so OpenDone is false from the moment Start returns.
  if (Worker.joinable() || PhaseNow != TPhase::Created) return;
  PhaseNow = TPhase::Opening;
  Worker = std::thread([this] { Run(); });
}

void TPortThread::Go() {
  // GoFlag releases Run from its wait after the open; the wake makes the thread look at the flag
  // at once.
  GoFlag = true;
  Wake();
}

void TPortThread::RequestTerminate() {
  TerminateFlag = true;
  Wake();
}

void TPortThread::Join() {
  if (Worker.joinable()) Worker.join();
}

void TPortThread::TerminateAndWait() {
  RequestTerminate();
  Join();
}

bool TPortThread::OpenDone() const {
  // The phase is read without the lock; Created also counts as not done.
  const TPhase phase = PhaseNow;
  return phase != TPhase::Opening && phase != TPhase::Created;
}

void TPortThread::WaitOpened() {
  std::unique_lock<std::mutex> lock(PhaseLock);
  // Returns at once unless the phase is Opening. A thread that was never started stays Created and
  // does not block here.
  PhaseChanged.wait(lock, [this] { return PhaseNow != TPhase::Opening; });
}

// The phase is set under the lock so that WaitOpened's predicate cannot miss the change. The
// notification follows after the lock is released, and NotifyChanged then runs OnChanged on the
// calling thread, usually the port thread.
void TPortThread::SetPhase(TPhase phase) {
  {
    std::lock_guard<std::mutex> lock(PhaseLock);
    PhaseNow = phase;
  }
  PhaseChanged.notify_all();
  PortList.NotifyChanged();
}

bool TPortThread::Enqueue(std::string_view msg) {
  bool wasEmpty = false;
  if (Terminated() || !Queue.Push(msg, wasEmpty)) return false;
  // The port's own thread (a relay in its decoder) writes before it sleeps again.
  if (wasEmpty && CurrentPortThread != this) Wake();
  return true;
}

void TPortThread::Wake() {
  const uint64_t one = 1;
  // Fails only when the counter is full, and then the thread is awake anyway.
  if (write(WakeFd, &one, sizeof one) < 0) return;
}

TPortThread::TReady TPortThread::Wait(int fd, bool wantWrite, int timeoutMs) {
  // Waits on the device and the wake-up together. Write readiness is watched only when output is
  // left waiting. poll ignores a negative fd, so a device without one ends the wait only through
  // the wake-up.
  pollfd fds[2] = {{fd, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0},
                   {WakeFd, POLLIN, 0}};
  TReady ready;
  // A timeout or a poll error returns neither readable nor writable. A wake alone also returns
  // both false, and Run's loop takes that as another turn to write.
  if (poll(fds, 2, timeoutMs) <= 0) return ready;
  uint64_t count = 0;
  // Resets the wake-up, so the next Wait sleeps again.
  if ((fds[1].revents & POLLIN) && read(WakeFd, &count, sizeof count) < 0) count = 0;
  // POLLERR and POLLHUP count as readable, so ReadAvailable gets to see the error.
  ready.Readable = fds[0].revents & (POLLIN | POLLERR | POLLHUP);
  ready.Writable = fds[0].revents & POLLOUT;
  return ready;
}

void TPortThread::PauseAfterError() {
  // The owner's ErrorPause, when set, replaces the thread's own Pause.
  if (Owner.ErrorPause)
    Owner.ErrorPause(ErrorPauseMs);
  else
    Pause(ErrorPauseMs);
}

void TPortThread::Captured(std::string_view bytes, char kind) {
  // Null means no capture is running; the acquire load pairs with whoever stores the sink.
  if (TCaptureSink* sink = PortList.CaptureSink.load(std::memory_order_acquire))
    sink->Arrived(Owner, bytes, kind);
}

TPortHealth& TPortThread::Health() {
  return Owner.Health;
}

// The bytes are counted and listed raw on the terminal page before the cutter turns them into
// messages.
void TPortThread::Received(std::string_view bytes) {
  TPortHealth::Add(Owner.Health.Bytes, bytes.size());
  Owner.LogRaw(bytes);
  Cutter.Feed(bytes, *this);
}

// Every byte below 32, including NUL and line ends, becomes a space in place. Bytes of 128 and
// above stay as they are, because the cast makes them unsigned.
void BlankControlCharacters(char* data, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (static_cast<unsigned char>(data[i]) < 32) data[i] = ' ';
}

// Control characters are blanked first, so the cutter sees none from a datagram; the datagram's
// end is marked by DatagramEnded instead.
void TPortThread::ReceivedDatagramPart(char* data, size_t size) {
  BlankControlCharacters(data, size);
  Received(std::string_view(data, size));
}

void TPortThread::DatagramEnded() {
  // A fragment left at a datagram's end is dropped rather than joined with the next datagram. The
  // terminal page gets a backslash as the mark of the end.
  DropFragment();
  Owner.LogRaw('\\');
}

void TPortThread::Message(std::string_view msg) {
  Owner.DeliverMessage(msg);
}

void TPortThread::Overlong(std::string_view fragment) {
  Owner.ListOverlong(fragment);
}

void TPortThread::MarkLost(int error) {
  // Only the first call records anything; the exchange makes later or concurrent calls return at
  // once. The error and LostReason are written for ReasonText, and OnLost runs on the calling
  // thread.
  if (LostFlag.exchange(true)) return;
  Owner.LastError = error;
  Owner.LostReason = true;
  PortList.NotifyLost();
}

void TPortThread::Run() {
  CurrentPortThread = this;
  // Without its wake-up the thread could never be told to end: the device is not opened.
  const int error = WakeError != 0 ? WakeError : OpenDevice();
  OpenErrorCode = error;
  SetPhase(error == 0 ? TPhase::Open : TPhase::Failed);
  if (error == 0) {
    // Connected ports wait until every port of the link has opened (all or nothing).
    while (!Terminated() && !GoFlag)
      Pause(-1);
    // A terminate during the wait skips the run loop, but queued messages are still drained by
    // FinishWriting.
    if (!Terminated()) {
      SetPhase(TPhase::Running);
      while (!Terminated()) {
        // A true result means output is left waiting, and only then does the wait watch for room
        // to write.
        const bool full = WriteQueued();
        const TReady ready = Wait(DeviceFd(), full, -1);
        if (ready.Readable && !Terminated()) ReadAvailable();
      }
    }
    FinishWriting();
  } else {
    // After a failed open the queue is closed, so Push refuses and nothing is ever written.
    Queue.Close();
  }
  // The device is closed before Closed is reported, so a port that sees Closed also knows its
  // device is closed.
  CloseDevice();
  SetPhase(TPhase::Closed);
}

void TPortThread::FinishWriting() {
  // The queue is closed first, so no new message is taken while the rest is written. The loop ends
  // when all is written and the device has drained, or when DrainMs has passed.
  Queue.Close();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(DrainMs);
  // The driver's own buffer gives no signal when it empties: look again after this long.
  constexpr int DrainPollMs = 5;
  for (;;) {
    const bool full = WriteQueued();
    if (!full && Queue.Unsent() == 0 && DeviceDrained()) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    if (full)
      Wait(DeviceFd(), true, static_cast<int>(left));
    else
      Pause(static_cast<int>(std::min<long long>(left, DrainPollMs)));
  }
  // Each Pending call returns the half-written batch or swaps in the next one. Marking its rest as
  // written empties it, so Unsent reaches zero before DropUnsent.
  while (!Queue.Pending().Empty()) {
    TSendQueue::TBatch& batch = Queue.Pending();
    Queue.Written(batch.Bytes.size() - batch.Done);
  }
  DropUnsent();
}

// ---- TPXPort ----

TPXPort::TPXPort() {
  // This is the default channel range, the same one the box's filter label starts with.
  FilterLow = 50;
  FilterHigh = 999;
}

TPXPort::~TPXPort() = default;

void TPXPort::BeginConnect() {
  // The exclusive lock means Send and the other readers never see Thread change. A port that
  // already has a thread is left alone. Counters and samples are reset, so the first figures cover
  // only this connection.
  std::lock_guard<std::shared_mutex> lock(SendLock);
  if (Thread) return;
  Connected = false;
  LostReason = false;
  Health.Reset();
  Figures = THealthFigures{};
  SampledMessages = SampledBytes = 0;
  SampledAt = std::chrono::steady_clock::now();
  Thread = CreateThread();
  Thread->Start();
}

bool TPXPort::Opening() const {
  std::shared_lock<std::shared_mutex> lock(SendLock);
  // True from Start until the open has finished; false when there is no thread.
  return Thread && !Thread->OpenDone();
}

void TPXPort::FinishConnect() {
  int error = 0;
  {
    std::shared_lock<std::shared_mutex> lock(SendLock);
    if (!Thread) return;
    Thread->WaitOpened();
    error = Thread->OpenError();
    // Connected needs both a clean open and no terminate requested in the meantime.
    Connected = error == 0 && !Thread->Terminated();
  }
  LastError = error;
  // This also clears a reason left by an earlier loss, since LostReason is now false.
  LostReason = false;
  if (error != 0) DebugTrace(Description() + ": " + ReasonText());
  // During a connection test each indicator is painted at once, without running the event
  // loop (which would run queued clicks while the list is being walked).
  if (PortList.Observer) {
    PortList.Observer->ShowConnectState(this, Connected, PortList.TestRunning());
    PortList.Observer->StatusChanged(this);
  }
}

void TPXPort::Connect() {
  // A connected port returns at once; any other port goes through a whole connect, and its
  // indicator is shown.
  if (Connected) return;
  BeginConnect();
  FinishConnect();
}

void TPXPort::BeginDisconnect() {
  // Connected is cleared first, so Send refuses new messages while the thread drains its queue.
  Connected = false;
  std::shared_lock<std::shared_mutex> lock(SendLock);
  if (Thread) Thread->RequestTerminate();
}

bool TPXPort::Closing() const {
  std::shared_lock<std::shared_mutex> lock(SendLock);
  return Thread && !Thread->Ended();
}

void TPXPort::FinishDisconnect() {
  // The thread is destroyed when ended goes out of scope. This happens after the exclusive lock is
  // released, because the lock was taken later and is released first.
  std::unique_ptr<TPortThread> ended;
  {
    std::shared_lock<std::shared_mutex> lock(SendLock);
    if (!Thread) return;
    // Joined outside the exclusive lock: a relay of this thread may be in Send right now.
    Thread->TerminateAndWait();
  }
  std::lock_guard<std::shared_mutex> lock(SendLock);
  ended = std::move(Thread);
}

void TPXPort::Disconnect() {
  BeginDisconnect();
  FinishDisconnect();
}

void TPXPort::StartReceiving() {
  std::shared_lock<std::shared_mutex> lock(SendLock);
  // Go reaches only a connected port, that is, one whose FinishConnect found a clean open.
  if (Thread && Connected) Thread->Go();
}

bool TPXPort::IsLost() const {
  std::shared_lock<std::shared_mutex> lock(SendLock);
  return Thread && Thread->Lost();
}

bool TPXPort::Send(const std::string& msg) {
  // The shared lock keeps the thread from being taken away while the message is queued. The result
  // is false when disconnected or when the queue refuses.
  std::shared_lock<std::shared_mutex> lock(SendLock);
  if (!Connected || !Thread) return false;
  return Thread->Enqueue(msg);
}

std::string TPXPort::ReasonText() const {
  // Empty while LastError is 0; LostReason picks which of the two prefixes is used.
  const int error = LastError;
  if (error == 0) return {};
  return std::string(LostReason ? "Verbindung verloren: " : "Verbindung fehlgeschlagen: ") +
         SystemErrorText(error);
}

void TPXPort::ClearReason() {
  LastError = 0;
  LostReason = false;
  if (PortList.Observer) PortList.Observer->StatusChanged(this);
}

// Rates are the counter increases since the last sample divided by the seconds between. For
// example, 300 more messages after 2 seconds gives 150 per second. When no time has passed,
// nothing changes. Malformed and Dropped are totals, not rates.
void TPXPort::SampleHealth(std::chrono::steady_clock::time_point now) {
  const uint64_t messages = Health.Messages.load(std::memory_order_relaxed);
  const uint64_t bytes = Health.Bytes.load(std::memory_order_relaxed);
  const double seconds = std::chrono::duration<double>(now - SampledAt).count();
  if (seconds <= 0) return;
  Figures.Valid = true;
  Figures.MessagesPerSecond = static_cast<double>(messages - SampledMessages) / seconds;
  Figures.BytesPerSecond = static_cast<double>(bytes - SampledBytes) / seconds;
  Figures.Malformed = Health.Malformed.load(std::memory_order_relaxed);
  Figures.Dropped = Health.Dropped.load(std::memory_order_relaxed);
  SampledMessages = messages;
  SampledBytes = bytes;
  SampledAt = now;
}

void TPXPort::ShowConnectState(bool connected) {
  if (PortList.Observer) PortList.Observer->ShowConnectState(this, connected, false);
}

void TPXPort::HideConnectState() {
  if (PortList.Observer) PortList.Observer->HideConnectState(this, PortList.TestRunning());
}

void TPXPort::SetFilter(bool active, int low, int high) {
  // With a terminal, the fields are written under its decoder lock, so a decode never sees a range
  // half written. Without a terminal, they are written unlocked.
  std::unique_lock<std::mutex> lock;
  if (Terminal) lock = std::unique_lock<std::mutex>(Terminal->DecoderLock);
  FilterActive = active;
  FilterLow = low;
  FilterHigh = high;
}

namespace {
/// Lists msg on the terminal page, enclosed in apostrophes, when port is chosen there.
void ListMessage(const TPXPort& port, std::string_view msg, bool handled) {
  if (!port.TerminalSelected) return;
  if (TTermCollector* collector = TermCollector.load())
    collector->LogMessage("'" + std::string(msg) + "'", handled);
}
} // namespace

void TPXPort::DeliverMessage(std::string_view msg) {
  // Every message is counted. Only one that decodes without a channel also counts as malformed,
  // and each message is listed together with whether the terminal handled it.
  TPortHealth::Add(Health.Messages);
  bool handled = false;
  if (Terminal) {
    std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
    const TDecodeResult result = Terminal->Decode(msg, this);
    handled = result.Handled;
    // A message that is not well formed has no channel; a filtered one has.
    if (result.Channel < 0) TPortHealth::Add(Health.Malformed);
  }
  ListMessage(*this, msg, handled);
}

void TPXPort::ListOverlong(std::string_view fragment) {
  // Each overlong fragment counts as one malformed message.
  TPortHealth::Add(Health.Malformed);
  // Decode would reject it (it has no ";"); the terminal page shows what was dropped.
  ListMessage(*this, fragment, false);
}

void TPXPort::LogRaw(std::string_view bytes) {
  if (!TerminalSelected) return;
  TTermCollector* collector = TermCollector.load();
  if (!collector) return;
  // Bytes go to the collector one at a time, and only for the port chosen on the terminal page.
  for (const char c : bytes)
    collector->LogChar(c);
}

// ---- TPortList ----

TPortList::~TPortList() {
  // Threads must end before the ports they belong to.
  for (auto& port : Ports)
    port->Disconnect();
}

TPXPort* TPortList::Adopt(std::unique_ptr<TPXPort> port) {
  TPXPort* raw = port.get();
  {
    // Ports are appended under the exclusive list lock, and the observer is told after the lock is
    // released.
    std::lock_guard<std::shared_mutex> lock(ListLock);
    Ports.push_back(std::move(port));
  }
  if (Observer) Observer->PortAdded(raw);
  return raw;
}

int TPortList::IndexOf(const TPXPort* port) const {
  // Ports is read without the list lock; the result is -1 when the port is not in the list.
  for (size_t i = 0; i < Ports.size(); ++i)
    if (Ports[i].get() == port) return static_cast<int>(i);
  return -1;
}

void TPortList::Remove(TPXPort* port) {
  const int index = IndexOf(port);
  // Ports not in the list are ignored. The removed port is destroyed when removed goes out of
  // scope, after the list lock is released.
  if (index < 0) return;
  // The receive thread ends before the list changes: it may be inside SendAll.
  port->Disconnect();
  if (Observer) Observer->PortRemoved(port);
  std::unique_ptr<TPXPort> removed;
  {
    std::lock_guard<std::shared_mutex> lock(ListLock);
    removed = std::move(Ports[static_cast<size_t>(index)]);
    Ports.erase(Ports.begin() + index);
  }
}

bool TPortList::ConnectAll() {
  // If any port failed, all are disconnected, so the call ends with every port connected or none.
  BeginConnectAll();
  const bool result = FinishConnectAll();
  if (!result) DisconnectAll();
  return result;
}

void TPortList::DisconnectAll() {
  BeginDisconnectAll();
  FinishDisconnectAll();
}

void TPortList::StartAll() {
  for (int i = 0; i < Count(); ++i)
    At(i)->StartReceiving();
}

void TPortList::BeginConnectAll() {
  for (int i = 0; i < Count(); ++i)
    At(i)->BeginConnect();
}

bool TPortList::AllOpened() const {
  for (int i = 0; i < Count(); ++i)
    if (At(i)->Opening()) return false;
  return true;
}

int TPortList::OpenedCount() const {
  int opened = 0;
  for (int i = 0; i < Count(); ++i)
    if (!At(i)->Opening()) ++opened;
  return opened;
}

bool TPortList::FinishConnectAll() {
  // Every port is tried and shows its outcome, also after a failed one.
  bool result = true;
  for (int i = 0; i < Count(); ++i) {
    TPXPort* port = At(i);
    // FinishConnect comes before the test in the next line, so the && never skips a port.
    port->FinishConnect();
    result = result && port->Connected;
  }
  // After a failure the terminates go out at once, and joining the threads is left to the caller.
  if (!result) BeginDisconnectAll();
  return result;
}

void TPortList::BeginDisconnectAll() {
  for (int i = 0; i < Count(); ++i)
    At(i)->BeginDisconnect();
}

bool TPortList::AllClosed() const {
  for (int i = 0; i < Count(); ++i)
    if (At(i)->Closing()) return false;
  return true;
}

void TPortList::FinishDisconnectAll() {
  for (int i = 0; i < Count(); ++i)
    At(i)->FinishDisconnect();
}

void TPortList::SampleHealth() {
  // One time point serves all ports, so their rates end at the same moment; each box's status is
  // rewritten afterwards.
  const auto now = std::chrono::steady_clock::now();
  for (int i = 0; i < Count(); ++i) {
    At(i)->SampleHealth(now);
    ShowStatus(At(i));
  }
}

void TPortList::ShowStatus(TPXPort* port) {
  if (Observer) Observer->StatusChanged(port);
}

bool TPortList::AnyLost() const {
  for (int i = 0; i < Count(); ++i)
    if (At(i)->IsLost()) return true;
  return false;
}

bool TPortList::SendAll(int channel, const std::string& msg) {
  // Remove needs this lock exclusively, so it waits until the walk over the ports has ended.
  std::shared_lock<std::shared_mutex> lock(ListLock);
  bool sent = false;
  for (auto& port : Ports) {
    if (!ChannelFilter(*port, channel)) continue;
    // Every admitted port gets the message; "sent" needs one that took all of it.
    if (port->Send(msg)) sent = true;
  }
  return sent;
}

void TPortList::NotifyLost() {
  if (OnLost) OnLost();
}

void TPortList::NotifyChanged() {
  if (OnChanged) OnChanged();
}

void TPortList::SelectTerminalPort(int n) {
  for (int i = 0; i < Count(); ++i)
    At(i)->TerminalSelected = (i + 1 == n);
}

void TPortList::HideAllConnectStates() {
  for (int i = 0; i < Count(); ++i)
    At(i)->HideConnectState();
}

void TPortList::TestAll() {
  // A test never starts inside another one, nor while the terminal is connected. Each port's
  // outcome is painted during FinishConnect, and then every port is disconnected again.
  if (Testing || (Terminal && Terminal->Connected)) return;
  Testing = true;
  HideAllConnectStates();
  ConnectAll();
  DisconnectAll();
  Testing = false;
}

void TPortList::FreeAll() {
  // Ports are removed from the end of the list, so no port left behind changes its index.
  while (Count() > 0)
    Remove(At(Count() - 1));
}
