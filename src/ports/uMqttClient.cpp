// The MQTT client on libmosquitto: connect, login, subscription, publishing, loss.
#include "ports/uMqttClient.h"

#include "core/uSystemError.h"
#include "ports/uSecretSource.h"
#include "ports/uUdpSocket.h"
#include "protocol/uDebugLog.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <netdb.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>

namespace {

/// One step of the loop while Open waits for an answer.
constexpr int StepMs = 20;

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

/// libmosquitto needs its one-time set-up before the first client, once per process.
void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

/// Why a libmosquitto call failed, as errno or a code of uSystemError.h; errnoAfter is errno
/// right after the call.
int ReasonOf(int rc, int errnoAfter) {
  switch (rc) {
  case MOSQ_ERR_SUCCESS:
    return 0;
  case MOSQ_ERR_ERRNO:
    return errnoAfter != 0 ? errnoAfter : errBrokerGone;
  case MOSQ_ERR_EAI:
    // libmosquitto leaves getaddrinfo's code (negative) in errno.
    return ResolveError(errnoAfter < 0 ? errnoAfter : EAI_NONAME);
  case MOSQ_ERR_LOOKUP:
    return ResolveError(EAI_NONAME);
  case MOSQ_ERR_TLS:
  case MOSQ_ERR_TLS_HANDSHAKE:
  case MOSQ_ERR_OCSP:
    return errBrokerTls;
  case MOSQ_ERR_PROTOCOL:
  case MOSQ_ERR_MALFORMED_PACKET:
  case MOSQ_ERR_MALFORMED_UTF8:
  case MOSQ_ERR_DUPLICATE_PROPERTY:
    return errBrokerProtocol;
  case MOSQ_ERR_CONN_REFUSED:
    return errBrokerRefused;
  case MOSQ_ERR_AUTH:
    return errBrokerLogin;
  case MOSQ_ERR_KEEPALIVE:
    return errBrokerSilent;
  case MOSQ_ERR_NOMEM:
    return ENOMEM;
  default:
    return errBrokerGone;
  }
}

/// The reason of a refused connection: a bad login, or anything else the broker says.
int ConnackError(int reason) {
  switch (reason) {
  case 0:
    return 0;
  // MQTT 3.1.1's codes 4 and 5 and MQTT 5's bad user name or password, not authorized, bad
  // authentication method.
  case 4:
  case 5:
  case MQTT_RC_BAD_USERNAME_OR_PASSWORD:
  case MQTT_RC_NOT_AUTHORIZED:
  case MQTT_RC_BAD_AUTHENTICATION_METHOD:
    return errBrokerLogin;
  default:
    return errBrokerRefused;
  }
}

} // namespace

TMqttClient::TMqttClient(TMqttHandler& handler) : Handler(handler) {}

TMqttClient::~TMqttClient() {
  Close();
}

std::string TMqttClient::AutomaticClientId() {
  char host[64] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  // Only letters, digits and "-", and not too long: every broker takes such an id.
  std::string id = "pexaro-";
  for (const char* c = host; *c && id.size() < 27; ++c)
    if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
        *c == '-')
      id += *c;
  std::random_device random;
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "-%06x", static_cast<unsigned>(random() & 0xFFFFFF));
  return id + suffix;
}

int TMqttClient::Open(const TMqttSettings& settings, int timeoutMs,
                      const std::function<bool()>& cancelled) {
  Close();
  std::string password;
  int error = ReadSecret(settings.PasswordFrom, settings.PasswordSource, password);
  if (error == 0) error = Connect(settings, password, NowMs() + timeoutMs, cancelled);
  WipeSecret(password);
  if (error != 0) Close();
  return error;
}

int TMqttClient::Connect(const TMqttSettings& s, std::string& password, long long deadlineMs,
                         const std::function<bool()>& cancelled) {
  InitLibrary();
  if (s.Host.empty() || ReservedInvalidName(s.Host)) return ResolveError(EAI_NONAME);
  if (s.SubscribeTopic.empty() ||
      mosquitto_sub_topic_check2(s.SubscribeTopic.data(), s.SubscribeTopic.size()) != 0 ||
      s.PublishTopic.empty() ||
      mosquitto_pub_topic_check2(s.PublishTopic.data(), s.PublishTopic.size()) != 0)
    return errBadTopic;
  if (s.Tls && access(s.CaFile.c_str(), R_OK) != 0) return errno;

  UsedClientId = s.ClientId.empty() ? AutomaticClientId() : s.ClientId;
  PublishTopic = s.PublishTopic;
  Qos = s.Qos;
  ConnackReason = SubackReason = -1;
  PeerReceiveMax = 65535;
  Held.clear();
  HeldDropped = 0;
  Released = false;
  Closing = false;
  // A clean session: what the broker kept for an earlier connection of this id is not wanted.
  Mosq = mosquitto_new(UsedClientId.c_str(), true, this);
  if (!Mosq) return errno != 0 ? errno : ENOMEM;
  // MQTT 5 for "no local": a station never hears its own publishes, even when its topics
  // overlap, so a relay cannot feed itself through the broker.
  mosquitto_int_option(Mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
  mosquitto_int_option(Mosq, MOSQ_OPT_TCP_NODELAY, 1);
  // How many QoS 1 messages the broker may have on the way to us unacknowledged. libmosquitto
  // asks for 20; the broker queues the rest for us and drops what exceeds its queue (1000 by
  // default), which a station stalled for a moment would reach at a few thousand messages per
  // second. libmosquitto acknowledges each as it reads it.
  mosquitto_int_option(Mosq, MOSQ_OPT_RECEIVE_MAXIMUM, ReceiveMaximum);
  mosquitto_connect_v5_callback_set(Mosq, OnConnect);
  mosquitto_subscribe_v5_callback_set(Mosq, OnSubscribe);
  mosquitto_message_v5_callback_set(Mosq, OnMessage);
  mosquitto_publish_v5_callback_set(Mosq, OnPublish);
  mosquitto_disconnect_v5_callback_set(Mosq, OnDisconnect);
  if (!s.User.empty() &&
      mosquitto_username_pw_set(Mosq, s.User.c_str(),
                                password.empty() ? nullptr : password.c_str()) != 0)
    return ENOMEM;
  if (s.Tls) {
    // The broker's certificate must come from the CA and name the host (libmosquitto checks
    // both unless told to be insecure, which it never is here).
    const int rc = mosquitto_tls_set(Mosq, s.CaFile.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) return rc == MOSQ_ERR_INVAL ? errBrokerTls : ReasonOf(rc, errno);
  }

  errno = 0;
  int rc = mosquitto_connect_async(Mosq, s.Host.c_str(), s.Port, s.KeepAlive);
  if (rc != MOSQ_ERR_SUCCESS) return ReasonOf(rc, errno);
  int error = Step([this] { return ConnackReason >= 0; }, deadlineMs, cancelled);
  if (ConnackReason > 0) return ConnackError(ConnackReason);
  if (error != 0) return error;

  rc = mosquitto_subscribe_v5(Mosq, nullptr, s.SubscribeTopic.c_str(), s.Qos, MQTT_SUB_OPT_NO_LOCAL,
                              nullptr);
  if (rc != MOSQ_ERR_SUCCESS) return rc == MOSQ_ERR_INVAL ? errBadTopic : ReasonOf(rc, errno);
  error = Step([this] { return SubackReason >= 0; }, deadlineMs, cancelled);
  if (error != 0) return error;
  return SubackReason >= 0x80 ? errBrokerSubscribe : 0;
}

int TMqttClient::Step(const std::function<bool()>& done, long long deadlineMs,
                      const std::function<bool()>& cancelled) {
  while (!done()) {
    if (cancelled && cancelled()) return ECANCELED;
    if (NowMs() >= deadlineMs) return ETIMEDOUT;
    errno = 0;
    const int rc = mosquitto_loop(Mosq, StepMs, 1);
    // A refusal closes the connection right after its answer: the answer counts, not the close.
    if (rc != MOSQ_ERR_SUCCESS && !done()) return ReasonOf(rc, errno);
  }
  return 0;
}

int TMqttClient::Release() {
  if (!Mosq || Released) return 0;
  if (HeldDropped > 0)
    DebugTrace("MQTT: " + std::to_string(HeldDropped) + " Nachrichten beim Abonnieren verworfen");
  for (const std::string& payload : Held)
    Handler.MqttMessage(payload);
  Held.clear();
  Released = true;
  const int rc = mosquitto_loop_start(Mosq);
  if (rc != MOSQ_ERR_SUCCESS) return ReasonOf(rc, errno);
  Threaded = true;
  return 0;
}

int TMqttClient::Publish(std::string_view payload) {
  if (!Mosq) return errBrokerGone;
  errno = 0;
  const int rc = mosquitto_publish(Mosq, nullptr, PublishTopic.c_str(),
                                   static_cast<int>(payload.size()), payload.data(), Qos, false);
  if (rc == MOSQ_ERR_NO_CONN) return errBrokerGone;
  return ReasonOf(rc, errno);
}

void TMqttClient::Close() {
  if (!Mosq) return;
  Closing = true;
  mosquitto_disconnect(Mosq);
  // The network thread ends after the DISCONNECT has gone out; it is woken for it at once.
  if (Threaded) mosquitto_loop_stop(Mosq, false);
  Threaded = false;
  mosquitto_destroy(Mosq);
  Mosq = nullptr;
  Held.clear();
}

// ---- callbacks (the thread that runs the loop) ----

void TMqttClient::OnConnect(mosquitto*, void* self, int reason, int,
                            const mqtt5__property* properties) {
  auto* client = static_cast<TMqttClient*>(self);
  uint16_t receiveMaximum = 0;
  client->PeerReceiveMax = mosquitto_property_read_int16(properties, MQTT_PROP_RECEIVE_MAXIMUM,
                                                         &receiveMaximum, false) &&
                                   receiveMaximum > 0
                               ? receiveMaximum
                               : 65535;
  client->ConnackReason = reason;
}

void TMqttClient::OnSubscribe(mosquitto*, void* self, int, int count, const int* granted,
                              const mqtt5__property*) {
  // One topic was asked for; its granted QoS, or a failure code of 0x80 and above.
  static_cast<TMqttClient*>(self)->SubackReason = count > 0 ? granted[0] : 0x80;
}

void TMqttClient::OnMessage(mosquitto*, void* self, const mosquitto_message* message,
                            const mqtt5__property*) {
  auto* client = static_cast<TMqttClient*>(self);
  const std::string_view payload(static_cast<const char*>(message->payload),
                                 message->payloadlen > 0 ? static_cast<size_t>(message->payloadlen)
                                                         : 0);
  if (client->Released) {
    client->Handler.MqttMessage(payload);
    return;
  }
  if (client->Held.size() < MaxHeld)
    client->Held.emplace_back(payload);
  else
    ++client->HeldDropped;
}

void TMqttClient::OnPublish(mosquitto*, void* self, int, int, const mqtt5__property*) {
  static_cast<TMqttClient*>(self)->Handler.MqttPublished();
}

void TMqttClient::OnDisconnect(mosquitto* mosq, void* self, int reason, const mqtt5__property*) {
  auto* client = static_cast<TMqttClient*>(self);
  if (reason == 0 || client->Closing || !client->Released) return;
  // The link's own reconnection decides what happens next: libmosquitto is told to stop (its
  // loop would reconnect on its own), and its thread ends.
  mosquitto_disconnect(mosq);
  client->Handler.MqttLost(ReasonOf(reason, errno));
}
