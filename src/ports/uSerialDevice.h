// A serial terminal device on POSIX termios: open by name, line settings, read one byte
// with a time-out, blocking write, last error. Used by the serial port and the simulator.
#pragma once

#include <termios.h>

#include <string>

class TSerialDevice {
public:
  TSerialDevice() = default;
  ~TSerialDevice() { Close(); }
  TSerialDevice(const TSerialDevice&) = delete;
  TSerialDevice& operator=(const TSerialDevice&) = delete;

  /// Opens the device path and sets raw mode with the given line settings and no flow
  /// control. parity is one of N, E, O, M, S; stopBits is 1 or 2.
  bool Open(const std::string& path, int baudRate, int dataBits, char parity, int stopBits);
  void Close();
  bool IsOpen() const { return Handle >= 0; }

  enum class TReadResult { Byte, TimeOut, Error };
  /// Waits up to timeoutMs for one byte.
  TReadResult ReadByte(char& byte, int timeoutMs);
  /// Writes all of data; false when the device failed or stalled longer than timeoutMs.
  bool Write(const char* data, size_t size, int timeoutMs = 1000);
  bool Write(const std::string& data) { return Write(data.data(), data.size()); }

  /// errno of the last failure (EIO when the device went away), 0 after success.
  int LastError() const { return Error; }
  std::string LastErrorText() const;

  /// Sets raw mode, the character size, parity and stop bits, no flow control.
  static void ApplyLineSettings(termios& tio, int dataBits, char parity, int stopBits);
  /// The termios speed constant for a baud rate; false for a rate the system lacks.
  static bool BaudConstant(int baudRate, unsigned& speed);

private:
  bool Fail(int error);

  int Handle = -1;
  int Error = 0;
};
