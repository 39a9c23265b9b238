// The UDP port: bind, remote address, datagram scanning and sending.
#include "ports/uUDPPort.h"

#include "protocol/uDebugLog.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
constexpr int ReceiveTimeOutMs = 10;
/// After a failed receive the thread waits this long before the next one, as the serial
/// thread does after a device error, so a lasting error does not spin.
constexpr int ErrorPauseMs = 10;
constexpr size_t DatagramSize = 65536;
} // namespace

// ---- record ----

void RegisterUDPPortSet() {
  TUDPPort::ClassSet = FileLoad.CreateSet("PXUDPPORT", [] {
    return static_cast<TFLObject>(static_cast<TPXPort*>(TUDPPort::Factory()));
  });
  const auto udp = [](TFLObject o) { return static_cast<TUDPPort*>(static_cast<TPXPort*>(o)); };
  const std::pair<const char*, std::string TUDPPort::*> texts[] = {
      {"ip", &TUDPPort::LocalIp},
      {"port", &TUDPPort::LocalPort},
      {"clientIp", &TUDPPort::ClientIp},
      {"clientPort", &TUDPPort::ClientPort}};
  for (const auto& [key, field] : texts)
    FileLoad.Add<TFLEString>(
        key, [udp, field = field](TFLObject o) { return udp(o)->*field; },
        [udp, field = field](TFLObject o, std::string v) { udp(o)->*field = v; });
  RegisterFilterKeys();
}

// ---- TUDPThread ----

void TUDPThread::Execute() {
  std::vector<char> buffer(DatagramSize);
  long failing = 0; // failed receives in a row
  while (!Terminated()) {
    sockaddr_in from{};
    DeviceLock.LockRead();
    const long n = Socket.Receive(buffer.data(), buffer.size(), ReceiveTimeOutMs, from);
    const std::string error = n < 0 ? Socket.LastErrorText() : std::string();
    DeviceLock.Unlock();
    if (n < 0) {
      // The first failure of a run is traced; the socket is tried again after a pause.
      if (failing++ == 0) DebugTrace("UDP:Fehler beim Empfangen; " + error);
      ++FailedReceives;
      std::this_thread::sleep_for(std::chrono::milliseconds(ErrorPauseMs));
      continue;
    }
    if (failing > 0) {
      DebugTrace("UDP:Empfang wieder möglich nach " + std::to_string(failing) + " Fehlern");
      failing = 0;
    }
    if (n == 0) continue;
    // Only the configured device is listened to; its source port may vary.
    if (from.sin_addr.s_addr != Client.sin_addr.s_addr) continue;
    ScanDatagram(buffer.data(), static_cast<size_t>(n));
  }
}

void TUDPThread::ScanDatagram(char* data, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (static_cast<unsigned char>(data[i]) < 32) data[i] = ' ';
  const bool logging = Port->TerminalSelected;
  const std::string_view datagram(data, size);
  if (logging)
    for (char c : datagram)
      Port->LogRaw(c);

  size_t pos = 0;
  while (pos < size) {
    const size_t start = datagram.find('#', pos);
    if (start == std::string_view::npos) break;
    const size_t end = datagram.find(';', start);
    // A message never continues in the next datagram.
    if (end == std::string_view::npos) break;
    const size_t length = std::min(end - start + 1, static_cast<size_t>(MaxMessageLength));
    Port->DeliverMessage(datagram.substr(start, length));
    pos = end + 1;
  }
  if (logging) Port->LogRaw('\\');
}

bool TUDPThread::Send(const std::string& msg) {
  if (Terminated()) return false;
  DeviceLock.LockSend();
  const bool sent = Socket.Send(msg);
  const std::string error = sent ? std::string() : Socket.LastErrorText();
  DeviceLock.Unlock();
  if (!sent) DebugTrace("UDP.Connect:Fehler beim Senden; " + error);
  return sent;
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
    std::lock_guard<std::mutex> lock(SendLock);
    Thread = std::make_unique<TUDPThread>(this);
    bool ok = Thread->Socket.Bind(LocalIp, LocalPort);
    if (ok) {
      DebugTrace("UDP:Bind erfolgreich");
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
  std::lock_guard<std::mutex> lock(SendLock);
  Thread->Socket.Close();
  Thread.reset();
}

bool TUDPPort::Send(const std::string& msg) {
  std::lock_guard<std::mutex> lock(SendLock);
  if (!Connected || !Thread) return false;
  return Thread->Send(msg);
}

int TUDPPort::BoundPort() const {
  std::lock_guard<std::mutex> lock(SendLock);
  return Thread && Connected ? ntohs(Thread->Socket.LocalAddress().sin_port) : 0;
}

long TUDPPort::FailedReceives() const {
  std::lock_guard<std::mutex> lock(SendLock);
  return Thread ? Thread->FailedReceives.load() : 0;
}

std::string TUDPPort::Description() const {
  return "UDP " + ClientIp + " /" + ClientPort;
}
