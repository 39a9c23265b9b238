// A small blocking UDP/IPv4 socket on POSIX sockets: bind, remote address, receive one
// datagram with a time-out, send, last error. Used by the UDP port and the device simulator.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <string>

class TUdpSocket {
public:
  TUdpSocket() = default;
  ~TUdpSocket() { Close(); }
  TUdpSocket(const TUdpSocket&) = delete;
  TUdpSocket& operator=(const TUdpSocket&) = delete;

  /// Creates the socket and binds it to ip:port (dotted IPv4 or a host name).
  bool Bind(const std::string& ip, const std::string& port);
  /// Sets the address Send writes to; false when ip or port is not a valid address.
  bool SetRemote(const std::string& ip, const std::string& port);
  /// Waits up to timeoutMs for one datagram. Returns its length, 0 on time-out, -1 on error.
  /// from receives the sender's address.
  long Receive(char* buffer, size_t size, int timeoutMs, sockaddr_in& from);
  /// Sends data as one datagram to the remote address; true when all of it was sent.
  bool Send(const char* data, size_t size);
  bool Send(const std::string& data) { return Send(data.data(), data.size()); }
  void Close();

  bool IsOpen() const { return Handle >= 0; }
  const sockaddr_in& Remote() const { return RemoteAddr; }
  /// The bound address (port filled in by the system when 0 was asked for).
  sockaddr_in LocalAddress() const;
  int LastError() const { return Error; }
  std::string LastErrorText() const;

  /// Resolves ip:port to an IPv4 address; false when either part is invalid.
  static bool Resolve(const std::string& ip, const std::string& port, sockaddr_in& addr);
  /// "a.b.c.d:port"
  static std::string AddressText(const sockaddr_in& addr);

private:
  bool Fail(int error);

  int Handle = -1;
  sockaddr_in RemoteAddr{};
  bool HasRemote = false;
  int Error = 0;
};
