// The serial-line port and its receive thread, which cuts the byte stream into messages.
#pragma once

#include "ports/uPorts.h"
#include "ports/uSerialDevice.h"

class TComPort;

/// Reads the device byte by byte, cuts "#" .. ";" messages and decodes them.
class TComThread : public TPortThread {
public:
  explicit TComThread(TComPort* port) : Port(port) {}
  ~TComThread() override { TerminateAndWait(); }
  /// Writes msg under the device claim; true when all of it was written.
  bool Send(const std::string& msg);

  TComPort* Port;
  TSerialDevice Serial;

protected:
  void Execute() override;

private:
  enum class TChar { Byte, Stop };
  /// Reads one character; Stop when the thread ends or the device failed.
  TChar ReadChar(char& c);
};

/// Registers the "PXCOMPORT" record; its factory creates a serial port in PortList.
void RegisterComPortSet();

class TComPort : public TPXPort {
public:
  TComPort();
  ~TComPort() override;
  /// Creates a serial port with its defaults and appends it to PortList.
  static TComPort* Factory();

  void Connect() override;
  void Disconnect() override;
  void StartReceiving() override;
  bool IsLost() const override;
  bool Send(const std::string& msg) override;
  std::string Description() const override;

  std::string PortName = "COM5";
  char Parity = 'N';
  int BaudRate = 115200;
  int DataBits = 8;
  int StopBits = 0; ///< 0 one stop bit, 2 two stop bits

  /// The registry set of the class, built by RegisterComPortSet.
  static inline TFLSet* ClassSet = nullptr;

  /// The device path opened for PortName: COMn is the system's serial device n-1.
  static std::string DevicePath(const std::string& portName);

private:
  std::unique_ptr<TComThread> Thread;
};
