// A serial terminal device on POSIX termios: open by name, line settings at any rate,
// non-blocking reads and writes of what the device takes, last error. Used by the serial port
// and the simulator.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string>

class TSerialDevice {
public:
  TSerialDevice() = default;
  ~TSerialDevice() { Close(); }
  TSerialDevice(const TSerialDevice&) = delete;
  TSerialDevice& operator=(const TSerialDevice&) = delete;

  /// Opens the device path and sets raw mode with the given line settings and no flow
  /// control. parity is one of N, E, O, M, S; stopBits is 1 or 2. Any rate the driver accepts
  /// works; a refused one fails with the reason in LastErrorText.
  bool Open(const std::string& path, int baudRate, int dataBits, char parity, int stopBits);
  void Close();
  bool IsOpen() const { return Handle >= 0; }
  /// The open handle for poll(), -1 when closed.
  int Fd() const { return Handle; }

  /// Reads what is there, at most size bytes, without waiting: the count, 0 when nothing is
  /// there, -1 on a failure (EIO when the device went away).
  long Read(char* buffer, size_t size);
  /// Writes what the device takes now, without waiting: the count (0 when its buffer is full),
  /// -1 on a failure.
  long WriteSome(const char* data, size_t size);
  /// Writes all of data, waiting for room; false when the device failed or stalled longer than
  /// timeoutMs.
  bool Write(const char* data, size_t size, int timeoutMs = 1000);
  bool Write(const std::string& data) { return Write(data.data(), data.size()); }
  /// Bytes written but not yet sent by the driver.
  int OutputPending() const;
  /// Drops what the driver has not sent yet, so a close does not wait for a deaf device.
  void DiscardOutput();

  /// errno of the last failure (EIO when the device went away), 0 after success.
  int LastError() const { return Error; }
  std::string LastErrorText() const;

  /// Sets raw mode, the character size, parity and stop bits, no flow control.
  static void ApplyLineSettings(termios& tio, int dataBits, char parity, int stopBits);
  /// The termios speed constant for a baud rate; false for a rate without one, which Open
  /// sets through the arbitrary-rate interface instead.
  static bool BaudConstant(int baudRate, unsigned& speed);

private:
  bool Fail(int error);
  bool FailAndClose(int error);

  int Handle = -1;
  int Error = 0;
  std::string Detail; ///< a reason beyond errno, for LastErrorText
};
