// The serial-line port: connect, send, loss detection, and its receive thread.
// device.
#include "ports/uComPort.h"

#include "core/uCaptureFormat.h"
#include "protocol/uDebugLog.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {
/// Time a device that resets when its line opens is given before anything is sent.
constexpr int SettleMs = 100;
} // namespace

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

TComThread::TComThread(TComPort* port) : TPortThread(*port), Port(port) {}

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
  if (Serial.LastError() == EIO) MarkLost();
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
    if (Serial.LastError() == EIO) MarkLost();
    DebugTrace("COM: " + Port->PortName + ": " + Serial.LastErrorText());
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

void TComPort::Connect() {
  if (Connected) return;
  {
    std::lock_guard<std::shared_mutex> lock(SendLock);
    Thread = std::make_unique<TComThread>(this);
    const bool opened = Thread->Serial.Open(DevicePath(PortName), BaudRate, DataBits, Parity,
                                            StopBits == 2 ? 2 : 1);
    if (!opened) DebugTrace("COM: " + PortName + ": " + Thread->Serial.LastErrorText());
    // Give a device that resets when its line opens a moment before anything is sent.
    if (opened) std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
    Connected = opened;
  }
  TPXPort::Connect();
}

void TComPort::StartReceiving() {
  if (Thread && Connected) Thread->Start();
}

void TComPort::Disconnect() {
  Connected = false;
  if (!Thread) return;
  // The thread ends before the device closes, so no read runs on a closed handle.
  Thread->TerminateAndWait();
  std::lock_guard<std::shared_mutex> lock(SendLock);
  Thread->Serial.Close();
  Thread.reset();
}

bool TComPort::IsLost() const {
  std::shared_lock<std::shared_mutex> lock(SendLock);
  return Thread && Thread->Lost();
}

bool TComPort::Send(const std::string& msg) {
  std::shared_lock<std::shared_mutex> lock(SendLock);
  if (!Connected || !Thread) return false;
  return Thread->Enqueue(msg);
}

std::string TComPort::Description() const {
  return PortName + " | " + std::to_string(BaudRate);
}

void TComPort::SetParity(char parity) {
  // Anything else would be saved as a letter the reader cannot give back (a control
  // character, say), and the device would take it as no parity anyway.
  if (parity != '\0' && std::strchr("NEOMS", parity)) Parity = parity;
}
