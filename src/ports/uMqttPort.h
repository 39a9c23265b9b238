// The MQTT port: devices and other stations meet at a broker; every MQTT message on the
// subscribed topic is cut into channel messages like a datagram, and every sent message is
// published as one MQTT message.
#pragma once

#include "ports/uMqttClient.h"
#include "ports/uPorts.h"
#include "ports/uSecretSource.h"

class TMqttPort;

/// The port's thread connects, logs in and subscribes when it opens, and writes the outgoing
/// queue to the broker; libmosquitto's network thread receives, and the messages it delivers are
/// cut and decoded there. That thread is the only one that counts what arrived (the health
/// counters keep one writer each).
class TMqttThread : public TPortThread, private TMqttHandler {
public:
  TMqttThread(TMqttPort* port, TMqttSettings settings);
  ~TMqttThread() override;

  /// The client id of the connection; set once the open has finished.
  const std::string& ClientId() const { return Client.ClientId(); }

  /// Publishes that have not gone (QoS 0) or not been acknowledged (QoS 1) yet; more are not
  /// handed to libmosquitto, so a broker that stops reading fills the port's bounded queue
  /// instead. Fewer when the broker takes fewer unacknowledged (Window).
  static constexpr int MaxOutstanding = 256;

protected:
  /// Connects, logs in and subscribes (the password is read here and never kept), at most
  /// TMqttPort::ConnectTimeoutMs, cut short by a disconnect.
  int OpenDevice() override;
  /// Disconnects from the broker; libmosquitto's thread has ended when it returns, so nothing
  /// arrives for a port whose thread is gone.
  void CloseDevice() override { Client.Close(); }
  /// Readable when room came free for publishing.
  int DeviceFd() const override { return RoomFd; }
  void ReadAvailable() override;
  bool WriteQueued() override;
  bool DeviceDrained() override { return Outstanding.load() == 0; }

private:
  void MqttMessage(std::string_view payload) override;
  void MqttPublished() override;
  void MqttLost(int error) override;
  /// Starts receiving once the port's own thread runs (the first write turn).
  void ReleaseOnce();

  TMqttSettings Settings;
  TMqttClient Client;
  int RoomFd = -1;
  int RoomError = 0; ///< why RoomFd could not be made, else 0
  std::atomic<int> Outstanding{0};
  /// Outstanding publishes allowed: MaxOutstanding, or the broker's receive maximum when that
  /// is smaller (set by the open, before libmosquitto's thread starts).
  int Window = MaxOutstanding;
  bool Released = false;
  long FailedPublishes = 0; ///< failed publishes in a row; the first of a run is traced
  /// A received MQTT message is cut in pieces of this size (the message itself stays untouched).
  char Piece[4096];
};

/// Registers the "PXMQTTPORT" record; its factory creates an MQTT port in PortList.
void RegisterMqttPortSet();

class TMqttPort : public TPXPort {
public:
  TMqttPort();
  ~TMqttPort() override;
  /// Creates an MQTT port with its defaults and appends it to PortList.
  static TMqttPort* Factory();

  std::string Description() const override;

  /// The settings a connect takes (without the password, which Open reads from its place).
  TMqttSettings Settings() const;
  /// Setters that keep the values in range; an invalid value leaves the setting as it was
  /// (a project file cannot set what the broker or libmosquitto refuses).
  void SetBrokerPort(int port);
  void SetQos(int qos);
  void SetKeepAlive(int seconds);
  void SetPasswordFrom(int from);

  std::string BrokerHost = "localhost";
  int BrokerPort = 1883;
  std::string ClientId; ///< empty: an automatic one for each connection
  std::string SubscribeTopic = "pexaro/werte";
  std::string PublishTopic = "pexaro/befehle";
  int Qos = 1;
  int KeepAlive = 30; ///< seconds, 5 to 3600
  std::string UserName;
  TSecretFrom PasswordFrom = sfNone;
  std::string PasswordSource; ///< the environment variable's name or the file's path
  bool UseTls = false;
  std::string CaFile;

  /// The client id of the open connection; empty while disconnected.
  std::string ConnectedClientId() const;

  /// How long a connect waits for the broker's answers.
  static constexpr int ConnectTimeoutMs = 5000;
  static constexpr int MinKeepAlive = 5;
  static constexpr int MaxKeepAlive = 3600;

  /// The registry set of the class, built by RegisterMqttPortSet.
  static inline TFLSet* ClassSet = nullptr;

protected:
  std::unique_ptr<TPortThread> CreateThread() override;
};
