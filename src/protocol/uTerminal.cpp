// Decoding of channel messages into the channel store, and the timed refresh walk.
#include "protocol/uTerminal.h"

#include "protocol/uCompile.h"

TTerminal* Terminal = nullptr;

bool TTerminal::Decode(std::string_view msg, const TChannelFilter* port) {
  LastDecodeStored = false;
  const int n = static_cast<int>(msg.size());
  if (n < 1 || msg[0] != '#' || msg[static_cast<size_t>(n - 1)] != ';') return false;

  // Type letter at position 3, 4 or 5 (1-based), "F" before "S"; never at the final ";".
  int p = 0;
  for (int pos = 3; pos <= 5 && pos < n && p == 0; ++pos) {
    const char c = msg[static_cast<size_t>(pos - 1)];
    if (c == 'F' || c == 'S') p = pos;
  }
  if (p == 0) return false;

  int channel = 0;
  for (int i = 2; i < p; ++i) {
    const char c = msg[static_cast<size_t>(i - 1)];
    if (c < '0' || c > '9') return false;
    channel = channel * 10 + (c - '0');
  }

  if (port && channel >= 50 && port->FilterActive &&
      (channel < port->FilterLow || channel > port->FilterHigh))
    return false;

  const char type = msg[static_cast<size_t>(p - 1)];
  const std::string_view payload =
      msg.substr(static_cast<size_t>(p), static_cast<size_t>(n - 1 - p));

  if (channel == 0) {
    if (!Console || !Console->ConsoleActive()) return false;
    Console->ConsoleMessage(msg.substr(static_cast<size_t>(p - 1), static_cast<size_t>(n - p)));
    LastDecodeStored = true;
    return true;
  }

  TKanal& kanal = Kanal[channel];
  bool handled = false;
  if (type == 'F') {
    double value;
    if (!StrToFloatOk(payload, value)) return false;
    kanal.Value = value;
    LastDecodeStored = true;
    for (TElementBase* element : kanal.Readers) {
      Calculate(element);
      handled = true;
    }
  } else {
    kanal.Text.assign(payload.data(), payload.size());
    LastDecodeStored = true;
    for (TElementBase* element : kanal.Readers) {
      DeliverText(element);
      handled = true;
    }
  }
  return handled;
}

bool TTerminal::Send(int channel, const std::string& msg) {
  if (!Connected || !Ports) return false;
  return Ports->SendAll(channel, msg);
}

void TTerminal::AddReader(int channel, TElementBase* element) {
  if (channel < 0 || channel >= ChannelCount) return;
  TPtrList<TElementBase>& readers = Kanal[channel].Readers;
  if (readers.IndexOf(element) < 0) readers.Add(element);
}

void TTerminal::AddWriter(int channel, TElementBase* element) {
  if (channel < 0 || channel >= ChannelCount) return;
  TPtrList<TElementBase>& writers = Kanal[channel].Writers;
  if (writers.IndexOf(element) < 0) writers.Add(element);
}

void TTerminal::ClearReaders() {
  for (TKanal& k : Kanal)
    k.Readers.Clear();
}

void TTerminal::ClearWriters() {
  for (TKanal& k : Kanal)
    k.Writers.Clear();
}

void TTerminal::RefreshTick() {
  {
    // The decoding thread writes values under this lock; drawing reads them under it.
    std::lock_guard<std::mutex> lock(DecoderLock);
    for (TElementBase* element : RefreshList)
      if (element->Dirty) element->UpdateDisplay();
  }
  AliveState = !AliveState;
  if (OnAlive) OnAlive(AliveState);
}
