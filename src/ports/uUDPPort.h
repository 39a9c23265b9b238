// The UDP port and its receive thread, which cuts each datagram into messages.
#pragma once

#include "ports/uPorts.h"
#include "ports/uUdpSocket.h"

class TUDPPort;

/// What the UDP thread needs of its port's settings, copied when it is created.
struct TUDPSettings {
  std::string LocalIp, LocalPort, ClientIp, ClientPort;
};

/// Resolves and binds, then receives datagrams from the remote address only, several per system
/// call, and decodes the messages in them; sends every queued message as one datagram to the
/// remote address.
class TUDPThread : public TPortThread {
public:
  TUDPThread(TUDPPort* port, TUDPSettings settings);
  ~TUDPThread() override { TerminateAndWait(); }

  TUDPPort* Port;
  const TUDPSettings Settings;
  TUdpSocket Socket;
  /// Receives that failed since the thread started; each is followed by a pause.
  std::atomic<long> FailedReceives{0};
  /// The remote address resolved at connect; only datagrams from its host are taken.
  sockaddr_in Client{};
  /// The local port the socket is bound to, once it is (the GUI thread reads it; the socket
  /// itself belongs to this thread, which closes it).
  std::atomic<int> LocalPort{0};

protected:
  int OpenDevice() override;
  void CloseDevice() override { Socket.Close(); }
  int DeviceFd() const override { return Socket.Fd(); }
  void ReadAvailable() override;
  bool WriteQueued() override;

private:
  /// Scans one datagram: control characters become blanks, every message inside it is decoded,
  /// a fragment at its end is dropped (a message never spans datagrams).
  void ScanDatagram(char* data, size_t size);

  TDatagramBatch Datagrams;
  long FailingReceives = 0; ///< failed receives in a row; the first of a run is traced
  long FailedSends = 0;     ///< failed sends in a row; the first of a run is traced
};

/// Registers the "PXUDPPORT" record; its factory creates a UDP port in PortList.
void RegisterUDPPortSet();

class TUDPPort : public TPXPort {
public:
  TUDPPort();
  ~TUDPPort() override;
  /// Creates a UDP port with its defaults and appends it to PortList.
  static TUDPPort* Factory();

  std::string Description() const override;
  bool CountsDrops() const override { return true; }
  /// The UDP port number bound while connected (useful when LocalPort asked for 0), else 0.
  int BoundPort() const;
  /// Receives that failed since Connect (0 while disconnected).
  long FailedReceives() const;

  std::string LocalIp = DefaultLocalIp;
  std::string LocalPort = "15005";
  std::string ClientIp = DefaultClientIp;
  std::string ClientPort = "15005";

  /// The registry set of the class, built by RegisterUDPPortSet.
  static inline TFLSet* ClassSet = nullptr;

  /// The receive buffer asked for: 100 ms of 100 000 one-message datagrams per second, twice
  /// over, so a receive thread that is not scheduled for a while loses nothing.
  static constexpr int ReceiveBufferSize = 16 << 20;

  /// The machine's own address and the device's in a fresh port: one private /24.
  static constexpr const char* DefaultLocalIp = "192.168.10.1";
  static constexpr const char* DefaultClientIp = "192.168.10.2";

protected:
  std::unique_ptr<TPortThread> CreateThread() override;
};
