// The simulator's side of a link: a UDP socket, a client of an MQTT broker, the master of a
// pseudo-terminal pair, or a serial device. Each sends bytes and receives what the program sends.
#pragma once

#include "ports/uMqttClient.h"
#include "ports/uSerialDevice.h"
#include "ports/uUdpSocket.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class TSimLink {
public:
  virtual ~TSimLink() = default;
  /// Writes data (one datagram on UDP); false when it could not be written.
  virtual bool Send(const std::string& data) = 0;
  /// Writes each piece as Send does (UDP: several datagrams per system call); returns how many
  /// could not be written.
  virtual long SendEach(const std::vector<std::string>& pieces);
  /// Waits up to timeoutMs for input; returns the bytes read (empty when none came).
  virtual std::string Receive(int timeoutMs) = 0;
  /// Waits until someone is there to read what is sent, or stop is set; false then. Only a
  /// pseudo-terminal can tell: it waits until the program has opened it.
  virtual bool WaitForReader(const std::atomic<bool>& stop) {
    (void)stop;
    return true;
  }
  /// After the last write: waits (at most a few seconds, or until stop is set) until the
  /// reader has taken what was written, so closing the link loses nothing.
  virtual void Drain(const std::atomic<bool>& stop) { (void)stop; }
  /// One line for the user: where the simulator sends to.
  virtual std::string Describe() const = 0;
};

/// UDP: bound to listen, sending to peer ("ip:port" each).
std::unique_ptr<TSimLink> OpenUdpLink(const std::string& listen, const std::string& peer,
                                      std::string& error);
/// A new pseudo-terminal pair; the program opens the path Describe names.
std::unique_ptr<TSimLink> OpenPtyLink(std::string& error);
/// A client of an MQTT broker: publishes on settings.PublishTopic, receives
/// settings.SubscribeTopic.
std::unique_ptr<TSimLink> OpenMqttLink(const TMqttSettings& settings, std::string& error);
/// A serial device at the given line speed, 8N1.
std::unique_ptr<TSimLink> OpenSerialLink(const std::string& device, int baud, std::string& error);

/// Splits "ip:port"; false when there is no ":".
bool SplitAddress(const std::string& text, std::string& ip, std::string& port);
