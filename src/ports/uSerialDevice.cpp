// POSIX termios implementation of the serial device.
#include "ports/uSerialDevice.h"

#include "core/uSystemError.h"
#include "ports/uLineSpeed.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

// Records error in Error and returns false, so bool methods can end with `return Fail(...)`; Read
// and WriteSome call it and then return -1 themselves.
bool TSerialDevice::Fail(int error) {
  Error = error;
  return false;
}

// Closes the handle first, which also releases the flock taken in Open, so a failed Open leaves
// Handle at -1 with Error holding the cause.
bool TSerialDevice::FailAndClose(int error) {
  Close();
  return Fail(error);
}

// Linear search of the table; speed is left untouched when the rate has no constant. For example,
// 115200 sets B115200 and returns true, while 250000 returns false and the caller's default stays.
bool TSerialDevice::BaudConstant(int baudRate, unsigned& speed) {
  static const struct {
    int Rate;
    speed_t Speed;
  } table[] = {{50, B50},           {75, B75},           {110, B110},         {134, B134},
               {150, B150},         {200, B200},         {300, B300},         {600, B600},
               {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
               {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
               {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
               {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
               {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
               {3500000, B3500000}, {4000000, B4000000}};
  for (const auto& entry : table)
    if (entry.Rate == baudRate) {
      speed = entry.Speed;
      return true;
    }
  return false;
}

// The speeds set before this call are saved and restored around cfmakeraw, so only the framing
// changes. Data bits 7 give CS7 and any other value CS8. 'M' and 'S' use CMSPAR for mark and space
// parity, and any other letter means no parity. Hardware and software flow control are both
// cleared.
void TSerialDevice::ApplyLineSettings(termios& tio, int dataBits, char parity, int stopBits) {
  const speed_t in = cfgetispeed(&tio), out = cfgetospeed(&tio);
  cfmakeraw(&tio);
  cfsetispeed(&tio, in);
  cfsetospeed(&tio, out);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  tio.c_cflag |= CLOCAL | CREAD | (dataBits == 7 ? CS7 : CS8);
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  switch (parity) {
  case 'E':
    tio.c_cflag |= PARENB;
    break;
  case 'O':
    tio.c_cflag |= PARENB | PARODD;
    break;
  case 'M':
    tio.c_cflag |= PARENB | CMSPAR | PARODD;
    break;
  case 'S':
    tio.c_cflag |= PARENB | CMSPAR;
    break;
  default:
    break;
  }
  if (stopBits == 2) tio.c_cflag |= CSTOPB;
  // With VMIN and VTIME at 0, a read returns at once with whatever has arrived, as the
  // non-blocking handle and poll expect.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
}

// Any earlier handle is closed first. The steps run in this order: open, lock, read the
// attributes, apply them, then set a non-standard rate. Each failure closes the handle again.
bool TSerialDevice::Open(const std::string& path, int baudRate, int dataBits, char parity,
                         int stopBits) {
  Close();
  Detail.clear();
  if (baudRate <= 0) return Fail(errBadLineSetting);
  Handle = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // A device path that does not exist is a device that is not there (an adapter unplugged).
  if (Handle < 0) return Fail(errno == ENOENT ? ENODEV : errno);
  // One program at a time: a second one writing into the same line would garble both. The lock
  // goes with the handle, also when the program ends without closing it.
  if (flock(Handle, LOCK_EX | LOCK_NB) != 0)
    return FailAndClose(errno == EWOULDBLOCK ? EBUSY : errno);

  termios tio{};
  if (tcgetattr(Handle, &tio) != 0) return FailAndClose(errno);
  // A rate without a speed constant is set below; until then the line keeps a standard one.
  unsigned speed = B38400;
  const bool standard = BaudConstant(baudRate, speed);
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  ApplyLineSettings(tio, dataBits, parity, stopBits);
  if (tcsetattr(Handle, TCSANOW, &tio) != 0) return FailAndClose(errno);
  // The non-standard rate is set only after tcsetattr has applied the other settings.
  if (!standard) {
    int error = 0, actual = 0;
    if (!SetArbitraryLineSpeed(Handle, baudRate, error, actual)) {
      // The driver chose a different rate. For example, 250000 requested and 249600 set gives
      // Detail "250000 verlangt, 249600 eingestellt" and errLineSpeed.
      if (actual > 0)
        Detail = std::to_string(baudRate) + " verlangt, " + std::to_string(actual) + " eingestellt";
      return FailAndClose(actual > 0 || error == EINVAL ? errLineSpeed : error);
    }
  }
  Error = 0;
  return true;
}

void TSerialDevice::Close() {
  if (Handle >= 0) close(Handle);
  Handle = -1;
}

// Returns the bytes read, 0 when nothing is available yet or the call was interrupted, and -1 with
// Error set otherwise.
long TSerialDevice::Read(char* buffer, size_t size) {
  if (Handle < 0) {
    Fail(EBADF);
    return -1;
  }
  const ssize_t n = read(Handle, buffer, size);
  if (n > 0) {
    Error = 0;
    return static_cast<long>(n);
  }
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  // End of file on a terminal means the other side hung up, as when an adapter is unplugged.
  Fail(n == 0 ? EIO : errno);
  return -1;
}

// Returns 0 when the driver's buffer is full (EAGAIN), so the caller waits for room instead of
// failing.
long TSerialDevice::WriteSome(const char* data, size_t size) {
  if (Handle < 0) {
    Fail(EBADF);
    return -1;
  }
  const ssize_t n = write(Handle, data, size);
  if (n >= 0) {
    Error = 0;
    return static_cast<long>(n);
  }
  if (errno == EAGAIN || errno == EINTR) return 0;
  Fail(errno);
  return -1;
}

// After each partial write it polls for room for the time left, up to timeoutMs in total. With
// timeoutMs 0, one incomplete write fails with ETIMEDOUT. The poll result is not checked; the next
// WriteSome decides.
bool TSerialDevice::Write(const char* data, size_t size, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  size_t done = 0;
  while (done < size) {
    const long n = WriteSome(data + done, size - done);
    if (n < 0) return false;
    done += static_cast<size_t>(n);
    if (done == size) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Fail(ETIMEDOUT);
    pollfd fd{Handle, POLLOUT, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
  return true;
}

// Bytes still in the driver's output queue; 0 also when closed or when the ioctl fails.
int TSerialDevice::OutputPending() const {
  int pending = 0;
  if (Handle < 0 || ioctl(Handle, TIOCOUTQ, &pending) != 0) return 0;
  return pending;
}

void TSerialDevice::DiscardOutput() {
  if (Handle >= 0) tcflush(Handle, TCOFLUSH);
}

// Appends Detail after a colon when Open recorded one for a rate mismatch.
std::string TSerialDevice::LastErrorText() const {
  if (Error == 0) return "OK";
  return Detail.empty() ? SystemErrorText(Error) : SystemErrorText(Error) + ": " + Detail;
}
