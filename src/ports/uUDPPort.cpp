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

TUDPThread::TUDPThread(TUDPPort* port)
    : TPortThread(*port), Port(port), Datagrams(DatagramsPerCall, DatagramSize) {}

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
}

void BlankControlCharacters(char* data, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (static_cast<unsigned char>(data[i]) < 32) data[i] = ' ';
}

void TUDPThread::ScanDatagram(char* data, size_t size) {
  Captured(std::string_view(data, size), Capture::KindDatagram);
  BlankControlCharacters(data, size);
  Received(std::string_view(data, size));
  DropFragment();
  Port->LogRaw('\\'); // the datagram separator of the raw traffic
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

void TUDPPort::Connect() {
  if (Connected) {
    DebugTrace("UDP: Verbindung ist bereits vorhanden");
    return;
  }
  {
    std::lock_guard<std::shared_mutex> lock(SendLock);
    Thread = std::make_unique<TUDPThread>(this);
    bool ok = Thread->Socket.Bind(LocalIp, LocalPort);
    if (ok) {
      DebugTrace("UDP:Bind erfolgreich");
      const int granted = Thread->Socket.SetReceiveBuffer(ReceiveBufferSize);
      if (granted < ReceiveBufferSize)
        DebugTrace("UDP:Empfangspuffer " + std::to_string(granted >> 10) + " KiB statt " +
                   std::to_string(ReceiveBufferSize >> 10) + " KiB (Grenze net.core.rmem_max)");
      ok = Thread->Socket.SetRemote(ClientIp, ClientPort);
      if (ok) {
        Thread->Client = Thread->Socket.Remote();
        DebugTrace("UDP:Connect erfolgreich");
      } else {
        DebugTrace("UDP:Connect fehlgeschlagen;" + Thread->Socket.LastErrorText());
      }
    } else {
      DebugTrace("UDP:Bind fehlgeschlagen;" + Thread->Socket.LastErrorText());
    }
    Connected = ok;
  }
  TPXPort::Connect();
}

void TUDPPort::StartReceiving() {
  if (Thread && Connected) Thread->Start();
}

void TUDPPort::Disconnect() {
  Connected = false;
  if (!Thread) return;
  Thread->TerminateAndWait();
  std::lock_guard<std::shared_mutex> lock(SendLock);
  Thread->Socket.Close();
  Thread.reset();
}

bool TUDPPort::Send(const std::string& msg) {
  std::shared_lock<std::shared_mutex> lock(SendLock);
  if (!Connected || !Thread) return false;
  return Thread->Enqueue(msg);
}

int TUDPPort::BoundPort() const {
  std::shared_lock<std::shared_mutex> lock(SendLock);
  return Thread && Connected ? ntohs(Thread->Socket.LocalAddress().sin_port) : 0;
}

long TUDPPort::FailedReceives() const {
  std::shared_lock<std::shared_mutex> lock(SendLock);
  return Thread ? Thread->FailedReceives.load() : 0;
}

std::string TUDPPort::Description() const {
  return "UDP " + ClientIp + " /" + ClientPort;
}
