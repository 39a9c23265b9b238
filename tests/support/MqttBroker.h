// A real mosquitto broker for a test: started on 127.0.0.1 and a free port from a configuration
// the test generates in a directory of its own, and stopped with the object; and a plain
// libmosquitto client that plays a device or a further station.
#pragma once

#include "TestSupport.h"

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct mosquitto;
class TMqttPort;

/// The topics of the MQTT tests: the device publishes its values on the first, the stations
/// send their commands on the second.
constexpr const char* ValuesTopic = "anlage/werte";
constexpr const char* CommandsTopic = "anlage/befehle";

/// A new port of PortList (not connected) on the broker at 127.0.0.1:brokerPort with the tests'
/// topics.
TMqttPort* MakeTestMqttPort(int brokerPort);

/// Runs program with args (no shell) and waits for it; true when it exited with 0.
bool RunProgram(const std::vector<std::string>& args, int timeoutMs = 30000);

class TMqttBroker {
public:
  struct TOptions {
    /// Clients without a login are let in; otherwise only the users below.
    bool Anonymous = true;
    std::vector<std::pair<std::string, std::string>> Users; ///< name, password
    /// A TLS listener with a certificate for 127.0.0.1 and localhost, signed by a CA the test
    /// makes with openssl (CaFile).
    bool Tls = false;
    /// Further lines of the configuration.
    std::string Extra;
  };
  TMqttBroker() : TMqttBroker(TOptions{}) {}
  explicit TMqttBroker(const TOptions& options);
  ~TMqttBroker();
  TMqttBroker(const TMqttBroker&) = delete;
  TMqttBroker& operator=(const TMqttBroker&) = delete;

  /// Started and accepting connections.
  bool Running() const { return Accepting; }
  int Port() const { return ListenPort; }
  pid_t ProcessId() const { return Pid; }
  /// Ends the broker (SIGTERM) and waits for it; its clients' connections close.
  void Stop();
  /// Starts it again on the same port and waits until it accepts.
  bool Restart();
  /// The CA certificate of a TLS broker.
  std::string CaFile() const { return Dir.File("ca.crt"); }
  /// What the broker wrote to its log, for failure messages.
  std::string Log() const { return FileText(Dir.File("broker.log")); }
  /// Why the broker could not be started; empty when it runs.
  std::string Problem;

  /// The broker program; empty when it is not installed.
  static std::string Program();
  /// openssl is installed (for the TLS broker).
  static bool HaveOpenssl();
  /// A free TCP port on 127.0.0.1 (bound once and released).
  static int FreeTcpPort();
  /// Makes a CA (prefix.crt, prefix.key) in dir; with server, also a certificate for 127.0.0.1
  /// and localhost signed by it (server.crt, server.key).
  static bool MakeCertificates(const TTempDir& dir, const std::string& prefix, bool server);

private:
  bool Start();
  TTempDir Dir;
  int ListenPort = 0;
  pid_t Pid = -1;
  bool Accepting = false;
};

/// A device or station on the broker: publishes, and collects what arrives on its subscription.
/// Its calls come back on libmosquitto's thread; the collected messages are guarded.
class TMqttPeer {
public:
  /// Connects to host:port (over TLS when caFile is given) and, when subscribe is not empty,
  /// subscribes it (QoS 1); waits for both.
  TMqttPeer(int port, const std::string& subscribe, const std::string& user = {},
            const std::string& password = {}, const std::string& caFile = {},
            const std::string& host = "127.0.0.1");
  ~TMqttPeer();
  TMqttPeer(const TMqttPeer&) = delete;
  TMqttPeer& operator=(const TMqttPeer&) = delete;

  bool Ready() const { return Subscribed; }
  /// Publishes payload on topic with qos (retained: the broker keeps it for later subscribers);
  /// true when libmosquitto took it.
  bool Publish(const std::string& topic, const std::string& payload, int qos = 1,
               bool retain = false);
  /// Publishes until every one has been written (QoS 0) or acknowledged (QoS 1).
  bool WaitPublished(int timeoutMs = 5000);
  /// The payloads received so far, in order.
  std::vector<std::string> Received();
  /// How many of the received payloads equal payload.
  int Count(const std::string& payload);

private:
  mosquitto* Mosq = nullptr;
  std::atomic<bool> Connected{false};
  std::atomic<bool> Subscribed{false};
  std::atomic<long> Sent{0};
  std::atomic<long> Done{0};
  std::mutex Lock;
  std::vector<std::string> Messages;
};
