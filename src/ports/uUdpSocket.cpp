// POSIX implementation of the small UDP socket.
#include "ports/uUdpSocket.h"

#include "core/uSystemError.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Buffer holds all slots back to back, and each slot's iovec points at its own offset in it.
// Vectors, Senders and Headers are sized before the loop and never resized, so the pointers stored
// here stay valid. With 32 slots of 65536 bytes, Buffer is 2 MiB. The control pointers are not set
// here; ReceiveMany sets them before every call.
TDatagramBatch::TDatagramBatch(unsigned slots, size_t slotSize)
    : SlotSize(slotSize), Buffer(slots * slotSize), Control(slots * ControlSize), Vectors(slots),
      Senders(slots), Headers(slots) {
  for (unsigned i = 0; i < slots; ++i) {
    Vectors[i] = {Data(i), SlotSize};
    msghdr& h = Headers[i].msg_hdr;
    h.msg_name = &Senders[i];
    h.msg_namelen = sizeof(sockaddr_in);
    h.msg_iov = &Vectors[i];
    h.msg_iovlen = 1;
  }
}

// Only the last datagram's control data is read. DropCountSeen is cleared first, so a batch
// without the record, or an empty one, reports no count. The length check makes sure four bytes
// are there before copying, and memcpy is used because CMSG_DATA need not be aligned.
void TDatagramBatch::TakeDropCount() {
  DropCountSeen = false;
  if (Count == 0) return;
  msghdr& h = Headers[Count - 1].msg_hdr;
  for (cmsghdr* c = CMSG_FIRSTHDR(&h); c; c = CMSG_NXTHDR(&h, c))
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_RXQ_OVFL &&
        c->cmsg_len >= CMSG_LEN(sizeof(uint32_t))) {
      std::memcpy(&Drops, CMSG_DATA(c), sizeof Drops);
      DropCountSeen = true;
    }
}

// Returns false so that callers can write return Fail(e).
bool TUdpSocket::Fail(int error) {
  Error = error;
  return false;
}

// Only ASCII letters are lowered, and trailing dots are stripped, so "Foo.INVALID.." becomes
// "foo.invalid". That name is 11 characters, and comparing from index 11-7-1=3 finds ".invalid",
// so it matches. "myinvalid" fails because the dot is required, and an empty name is false.
bool ReservedInvalidName(const std::string& name) {
  std::string lower;
  for (const char c : name)
    lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  while (!lower.empty() && lower.back() == '.')
    lower.pop_back();
  const std::string tld = "invalid";
  return lower == tld ||
         (lower.size() > tld.size() &&
          lower.compare(lower.size() - tld.size() - 1, std::string::npos, "." + tld) == 0);
}

// The size check comes before stol, so stol only ever sees at most five digits. Port "0" passes
// here: Bind accepts it and lets the system pick, while SetRemote rejects it. AI_NUMERICSERV keeps
// the port from being looked up as a service name. Only the first result is copied. For
// EAI_SYSTEM, errno is returned, or EAI_FAIL when errno is 0.
int TUdpSocket::ResolveAddress(const std::string& ip, const std::string& port, sockaddr_in& addr) {
  if (ip.empty() || port.empty()) return errBadAddress;
  for (const char c : port)
    if (c < '0' || c > '9') return errBadAddress;
  if (port.size() > 5 || std::stol(port) > 65535) return errBadAddress;
  if (ReservedInvalidName(ip)) return ResolveError(EAI_NONAME);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int result = getaddrinfo(ip.c_str(), port.c_str(), &hints, &found);
  if (result == EAI_SYSTEM) return errno != 0 ? errno : ResolveError(EAI_FAIL);
  if (result != 0) return ResolveError(result);
  std::memcpy(&addr, found->ai_addr, sizeof addr);
  freeaddrinfo(found);
  return 0;
}

bool TUdpSocket::Resolve(const std::string& ip, const std::string& port, sockaddr_in& addr) {
  return ResolveAddress(ip, port, addr) == 0;
}

std::string TUdpSocket::AddressText(const sockaddr_in& addr) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(addr.sin_port));
}

// Close comes first, so a second Bind drops the old socket, and a failed resolve leaves Handle at
// -1. The result of SO_RXQ_OVFL is ignored; without it, HasDropCount simply stays false. The bind
// errno is saved before Close, which may change it.
bool TUdpSocket::Bind(const std::string& ip, const std::string& port) {
  Close();
  sockaddr_in local{};
  if (const int error = ResolveAddress(ip, port, local)) return Fail(error);
  Handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (Handle < 0) return Fail(errno);
  // The system then tells, with each datagram, how many it dropped for want of room.
  const int on = 1;
  setsockopt(Handle, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
  if (bind(Handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    const int error = errno;
    Close();
    return Fail(error);
  }
  Error = 0;
  return true;
}

// No connect is made; the address is given with every send. A failure leaves the earlier remote in
// place.
bool TUdpSocket::SetRemote(const std::string& ip, const std::string& port) {
  sockaddr_in remote{};
  if (const int error = ResolveAddress(ip, port, remote)) return Fail(error);
  if (remote.sin_port == 0) return Fail(errBadAddress);
  RemoteAddr = remote;
  HasRemote = true;
  Error = 0;
  return true;
}

// One non-blocking try comes first, and poll runs only on EAGAIN. A time-out, EINTR, or a datagram
// gone again after poll all return 0. An empty datagram also returns 0.
long TUdpSocket::Receive(char* buffer, size_t size, int timeoutMs, sockaddr_in& from) {
  if (Handle < 0) {
    Fail(EBADF);
    return -1;
  }
  // Under load datagrams are already queued: take one at once and wait only when none is.
  socklen_t fromSize = sizeof from;
  ssize_t n =
      recvfrom(Handle, buffer, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromSize);
  if (n < 0 && errno == EAGAIN) {
    pollfd fd{Handle, POLLIN, 0};
    const int ready = poll(&fd, 1, timeoutMs);
    if (ready == 0 || (ready < 0 && errno == EINTR)) return 0;
    if (ready < 0) {
      Fail(errno);
      return -1;
    }
    // fromSize is a value-result argument, so it is reset before the second call.
    fromSize = sizeof from;
    n = recvfrom(Handle, buffer, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromSize);
  }
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  if (n < 0) {
    Fail(errno);
    return -1;
  }
  // An empty datagram carries nothing and reads as "nothing arrived".
  return static_cast<long>(n);
}

// Count is zeroed first so that a failure leaves no stale datagrams. The kernel overwrites
// msg_namelen and msg_controllen on every call, so each slot's values are restored here.
// MSG_DONTWAIT makes it take only what is already queued.
long TUdpSocket::ReceiveMany(TDatagramBatch& batch) {
  batch.Count = 0;
  if (Handle < 0) {
    Fail(EBADF);
    return -1;
  }
  for (size_t i = 0; i < batch.Headers.size(); ++i) {
    msghdr& h = batch.Headers[i].msg_hdr;
    h.msg_namelen = sizeof(sockaddr_in);
    h.msg_control = batch.Control.data() + i * TDatagramBatch::ControlSize;
    h.msg_controllen = TDatagramBatch::ControlSize;
  }
  const int n = recvmmsg(Handle, batch.Headers.data(), static_cast<unsigned>(batch.Headers.size()),
                         MSG_DONTWAIT, nullptr);
  if (n < 0) {
    if (errno == EAGAIN || errno == EINTR) return 0;
    Fail(errno);
    return -1;
  }
  batch.Count = static_cast<unsigned>(n);
  batch.TakeDropCount();
  return n;
}

// The headers live on the stack, hence the cap at MaxBatch. The const_cast is only there because
// iovec's base is non-const. Each header points at the same RemoteAddr.
long TUdpSocket::SendMany(const std::string_view* messages, size_t count) {
  if (Handle < 0) {
    Fail(EBADF);
    return -1;
  }
  if (!HasRemote) {
    Fail(EDESTADDRREQ);
    return -1;
  }
  count = std::min(count, MaxBatch);
  mmsghdr headers[MaxBatch] = {};
  iovec vectors[MaxBatch] = {};
  for (size_t i = 0; i < count; ++i) {
    vectors[i].iov_base = const_cast<char*>(messages[i].data());
    vectors[i].iov_len = messages[i].size();
    msghdr& h = headers[i].msg_hdr;
    h.msg_name = &RemoteAddr;
    h.msg_namelen = sizeof RemoteAddr;
    h.msg_iov = &vectors[i];
    h.msg_iovlen = 1;
  }
  const int n = sendmmsg(Handle, headers, static_cast<unsigned>(count), MSG_DONTWAIT);
  if (n < 0) {
    if (errno == EAGAIN || errno == EINTR) return 0;
    Fail(errno);
    return -1;
  }
  return n;
}

// With the socket closed it returns 0, and it also returns 0 if getsockopt fails. The result of
// setsockopt is ignored; what counts is the value read back.
int TUdpSocket::SetReceiveBuffer(int bytes) {
  if (Handle < 0) return 0;
  setsockopt(Handle, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  int granted = 0;
  socklen_t size = sizeof granted;
  getsockopt(Handle, SOL_SOCKET, SO_RCVBUF, &granted, &size);
  // The system reports twice the usable size (it keeps room for its own bookkeeping).
  return granted / 2;
}

// Flags are 0 here, so unlike SendMany this may wait for room in the buffer.
bool TUdpSocket::Send(const char* data, size_t size) {
  if (Handle < 0) return Fail(EBADF);
  if (!HasRemote) return Fail(EDESTADDRREQ);
  const ssize_t n = sendto(Handle, data, size, 0, reinterpret_cast<const sockaddr*>(&RemoteAddr),
                           sizeof RemoteAddr);
  if (n < 0) return Fail(errno);
  return static_cast<size_t>(n) == size;
}

// Calling it twice does no harm. RemoteAddr and HasRemote survive, so after a new Bind the remote
// need not be set again.
void TUdpSocket::Close() {
  if (Handle >= 0) close(Handle);
  Handle = -1;
}

// The address stays zeroed when the socket is closed.
sockaddr_in TUdpSocket::LocalAddress() const {
  sockaddr_in addr{};
  socklen_t size = sizeof addr;
  if (Handle >= 0) getsockname(Handle, reinterpret_cast<sockaddr*>(&addr), &size);
  return addr;
}

// Returns "OK" when the last call succeeded.
std::string TUdpSocket::LastErrorText() const {
  return Error == 0 ? std::string("OK") : SystemErrorText(Error);
}
