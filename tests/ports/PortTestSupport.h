// Fixtures of the port tests: a channel store, a pseudo-terminal pair standing in for a
// serial device, a loopback peer socket and a terminal-page collector.
#pragma once

#include "TestSupport.h"
#include "ports/uPorts.h"
#include "ports/uUdpSocket.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

/// A fresh channel store (InitCore) with the port list as its sender; all ports are freed
/// afterwards.
class PortFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  /// Channel value read under DecoderLock.
  double ValueOf(int channel);
  std::string TextOf(int channel);
  TTerminal* Store = nullptr;
};

/// Both ends of a raw pseudo-terminal; the port opens SlavePath, the test uses Master.
struct PtyPair {
  PtyPair();
  ~PtyPair();
  void Write(const std::string& bytes) const;
  /// Reads what is there within timeoutMs.
  std::string ReadSome(int timeoutMs) const;
  /// Reads until at least size bytes came or timeoutMs passed.
  std::string ReadAtLeast(size_t size, int timeoutMs) const;
  void CloseMaster();
  int Master = -1;
  int Slave = -1;
  std::string SlavePath;
};

/// Records the terminal page's traffic.
class RecordingCollector : public TTermCollector {
public:
  RecordingCollector() { TermCollector = this; }
  ~RecordingCollector() override { TermCollector = nullptr; }
  void LogChar(char c) override;
  void LogMessage(const std::string& text, bool handled) override;
  std::string Raw();
  std::vector<std::string> Messages();

private:
  std::mutex Lock;
  std::string RawText;
  std::vector<std::string> MessageList;
};

/// A UDP peer bound to 127.0.0.1 on a free port.
struct LoopbackPeer {
  LoopbackPeer();
  std::string Port() const;
  void SendTo(const std::string& port, const std::string& data);
  /// Receives one datagram within timeoutMs; empty when none came.
  std::string Receive(int timeoutMs);
  TUdpSocket Socket;
};

/// A free UDP port number on 127.0.0.1 (bound once and released).
std::string FreeUdpPort();
