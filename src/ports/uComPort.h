// The serial-line port and its receive thread, which cuts the byte stream into messages.
#pragma once

#include "ports/uPorts.h"
#include "ports/uSerialDevice.h"

class TComPort;

/// What the serial thread needs of its port's settings, copied when it is created: the GUI may
/// change the port's settings while the thread runs.
struct TComSettings {
  std::string PortName;
  char Parity = 'N';
  int BaudRate = 115200;
  int DataBits = 8;
  int StopBits = 0;
};

/// Opens the device and lets the line settle; reads whatever the device has, cuts "#" .. ";"
/// messages from it and decodes them; writes the queued messages as the device takes them.
class TComThread : public TPortThread {
public:
  TComThread(TComPort* port, TComSettings settings);
  ~TComThread() override { TerminateAndWait(); }

  TComPort* Port;
  const TComSettings Settings;
  TSerialDevice Serial;

  /// Time a device that resets when its line opens is given before anything is sent.
  static constexpr int SettleMs = 100;

protected:
  int OpenDevice() override;
  void CloseDevice() override { Serial.Close(); }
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

protected:
  std::unique_ptr<TPortThread> CreateThread() override;
};
