// termios2 line speed: the rate itself, not one of the fixed speed constants.
#include "ports/uLineSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdlib>

namespace {
/// A driver that rounds to its nearest divisor may land a little off; more than this and the
/// device would read garbage.
constexpr int TolerancePercent = 3;
} // namespace

bool SetArbitraryLineSpeed(int handle, int baudRate, int& error, int& actual) {
  error = 0;
  actual = 0;
  if (baudRate <= 0) {
    error = EINVAL;
    return false;
  }
  termios2 tio{};
  if (ioctl(handle, TCGETS2, &tio) != 0) {
    error = errno;
    return false;
  }
  tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  tio.c_ispeed = static_cast<speed_t>(baudRate);
  tio.c_ospeed = static_cast<speed_t>(baudRate);
  if (ioctl(handle, TCSETS2, &tio) != 0 || ioctl(handle, TCGETS2, &tio) != 0) {
    error = errno;
    return false;
  }
  actual = static_cast<int>(tio.c_ospeed);
  const long long off = std::llabs(static_cast<long long>(actual) - baudRate);
  if (off * 100 > static_cast<long long>(baudRate) * TolerancePercent) {
    error = EINVAL;
    return false;
  }
  return true;
}

int ReadLineSpeed(int handle) {
  termios2 tio{};
  if (ioctl(handle, TCGETS2, &tio) != 0) return 0;
  return static_cast<int>(tio.c_ospeed);
}
