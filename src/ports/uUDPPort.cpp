// The UDP port: bind, remote address, datagram scanning and sending.
#include "ports/uUDPPort.h"

#include "core/uCaptureFormat.h"
#include "protocol/uDebugLog.h"

namespace {
/// The largest datagram, so none is ever cut.
constexpr size_t DatagramSize = 65536;
/// Datagrams taken in one system call.
constexpr unsigned DatagramsPerCall = 32;
} // namespace

// ---- record ----

namespace {
/// The properties of a UDP port as its record writes them.
const TPropertyTable& UDPPortTable() {
  static const TPropertyTable table = [] {
    using U = TUDPPort;
    TPropertyTable t;
    t.String("ip", Field(&U::LocalIp));
    t.String("port", Field(&U::LocalPort));
    t.String("clientIp", Field(&U::ClientIp));
    t.String("clientPort", Field(&U::ClientPort));
    FilterEntries(t);
    return t;
  }();
  return table;
}
} // namespace

void RegisterUDPPortSet() {
  TUDPPort::ClassSet = FileLoad.CreateSet(
      "PXUDPPORT",
      [] { return static_cast<TFLObject>(static_cast<TPXPort*>(TUDPPort::Factory())); },
      UDPPortTable());
}

// ---- TUDPThread ----

TUDPThread::TUDPThread(TUDPPort* port, TUDPSettings settings)
    : TPortThread(*port), Port(port), Settings(std::move(settings)),
      Datagrams(DatagramsPerCall, DatagramSize) {}

int TUDPThread::OpenDevice() {
  if (!Socket.Bind(Settings.LocalIp, Settings.LocalPort)) {
    DebugTrace("UDP:Bind fehlgeschlagen;" + Socket.LastErrorText());
    return Socket.LastError();
  }
  DebugTrace("UDP:Bind erfolgreich");
  LocalPort = ntohs(Socket.LocalAddress().sin_port);
  const int granted = Socket.SetReceiveBuffer(TUDPPort::ReceiveBufferSize);
  if (granted < TUDPPort::ReceiveBufferSize)
    DebugTrace("UDP:Empfangspuffer " + std::to_string(granted >> 10) + " KiB statt " +
               std::to_string(TUDPPort::ReceiveBufferSize >> 10) +
               " KiB (Grenze net.core.rmem_max)");
  if (!Socket.SetRemote(Settings.ClientIp, Settings.ClientPort)) {
    DebugTrace("UDP:Connect fehlgeschlagen;" + Socket.LastErrorText());
    return Socket.LastError();
  }
  Client = Socket.Remote();
  DebugTrace("UDP:Connect erfolgreich");
  return 0;
}

void TUDPThread::ReadAvailable() {
  if (Socket.ReceiveMany(Datagrams) < 0) {
    // The first failure of a run is traced; the socket is tried again after a pause, so a
    // lasting error does not spin.
    if (FailingReceives++ == 0) DebugTrace("UDP:Fehler beim Empfangen; " + Socket.LastErrorText());
    ++FailedReceives;
    PauseAfterError();
    return;
  }
  if (FailingReceives > 0) {
    DebugTrace("UDP:Empfang wieder möglich nach " + std::to_string(FailingReceives) + " Fehlern");
    FailingReceives = 0;
  }
  for (unsigned i = 0; i < Datagrams.Count; ++i) {
    // Only the configured device is listened to; its source port may vary.
    if (Datagrams.From(i).sin_addr.s_addr != Client.sin_addr.s_addr) continue;
    ScanDatagram(Datagrams.Data(i), Datagrams.Length(i));
  }
  // The system's count of datagrams it dropped for want of room, as of the last one taken.
  if (Datagrams.Count > 0 && Datagrams.HasDropCount())
    Health().Dropped.store(Datagrams.DropCount(), std::memory_order_relaxed);
}

void TUDPThread::ScanDatagram(char* data, size_t size) {
  Captured(std::string_view(data, size), Capture::KindDatagram);
  ReceivedDatagramPart(data, size);
  DatagramEnded();
}

bool TUDPThread::WriteQueued() {
  std::string_view messages[TUdpSocket::MaxBatch];
  for (;;) {
    TSendQueue::TBatch& batch = Queue.Pending();
    if (batch.Empty()) return false;
    size_t count = 0, start = batch.Done;
    for (size_t m = batch.Next; m < batch.Ends.size() && count < TUdpSocket::MaxBatch; ++m) {
      messages[count++] = std::string_view(batch.Bytes).substr(start, batch.Ends[m] - start);
      start = batch.Ends[m];
    }
    const long sent = Socket.SendMany(messages, count);
    if (sent == 0) return true;
    if (sent > 0) {
      FailedSends = 0;
      Queue.Written(batch.Ends[batch.Next + static_cast<size_t>(sent) - 1] - batch.Done);
      continue;
    }
    // This message is given up; a lasting failure is traced once, not for every message.
    if (FailedSends++ == 0) DebugTrace("UDP.Connect:Fehler beim Senden; " + Socket.LastErrorText());
    Queue.Written(messages[0].size());
  }
}

// ---- TUDPPort ----

TUDPPort::TUDPPort() {
  FileLoadSet = ClassSet;
}

TUDPPort::~TUDPPort() {
  Disconnect();
}

TUDPPort* TUDPPort::Factory() {
  return static_cast<TUDPPort*>(PortList.Adopt(std::make_unique<TUDPPort>()));
}

std::unique_ptr<TPortThread> TUDPPort::CreateThread() {
  return std::make_unique<TUDPThread>(this, TUDPSettings{LocalIp, LocalPort, ClientIp, ClientPort});
}

int TUDPPort::BoundPort() const {
  std::shared_lock<std::shared_mutex> lock(SendLock);
  const TUDPThread* thread = ThreadAs<TUDPThread>();
  return thread && Connected ? thread->LocalPort.load() : 0;
}

long TUDPPort::FailedReceives() const {
  std::shared_lock<std::shared_mutex> lock(SendLock);
  const TUDPThread* thread = ThreadAs<TUDPThread>();
  return thread ? thread->FailedReceives.load() : 0;
}

std::string TUDPPort::Description() const {
  return "UDP " + ClientIp + " /" + ClientPort;
}
