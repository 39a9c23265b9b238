// A small UDP/IPv4 socket on POSIX sockets: bind, remote address, receive one datagram with a
// time-out or several at once, send one datagram or several at once, last error. Used by the UDP
// port and the device simulator.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Room for several datagrams taken in one system call (TUdpSocket::ReceiveMany).
class TDatagramBatch {
public:
  /// slots datagrams of up to slotSize bytes each; a longer one is cut.
  TDatagramBatch(unsigned slots, size_t slotSize);
  /// Datagrams held after the last ReceiveMany.
  unsigned Count = 0;
  char* Data(unsigned i) { return Buffer.data() + i * SlotSize; }
  size_t Length(unsigned i) const { return Headers[i].msg_len; }
  const sockaddr_in& From(unsigned i) const { return Senders[i]; }
  /// The socket reported its count of dropped datagrams with the last datagram taken.
  bool HasDropCount() const { return DropCountSeen; }
  /// Datagrams the system dropped on this socket since it was opened (its receive buffer was
  /// full), as reported with the last datagram taken.
  uint32_t DropCount() const { return Drops; }

private:
  friend class TUdpSocket;
  /// Reads the drop count from the control data of the last datagram taken.
  void TakeDropCount();
  size_t SlotSize;
  std::vector<char> Buffer;
  /// Room for each datagram's control data (the drop count).
  static constexpr size_t ControlSize = 64;
  std::vector<char> Control;
  bool DropCountSeen = false;
  uint32_t Drops = 0;
  std::vector<iovec> Vectors;
  std::vector<sockaddr_in> Senders;
  std::vector<mmsghdr> Headers;
};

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
  /// Takes the datagrams that are waiting, as many as batch holds, without waiting. Returns
  /// how many (empty ones count too), 0 when none is waiting, -1 on error.
  long ReceiveMany(TDatagramBatch& batch);
  /// Sends data as one datagram to the remote address; true when all of it was sent.
  bool Send(const char* data, size_t size);
  bool Send(const std::string& data) { return Send(data.data(), data.size()); }
  /// Sends each message as its own datagram to the remote address, as many as the socket takes
  /// now without waiting (at most MaxBatch). Returns how many went, 0 when the socket's buffer is
  /// full, -1 when the first one failed (LastError says why).
  long SendMany(const std::string_view* messages, size_t count);
  static constexpr size_t MaxBatch = 64;
  /// Asks for a receive buffer of bytes; returns what the system granted (it may cap it).
  int SetReceiveBuffer(int bytes);
  int Fd() const { return Handle; }
  void Close();

  bool IsOpen() const { return Handle >= 0; }
  const sockaddr_in& Remote() const { return RemoteAddr; }
  /// The bound address (port filled in by the system when 0 was asked for).
  sockaddr_in LocalAddress() const;
  /// errno, or a code of uSystemError.h, of the last failure; 0 after success.
  int LastError() const { return Error; }
  /// The last failure's reason in German.
  std::string LastErrorText() const;

  /// Resolves ip:port to an IPv4 address: 0, or why not (errBadAddress for a port that is no
  /// number up to 65535, a ResolveError for a name that does not resolve; see uSystemError.h).
  /// May wait for a name server: call it off the GUI thread.
  static int ResolveAddress(const std::string& ip, const std::string& port, sockaddr_in& addr);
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

/// Names under the reserved top-level domain "invalid" never exist: they are answered at once,
/// without asking a name server.
bool ReservedInvalidName(const std::string& name);
