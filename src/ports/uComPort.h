// The serial-line port and its receive thread, which cuts the byte stream into messages.
#pragma once

#include "ports/uPorts.h"
#include "ports/uSerialDevice.h"

class TComPort;

/// Reads whatever the device has, cuts "#" .. ";" messages from it and decodes them; writes
/// the queued messages as the device takes them.
class TComThread : public TPortThread {
public:
  explicit TComThread(TComPort* port);
  ~TComThread() override { TerminateAndWait(); }

  TComPort* Port;
  TSerialDevice Serial;

protected:
  int DeviceFd() const override { return Serial.Fd(); }
  /// Reads what the device has; a message may go on in the next read.
  void ReadAvailable() override;
  bool WriteQueued() override;
  bool DeviceDrained() override { return Serial.OutputPending() == 0; }
  void DropUnsent() override { Serial.DiscardOutput(); }

private:
  char Buffer[4096];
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
  /// Takes one of the parities the device knows (N, E, O, M, S); any other letter is ignored.
  void SetParity(char parity);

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
