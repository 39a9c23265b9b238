// The MQTT port: its record, connect and disconnect, and the thread that publishes what is sent
// and cuts what arrives.
#include "ports/uMqttPort.h"

#include "core/uCaptureFormat.h"
#include "core/uSystemError.h"
#include "protocol/uDebugLog.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

// ---- record ----

namespace {
/// The properties of an MQTT port as its record writes them: where the password is, never
/// the password.
const TPropertyTable& MqttPortTable() {
  static const TPropertyTable table = [] {
    using M = TMqttPort;
    TPropertyTable t;
    t.String("host", Field(&M::BrokerHost));
    t.Integer("port", Prop(&M::BrokerPort, &M::SetBrokerPort));
    t.String("clientId", Field(&M::ClientId));
    t.String("subscribe", Field(&M::SubscribeTopic));
    t.String("publish", Field(&M::PublishTopic));
    t.Integer("qos", Prop(&M::Qos, &M::SetQos));
    t.Integer("keepAlive", Prop(&M::KeepAlive, &M::SetKeepAlive));
    t.String("user", Field(&M::UserName));
    t.Enum("passwordFrom", {"none", "env", "file"},
           {[](TFLObject o) { return static_cast<int32_t>(ObjectAs<M>(o)->PasswordFrom); },
            [](TFLObject o, int32_t v) { ObjectAs<M>(o)->SetPasswordFrom(v); }});
    t.String("passwordSource", Field(&M::PasswordSource));
    t.Bool("tls", Field(&M::UseTls));
    t.String("caFile", Field(&M::CaFile));
    FilterEntries(t);
    return t;
  }();
  return table;
}
} // namespace

void RegisterMqttPortSet() {
  TMqttPort::ClassSet = FileLoad.CreateSet(
      "PXMQTTPORT",
      [] { return static_cast<TFLObject>(static_cast<TPXPort*>(TMqttPort::Factory())); },
      MqttPortTable());
}

// ---- TMqttThread ----

TMqttThread::TMqttThread(TMqttPort* port, TMqttSettings settings)
    : TPortThread(*port), Settings(std::move(settings)), Client(*this),
      RoomFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (RoomFd < 0) RoomError = errno;
}

TMqttThread::~TMqttThread() {
  TerminateAndWait();
  // Closed by the thread already, unless it never ran; libmosquitto's thread calls into this
  // object, so it ends before the members go.
  Client.Close();
  if (RoomFd >= 0) close(RoomFd);
}

int TMqttThread::OpenDevice() {
  if (RoomError != 0) return RoomError;
  const int error =
      Client.Open(Settings, TMqttPort::ConnectTimeoutMs, [this] { return Terminated(); });
  if (error != 0) return error;
  if (Settings.Qos > 0) Window = std::min(MaxOutstanding, Client.PeerReceiveMaximum());
  DebugTrace("MQTT: verbunden als " + Client.ClientId());
  return 0;
}

void TMqttThread::ReleaseOnce() {
  if (Released || Terminated()) return;
  Released = true;
  // What came with the subscription is decoded now, on this thread, before libmosquitto's
  // thread delivers the rest.
  if (const int error = Client.Release()) MqttLost(error);
}

void TMqttThread::ReadAvailable() {
  uint64_t count = 0;
  // Resets the signal; the next write turn sees how much room there is.
  if (read(RoomFd, &count, sizeof count) < 0) count = 0;
}

bool TMqttThread::WriteQueued() {
  ReleaseOnce();
  for (;;) {
    TSendQueue::TBatch& batch = Queue.Pending();
    if (batch.Empty()) return false;
    // Room comes free with the broker's acknowledgements; RoomFd wakes the thread then.
    if (Outstanding.load() >= Window) return false;
    const size_t end = batch.Ends[batch.Next];
    const std::string_view msg(batch.Bytes.data() + batch.Done, end - batch.Done);
    ++Outstanding;
    const int error = Client.Publish(msg);
    if (error == 0) {
      FailedPublishes = 0;
    } else {
      --Outstanding;
      // This message is given up; a lasting failure is traced once, not for every message.
      if (FailedPublishes++ == 0)
        DebugTrace("MQTT: Senden fehlgeschlagen; " + SystemErrorText(error));
    }
    Queue.Written(msg.size());
  }
}

void TMqttThread::MqttMessage(std::string_view payload) {
  // The same rules as a datagram: control characters become blanks and a message never
  // continues in the next MQTT message. Cut in pieces, so nothing here grows with a message.
  Captured(payload, Capture::KindDatagram);
  // An empty message has no bytes (and its payload pointer may be null).
  for (size_t at = 0; at < payload.size();) {
    const size_t n = std::min(sizeof Piece, payload.size() - at);
    std::memcpy(Piece, payload.data() + at, n);
    ReceivedDatagramPart(Piece, n);
    at += n;
  }
  DatagramEnded();
}

void TMqttThread::MqttPublished() {
  if (Outstanding.fetch_sub(1) == Window) {
    const uint64_t one = 1;
    // Fails only when the counter is full, and then the thread is awake anyway.
    if (write(RoomFd, &one, sizeof one) < 0) return;
  }
}

void TMqttThread::MqttLost(int error) {
  // Lost like an unplugged device: the link closes, and reconnects when the project asks for it.
  MarkLost(error);
}

// ---- TMqttPort ----

TMqttPort::TMqttPort() {
  FileLoadSet = ClassSet;
}

TMqttPort::~TMqttPort() {
  Disconnect();
}

TMqttPort* TMqttPort::Factory() {
  return static_cast<TMqttPort*>(PortList.Adopt(std::make_unique<TMqttPort>()));
}

TMqttSettings TMqttPort::Settings() const {
  TMqttSettings s;
  s.Host = BrokerHost;
  s.Port = BrokerPort;
  s.ClientId = ClientId;
  s.SubscribeTopic = SubscribeTopic;
  s.PublishTopic = PublishTopic;
  s.Qos = Qos;
  s.KeepAlive = KeepAlive;
  s.User = UserName;
  s.PasswordFrom = UserName.empty() ? sfNone : PasswordFrom;
  s.PasswordSource = PasswordSource;
  s.Tls = UseTls;
  s.CaFile = CaFile;
  return s;
}

std::unique_ptr<TPortThread> TMqttPort::CreateThread() {
  return std::make_unique<TMqttThread>(this, Settings());
}

std::string TMqttPort::Description() const {
  return "MQTT " + BrokerHost + " /" + std::to_string(BrokerPort) + " " + SubscribeTopic;
}

std::string TMqttPort::ConnectedClientId() const {
  std::shared_lock<std::shared_mutex> lock(SendLock);
  const TMqttThread* thread = ThreadAs<TMqttThread>();
  return thread && Connected ? thread->ClientId() : std::string();
}

void TMqttPort::SetBrokerPort(int port) {
  if (port >= 1 && port <= 65535) BrokerPort = port;
}

void TMqttPort::SetQos(int qos) {
  if (qos == 0 || qos == 1) Qos = qos;
}

void TMqttPort::SetKeepAlive(int seconds) {
  KeepAlive = std::clamp(seconds, MinKeepAlive, MaxKeepAlive);
}

void TMqttPort::SetPasswordFrom(int from) {
  if (from >= sfNone && from <= sfFile) PasswordFrom = static_cast<TSecretFrom>(from);
}
