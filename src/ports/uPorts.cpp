// The port base class, the device claim, and the class-level operations of the port list.
#include "ports/uPorts.h"

std::atomic<TTermCollector*> TermCollector{nullptr};
TPortList PortList;

bool ChannelFilter(const TChannelFilter& port, int channel) {
  if (channel < FirstFilteredChannel || !port.FilterActive) return true;
  return channel >= port.FilterLow && channel <= port.FilterHigh;
}

void RegisterFilterKeys() {
  const auto port = [](TFLObject o) { return static_cast<TPXPort*>(o); };
  FileLoad.Add<TFLEBool>(
      "filterActive", [port](TFLObject o) { return port(o)->FilterActive; },
      [port](TFLObject o, bool v) {
        port(o)->SetFilter(v, port(o)->FilterLow, port(o)->FilterHigh);
      });
  FileLoad.Add<TFLEIntXY>(
      "filterBounds", [port](TFLObject o) { return port(o)->FilterLow; },
      [port](TFLObject o, int32_t v) {
        port(o)->SetFilter(port(o)->FilterActive, v, port(o)->FilterHigh);
      },
      [port](TFLObject o) { return port(o)->FilterHigh; },
      [port](TFLObject o, int32_t v) {
        port(o)->SetFilter(port(o)->FilterActive, port(o)->FilterLow, v);
      });
}

void CollectPortItems(std::vector<TFLSaveItem>& items) {
  for (int i = 0; i < PortList.Count(); ++i) {
    TPXPort* port = PortList.At(i);
    items.push_back({port->FileLoadSet, static_cast<TFLObject>(port)});
  }
}

// ---- TDeviceLock ----

void TDeviceLock::LockRead() {
  std::unique_lock<std::mutex> lock(Mutex);
  Changed.wait(lock, [this] { return !Busy && SendersWaiting == 0; });
  Busy = true;
}

void TDeviceLock::LockSend() {
  std::unique_lock<std::mutex> lock(Mutex);
  ++SendersWaiting;
  Changed.wait(lock, [this] { return !Busy; });
  --SendersWaiting;
  Busy = true;
}

void TDeviceLock::Unlock() {
  {
    std::lock_guard<std::mutex> lock(Mutex);
    Busy = false;
  }
  Changed.notify_all();
}

// ---- TPortThread ----

void TPortThread::Start() {
  if (!Worker.joinable()) Worker = std::thread([this] { Execute(); });
}

void TPortThread::TerminateAndWait() {
  TerminateFlag = true;
  if (Worker.joinable()) Worker.join();
}

// ---- TPXPort ----

TPXPort::TPXPort() {
  FilterLow = 50;
  FilterHigh = 999;
}

TPXPort::~TPXPort() = default;

void TPXPort::Connect() {
  // During a connection test each indicator is painted at once, without running the event
  // loop (which would run queued clicks while the list is being walked).
  if (PortList.Observer)
    PortList.Observer->ShowConnectState(this, Connected, PortList.TestRunning());
}

void TPXPort::ShowConnectState(bool connected) {
  if (PortList.Observer) PortList.Observer->ShowConnectState(this, connected, false);
}

void TPXPort::HideConnectState() {
  if (PortList.Observer) PortList.Observer->HideConnectState(this, PortList.TestRunning());
}

void TPXPort::SetFilter(bool active, int low, int high) {
  std::unique_lock<std::mutex> lock;
  if (Terminal) lock = std::unique_lock<std::mutex>(Terminal->DecoderLock);
  FilterActive = active;
  FilterLow = low;
  FilterHigh = high;
}

void TPXPort::DeliverMessage(std::string_view msg) {
  bool handled = false;
  if (Terminal) {
    std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
    handled = Terminal->Decode(msg, this).Handled;
  }
  if (!TerminalSelected) return;
  if (TTermCollector* collector = TermCollector.load())
    collector->LogMessage("'" + std::string(msg) + "'", handled);
}

void TPXPort::LogRaw(char c) {
  if (!TerminalSelected) return;
  if (TTermCollector* collector = TermCollector.load()) collector->LogChar(c);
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
    std::lock_guard<std::mutex> lock(ListLock);
    Ports.push_back(std::move(port));
  }
  if (Observer) Observer->PortAdded(raw);
  return raw;
}

int TPortList::IndexOf(const TPXPort* port) const {
  for (size_t i = 0; i < Ports.size(); ++i)
    if (Ports[i].get() == port) return static_cast<int>(i);
  return -1;
}

void TPortList::Remove(TPXPort* port) {
  const int index = IndexOf(port);
  if (index < 0) return;
  // The receive thread ends before the list changes: it may be inside SendAll.
  port->Disconnect();
  if (Observer) Observer->PortRemoved(port);
  std::unique_ptr<TPXPort> removed;
  {
    std::lock_guard<std::mutex> lock(ListLock);
    removed = std::move(Ports[static_cast<size_t>(index)]);
    Ports.erase(Ports.begin() + index);
  }
}

bool TPortList::ConnectAll() {
  bool result = true;
  for (int i = 0; i < Count(); ++i) {
    TPXPort* port = At(i);
    port->Connect();
    result = result && port->Connected;
  }
  if (!result) DisconnectAll();
  return result;
}

void TPortList::DisconnectAll() {
  for (int i = 0; i < Count(); ++i)
    At(i)->Disconnect();
}

void TPortList::StartAll() {
  for (int i = 0; i < Count(); ++i)
    At(i)->StartReceiving();
}

bool TPortList::AnyLost() const {
  for (int i = 0; i < Count(); ++i)
    if (At(i)->IsLost()) return true;
  return false;
}

bool TPortList::SendAll(int channel, const std::string& msg) {
  std::lock_guard<std::mutex> lock(ListLock);
  bool sent = false;
  for (auto& port : Ports) {
    if (!ChannelFilter(*port, channel)) continue;
    // Every admitted port gets the message; "sent" needs one that wrote all of it.
    if (port->Send(msg)) sent = true;
  }
  return sent;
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
  if (Testing || (Terminal && Terminal->Connected)) return;
  Testing = true;
  HideAllConnectStates();
  ConnectAll();
  DisconnectAll();
  Testing = false;
}

void TPortList::FreeAll() {
  while (Count() > 0)
    Remove(At(Count() - 1));
}
