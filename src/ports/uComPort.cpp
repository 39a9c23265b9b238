// The serial-line port: its record, and its thread, which opens the device, reads and writes.
#include "ports/uComPort.h"

#include "core/uCaptureFormat.h"
#include "protocol/uDebugLog.h"

#include <cctype>
#include <cerrno>
#include <cstring>

// ---- record ----

namespace {
/// The properties of a serial port as its record writes them.
const TPropertyTable& ComPortTable() {
  static const TPropertyTable table = [] {
    using C = TComPort;
    TPropertyTable t;
    t.String("port", Field(&C::PortName));
    t.Integer("baudrate", Field(&C::BaudRate));
    t.Integer("databit", Field(&C::DataBits));
    t.String("parity", {[](TFLObject o) -> std::string { return {ObjectAs<C>(o)->Parity}; },
                        [](TFLObject o, const std::string& v) {
                          if (!v.empty()) ObjectAs<C>(o)->SetParity(v[0]);
                        }});
    t.Integer("stopbit", Field(&C::StopBits));
    FilterEntries(t);
    return t;
  }();
  return table;
}
} // namespace

void RegisterComPortSet() {
  TComPort::ClassSet = FileLoad.CreateSet(
      "PXCOMPORT",
      [] { return static_cast<TFLObject>(static_cast<TPXPort*>(TComPort::Factory())); },
      ComPortTable());
}

// ---- TComThread ----

TComThread::TComThread(TComPort* port, TComSettings settings)
    : TPortThread(*port), Port(port), Settings(std::move(settings)) {}

int TComThread::OpenDevice() {
  const bool opened =
      Serial.Open(TComPort::DevicePath(Settings.PortName), Settings.BaudRate, Settings.DataBits,
                  Settings.Parity, Settings.StopBits == 2 ? 2 : 1);
  if (!opened) {
    DebugTrace("COM: " + Settings.PortName + ": " + Serial.LastErrorText());
    return Serial.LastError();
  }
  // Give a device that resets when its line opens a moment before anything is sent; a
  // disconnect cuts the pause short.
  Pause(SettleMs);
  return 0;
}

void TComThread::ReadAvailable() {
  const long n = Serial.Read(Buffer, sizeof Buffer);
  if (n > 0) {
    const std::string_view bytes(Buffer, static_cast<size_t>(n));
    Captured(bytes, Capture::KindRead);
    Received(bytes);
    return;
  }
  if (n == 0) return;
  // A device error drops the fragment: closing it artificially would decode a cut-off number.
  DropFragment();
  if (Serial.LastError() == EIO) MarkLost(EIO);
  // A failing device would fail again at once.
  PauseAfterError();
}

bool TComThread::WriteQueued() {
  for (;;) {
    TSendQueue::TBatch& batch = Queue.Pending();
    if (batch.Empty()) return false;
    const long n =
        Serial.WriteSome(batch.Bytes.data() + batch.Done, batch.Bytes.size() - batch.Done);
    if (n == 0) return true;
    if (n > 0) {
      Queue.Written(static_cast<size_t>(n));
      continue;
    }
    // The device failed: what was queued for it is given up.
    if (Serial.LastError() == EIO) MarkLost(EIO);
    DebugTrace("COM: " + Settings.PortName + ": " + Serial.LastErrorText());
    Queue.Written(batch.Bytes.size() - batch.Done);
  }
}

// ---- TComPort ----

TComPort::TComPort() {
  FileLoadSet = ClassSet;
}

TComPort::~TComPort() {
  Disconnect();
}

TComPort* TComPort::Factory() {
  return static_cast<TComPort*>(PortList.Adopt(std::make_unique<TComPort>()));
}

std::string TComPort::DevicePath(const std::string& portName) {
  if (portName.size() > 3 && (portName.compare(0, 3, "COM") == 0)) {
    int n = 0;
    for (size_t i = 3; i < portName.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(portName[i]))) return portName;
      n = n * 10 + (portName[i] - '0');
      if (n > 1000) return portName;
    }
    if (n >= 1) return "/dev/ttyS" + std::to_string(n - 1);
  }
  return portName;
}

std::unique_ptr<TPortThread> TComPort::CreateThread() {
  return std::make_unique<TComThread>(this,
                                      TComSettings{PortName, Parity, BaudRate, DataBits, StopBits});
}

std::string TComPort::Description() const {
  return PortName + " | " + std::to_string(BaudRate);
}

void TComPort::SetParity(char parity) {
  // Anything else would be saved as a letter the reader cannot give back (a control
  // character, say), and the device would take it as no parity anyway.
  if (parity != '\0' && std::strchr("NEOMS", parity)) Parity = parity;
}
