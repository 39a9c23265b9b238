// Fixtures of the port tests.
#include "PortTestSupport.h"

#include "protocol/uCore.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

// Each test gets the core store with the fixture's PortList attached, so ports made by Factory and
// the decoder share that list.
void PortFixture::SetUp() {
  Store = &InitCore();
  Store->Ports = &PortList;
}

// OnLost is cleared because a test may set it to a lambda that captures its own locals, which must
// not be called after that test ends.
void PortFixture::TearDown() {
  PortList.FreeAll();
  Store->Ports = nullptr;
  PortList.OnLost = nullptr;
}

// Reads under DecoderLock, the lock the decoder holds, so a channel is never read in the middle of
// an update.
double PortFixture::ValueOf(int channel) {
  std::lock_guard<std::mutex> lock(Store->DecoderLock);
  return Store->Kanal[channel].Value;
}

std::string PortFixture::TextOf(int channel) {
  std::lock_guard<std::mutex> lock(Store->DecoderLock);
  return Store->Kanal[channel].Text;
}

PtyPair::PtyPair() {
  termios raw{};
  cfmakeraw(&raw);
  // Raw mode turns off echo and line editing, so bytes pass through unchanged. If openpty fails,
  // SlavePath stays empty and the port under test cannot open it.
  if (openpty(&Master, &Slave, nullptr, &raw, nullptr) != 0) return;
  SlavePath = ttyname(Slave);
}

PtyPair::~PtyPair() {
  CloseMaster();
  if (Slave >= 0) close(Slave);
}

void PtyPair::Write(const std::string& bytes) const {
  size_t done = 0;
  // Retries partial or failed writes up to 1000 times, then gives up without reporting how much
  // was written.
  for (int tries = 0; done < bytes.size() && tries < 1000; ++tries) {
    const ssize_t n = write(Master, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
  }
}

std::string PtyPair::ReadSome(int timeoutMs) const {
  std::string out;
  pollfd fd{Master, POLLIN, 0};
  // Keeps reading while more data shows up within timeoutMs, and returns empty if nothing comes in
  // that time.
  while (poll(&fd, 1, timeoutMs) > 0) {
    char buffer[4096];
    const ssize_t n = read(Master, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

// Polls in 1 ms slices until size bytes have arrived or the deadline passes. It may return more
// than size, or less on timeout; for example "#1F1;" needs 5 bytes.
std::string PtyPair::ReadAtLeast(size_t size, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string out;
  while (out.size() < size && std::chrono::steady_clock::now() < deadline)
    out += ReadSome(1);
  return out;
}

void PtyPair::CloseMaster() {
  if (Master >= 0) close(Master);
  // Resetting Master to -1 keeps the destructor from closing it a second time.
  Master = -1;
}

void RecordingCollector::LogChar(char c) {
  std::lock_guard<std::mutex> lock(Lock);
  RawText += c;
}

void RecordingCollector::LogMessage(const std::string& text, bool handled) {
  std::lock_guard<std::mutex> lock(Lock);
  // A handled message gets " x" appended, so "'#7F7;'" in a test means that message was logged as
  // not handled.
  MessageList.push_back(text + (handled ? " x" : ""));
}

std::string RecordingCollector::Raw() {
  std::lock_guard<std::mutex> lock(Lock);
  return RawText;
}

std::vector<std::string> RecordingCollector::Messages() {
  std::lock_guard<std::mutex> lock(Lock);
  return MessageList;
}

LoopbackPeer::LoopbackPeer() {
  // Port "0" lets the system choose a free port; Port() reads it back from the bound address.
  Socket.Bind("127.0.0.1", "0");
}

std::string LoopbackPeer::Port() const {
  return std::to_string(ntohs(Socket.LocalAddress().sin_port));
}

void LoopbackPeer::SendTo(const std::string& port, const std::string& data) {
  Socket.SetRemote("127.0.0.1", port);
  Socket.Send(data);
}

std::string LoopbackPeer::Receive(int timeoutMs) {
  char buffer[65536];
  sockaddr_in from{};
  const long n = Socket.Receive(buffer, sizeof buffer, timeoutMs, from);
  // Returns an empty string on timeout or error, which ReceivedBefore takes as nothing more
  // arriving.
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// Binds port 0 and returns the number the system chose. The probe socket closes on return, so the
// port is only likely to still be free when it is used.
std::string FreeUdpPort() {
  TUdpSocket probe;
  probe.Bind("127.0.0.1", "0");
  return std::to_string(ntohs(probe.LocalAddress().sin_port));
}
