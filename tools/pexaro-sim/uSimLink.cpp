// The simulator's links.
#include "uSimLink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

bool SplitAddress(const std::string& text, std::string& ip, std::string& port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  ip = text.substr(0, colon);
  port = text.substr(colon + 1);
  return true;
}

long TSimLink::SendEach(const std::vector<std::string>& pieces) {
  long failed = 0;
  for (const std::string& piece : pieces)
    failed += Send(piece) ? 0 : 1;
  return failed;
}

namespace {

/// The longest wait for a reader to take what was written last.
constexpr int DrainMs = 3000;

class TUdpLink : public TSimLink {
public:
  bool Send(const std::string& data) override { return Socket.Send(data); }
  long SendEach(const std::vector<std::string>& pieces) override {
    std::vector<std::string_view> views(pieces.begin(), pieces.end());
    long failed = 0;
    size_t done = 0;
    while (done < views.size()) {
      const long n = Socket.SendMany(views.data() + done, views.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n == 0) {
        pollfd fd{Socket.Fd(), POLLOUT, 0}; // the socket's buffer is full: wait for room
        poll(&fd, 1, 100);
      } else {
        ++failed, ++done;
      }
    }
    return failed;
  }
  std::string Receive(int timeoutMs) override {
    char buffer[65536];
    sockaddr_in from{};
    const long n = Socket.Receive(buffer, sizeof buffer, timeoutMs, from);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  }
  std::string Describe() const override {
    return "UDP, listening on " + TUdpSocket::AddressText(Socket.LocalAddress()) + ", sending to " +
           TUdpSocket::AddressText(Socket.Remote());
  }
  TUdpSocket Socket;
};

class TPtyLink : public TSimLink {
public:
  ~TPtyLink() override {
    if (Master >= 0) close(Master);
    if (Slave >= 0) close(Slave);
  }
  bool Send(const std::string& data) override {
    // Nobody reading: the bytes would pile up in the terminal; drop them instead.
    const ssize_t n = write(Master, data.data(), data.size());
    return n == static_cast<ssize_t>(data.size());
  }
  std::string Receive(int timeoutMs) override {
    pollfd fd{Master, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return {};
    char buffer[4096];
    const ssize_t n = read(Master, buffer, sizeof buffer);
    if (n > 0) return std::string(buffer, static_cast<size_t>(n));
    // The program closed its end; wait for it to open the path again.
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return {};
  }
  bool WaitForReader(const std::atomic<bool>& stop) override {
    // While nobody has the terminal open its master reports a hang-up; our own end closes,
    // so the one that counts is the program's.
    if (Slave >= 0) close(Slave);
    Slave = -1;
    while (!stop) {
      pollfd fd{Master, 0, 0};
      if (poll(&fd, 1, 0) >= 0 && !(fd.revents & POLLHUP)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void Drain(const std::atomic<bool>& stop) override {
    // Closing the master hangs the terminal up, and what the program has not read yet is
    // gone: wait until its side holds nothing unread (seen through a descriptor of our own).
    const int slave = open(Path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return;
    // Written bytes reach the terminal's input a moment later: it counts as read once it held
    // nothing unread at several looks in a row.
    for (int waited = 0, empty = 0; !stop && waited < DrainMs && empty < 5; waited += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      int unread = 0;
      if (ioctl(slave, FIONREAD, &unread) != 0) break;
      empty = unread == 0 ? empty + 1 : 0;
    }
    close(slave);
  }
  std::string Describe() const override { return "pseudo-terminal, open " + Path; }
  int Master = -1;
  int Slave = -1;
  std::string Path;
};

class TSerialLink : public TSimLink {
public:
  bool Send(const std::string& data) override { return Device.Write(data); }
  void Drain(const std::atomic<bool>&) override { tcdrain(Device.Fd()); }
  std::string Receive(int timeoutMs) override {
    pollfd fd{Device.Fd(), POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return {};
    char buffer[4096];
    const long n = Device.Read(buffer, sizeof buffer);
    if (n > 0) return std::string(buffer, static_cast<size_t>(n));
    if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return {};
  }
  std::string Describe() const override { return "serial device " + Name; }
  TSerialDevice Device;
  std::string Name;
};

} // namespace

std::unique_ptr<TSimLink> OpenUdpLink(const std::string& listen, const std::string& peer,
                                      std::string& error) {
  auto link = std::make_unique<TUdpLink>();
  std::string ip, port;
  if (!SplitAddress(listen, ip, port) || !link->Socket.Bind(ip, port)) {
    error = "cannot listen on " + listen + ": " + link->Socket.LastErrorText();
    return nullptr;
  }
  if (!SplitAddress(peer, ip, port) || !link->Socket.SetRemote(ip, port)) {
    error = "invalid peer address " + peer;
    return nullptr;
  }
  return link;
}

std::unique_ptr<TSimLink> OpenPtyLink(std::string& error) {
  auto link = std::make_unique<TPtyLink>();
  termios raw{};
  cfmakeraw(&raw);
  if (openpty(&link->Master, &link->Slave, nullptr, &raw, nullptr) != 0) {
    error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
    return nullptr;
  }
  link->Path = ttyname(link->Slave);
  fcntl(link->Master, F_SETFL, fcntl(link->Master, F_GETFL) | O_NONBLOCK);
  // The slave stays open here as well, so the terminal keeps its raw settings between the
  // program's connects.
  return link;
}

std::unique_ptr<TSimLink> OpenSerialLink(const std::string& device, int baud, std::string& error) {
  auto link = std::make_unique<TSerialLink>();
  link->Name = device;
  if (!link->Device.Open(device, baud, 8, 'N', 1)) {
    error = "cannot open " + device + ": " + link->Device.LastErrorText();
    return nullptr;
  }
  return link;
}
