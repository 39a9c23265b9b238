// A small client of an MQTT broker on libmosquitto: connects, logs in, subscribes one topic,
// publishes on another, and tells a handler about messages, finished publishes and a lost
// connection. Once released it runs on libmosquitto's own network thread.
#pragma once

#include "ports/uSecretSource.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct mosquitto;
struct mosquitto_message;
struct mqtt5__property;

/// What a connection needs, copied from the port when a connect begins.
struct TMqttSettings {
  std::string Host;
  int Port = 1883;
  std::string ClientId; ///< empty: one of our own for this connection (AutomaticClientId)
  std::string SubscribeTopic;
  std::string PublishTopic;
  int Qos = 1;
  int KeepAlive = 30; ///< seconds
  std::string User;   ///< empty: no login
  TSecretFrom PasswordFrom = sfNone;
  std::string PasswordSource; ///< read by Open just before the connect, never kept
  bool Tls = false;
  std::string CaFile; ///< the certificate authority the broker's certificate must come from
};

/// Where the client reports. The calls come from libmosquitto's network thread (after Release),
/// one at a time.
class TMqttHandler {
public:
  virtual ~TMqttHandler() = default;
  /// One message on the subscribed topic, whole.
  virtual void MqttMessage(std::string_view payload) = 0;
  /// One publish has gone: written to the broker (QoS 0) or acknowledged by it (QoS 1).
  virtual void MqttPublished() = 0;
  /// The connection broke (error: errno or a code of uSystemError.h). No reconnect follows.
  virtual void MqttLost(int error) = 0;
};

class TMqttClient {
public:
  explicit TMqttClient(TMqttHandler& handler);
  ~TMqttClient();
  TMqttClient(const TMqttClient&) = delete;
  TMqttClient& operator=(const TMqttClient&) = delete;

  /// Connects to the broker, logs in and subscribes, waiting for each answer on the calling
  /// thread, at most timeoutMs in all and less when cancelled() turns true. 0, or why not
  /// (errno or a code of uSystemError.h), also when the password cannot be read. The password
  /// goes to libmosquitto only and is wiped from memory here.
  int Open(const TMqttSettings& settings, int timeoutMs, const std::function<bool()>& cancelled);
  /// After a successful Open: hands the messages that came with the subscription to the
  /// handler and starts libmosquitto's network thread, which delivers everything after them.
  /// 0, or why the thread could not start.
  int Release();
  /// Any thread, after Open: queues payload for the publish topic without waiting for the
  /// network. 0, or why not (errBrokerGone when the connection is down).
  int Publish(std::string_view payload);
  /// Disconnects and ends the network thread; the handler hears nothing afterwards.
  void Close();

  /// The client id used by the last Open.
  const std::string& ClientId() const { return UsedClientId; }
  /// How many QoS 1 publishes the broker takes unacknowledged, as it said when the last Open
  /// connected. A publisher keeps at most this many outstanding: libmosquitto holds further
  /// ones in a queue of its own, and publishes from another thread while its network thread
  /// sends from that queue can lose messages there (seen with libmosquitto 2.0.11).
  int PeerReceiveMaximum() const { return PeerReceiveMax; }
  /// A client id of our own: "pexaro-", the host's name, "-" and six random hexadecimal digits;
  /// unique, so stations that load the same project never push each other off the broker.
  static std::string AutomaticClientId();

  /// Messages that arrive during Open after the subscription's answer wait for Release; more than
  /// this are dropped (libmosquitto reads only a few packets per step, so there are never many).
  static constexpr size_t MaxHeld = 64;
  /// QoS 1 messages the broker may send before we acknowledge them: one second at 10 000
  /// messages per second. They wait in the connection's socket buffers, not in this program.
  static constexpr int ReceiveMaximum = 10000;

private:
  static void OnConnect(mosquitto*, void* self, int reason, int flags, const mqtt5__property*);
  static void OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted,
                          const mqtt5__property*);
  static void OnMessage(mosquitto*, void* self, const mosquitto_message* message,
                        const mqtt5__property*);
  static void OnPublish(mosquitto*, void* self, int mid, int reason, const mqtt5__property*);
  static void OnDisconnect(mosquitto*, void* self, int reason, const mqtt5__property*);

  /// Runs libmosquitto's loop on this thread until done() or an error, the deadline or a
  /// cancel; 0 or why not.
  int Step(const std::function<bool()>& done, long long deadlineMs,
           const std::function<bool()>& cancelled);
  int Connect(const TMqttSettings& settings, std::string& password, long long deadlineMs,
              const std::function<bool()>& cancelled);

  TMqttHandler& Handler;
  mosquitto* Mosq = nullptr;
  std::string UsedClientId;
  std::string PublishTopic;
  int Qos = 0;
  bool Threaded = false; ///< the network thread runs

  // Filled by the callbacks while Open steps the loop on its own thread.
  int ConnackReason = -1;
  int PeerReceiveMax = 65535; ///< MQTT's value when the broker names none
  int SubackReason = -1;
  std::vector<std::string> Held;
  size_t HeldDropped = 0;

  std::atomic<bool> Released{false};
  std::atomic<bool> Closing{false};
};
