// Decoding of channel messages into the channel store, and the timed refresh walk.
#include "protocol/uTerminal.h"

#include "protocol/uCompile.h"

TTerminal* Terminal = nullptr;

TDecodeResult TTerminal::Decode(std::string_view msg, const TChannelFilter* port) {
  TDecodeResult r;
  const int n = static_cast<int>(msg.size());
  // A message must start with '#' and end with ';'. On any rejection r is returned as filled so
  // far.
  if (n < 1 || msg[0] != '#' || msg[static_cast<size_t>(n - 1)] != ';') return r;

  // Type letter at position 3, 4 or 5 (1-based), "F" before "S"; never at the final ";".
  int p = 0;
  // pos < n keeps the letter off the final ';'. The letter sits at 3..5, so the channel has one to
  // three digits (0..999). For "#12F3.5;", p = 4, the channel is 12 and the payload is "3.5".
  for (int pos = 3; pos <= 5 && pos < n && p == 0; ++pos) {
    const char c = msg[static_cast<size_t>(pos - 1)];
    if (c == 'F' || c == 'S') p = pos;
  }
  if (p == 0) return r;

  int channel = 0;
  // Any non-digit between '#' and the type letter rejects the message.
  for (int i = 2; i < p; ++i) {
    const char c = msg[static_cast<size_t>(i - 1)];
    if (c < '0' || c > '9') return r;
    channel = channel * 10 + (c - '0');
  }
  r.Channel = channel;
  r.Type = msg[static_cast<size_t>(p - 1)];
  r.Payload = msg.substr(static_cast<size_t>(p), static_cast<size_t>(n - 1 - p));

  // The port filter applies only from channel 50 up; a filtered message still reports its channel,
  // type and payload in r.
  if (port && channel >= 50 && port->FilterActive &&
      (channel < port->FilterLow || channel > port->FilterHigh))
    return r;

  if (channel == 0) {
    if (!Console || !Console->ConsoleActive()) return r;
    // The console gets the type letter and payload, without '#', the channel digits or the final
    // ';'.
    Console->ConsoleMessage(msg.substr(static_cast<size_t>(p - 1), static_cast<size_t>(n - p)));
    r.Stored = r.Handled = true;
    return r;
  }

  TKanal& kanal = Kanal[channel];
  if (r.Type == 'F') {
    double value;
    // An unparsable number leaves the channel unchanged, and Stored is never set.
    if (!StrToFloatOk(r.Payload, value)) return r;
    kanal.Value = value;
    // Arrivals only grows; CheckStale compares its sum to notice fresh data.
    ++kanal.Arrivals;
    r.Stored = true;
    // Handled becomes true only if the channel has at least one reader; each reader is
    // recalculated with the new value.
    for (TElementBase* element : kanal.Readers) {
      Calculate(element, *this);
      r.Handled = true;
    }
  } else {
    kanal.Text.assign(r.Payload.data(), r.Payload.size());
    ++kanal.Arrivals;
    r.Stored = true;
    for (TElementBase* element : kanal.Readers) {
      DeliverText(element, *this);
      r.Handled = true;
    }
  }
  return r;
}

bool TTerminal::Send(int channel, const std::string& msg) {
  // Returns false without sending when the link is closed or there is no port list.
  if (!Connected || !Ports) return false;
  return Ports->SendAll(channel, msg);
}

void TTerminal::AddReader(int channel, TElementBase* element) {
  // Channels outside the store are ignored. Duplicates are skipped, so an element that reads a
  // channel twice is still recalculated once per message.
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
    // Under the lock only copies are made; drawing follows once the receive threads may go on.
    FTaken.clear();
    std::lock_guard<std::mutex> lock(DecoderLock);
    const auto start = std::chrono::steady_clock::now();
    for (TElementBase* element : RefreshList) {
      if (!element->Dirty) continue;
      element->TakeDelivered();
      FTaken.push_back(element);
    }
    // Records how long this tick held DecoderLock for copying.
    RefreshLockHeld = std::chrono::steady_clock::now() - start;
  }
  // Elements are destroyed on this thread only, so every taken one still exists here.
  for (TElementBase* element : FTaken)
    element->UpdateDisplay();
  CheckStale(std::chrono::steady_clock::now());
  // The alive flag flips once per tick, so OnAlive sees alternating true and false.
  AliveState = !AliveState;
  if (OnAlive) OnAlive(AliveState);
}

void TTerminal::CheckStale(std::chrono::steady_clock::time_point now) {
  FStaleChanged.clear();
  {
    std::lock_guard<std::mutex> lock(DecoderLock);
    // A limit of zero or less turns stale marking off.
    const std::chrono::milliseconds limit(StaleAfterMs.load());
    for (TElementBase* e : StaleList) {
      uint32_t arrivals = 0;
      for (int i = 0; i < e->RuleChannels.Count(); ++i) {
        const int ch = e->RuleChannels[i];
        // Channel 0 and out-of-range channels are skipped. The sum may wrap, which is harmless
        // because only a change in it is tested.
        if (ch > 0 && ch < ChannelCount) arrivals += Kanal[ch].Arrivals;
      }
      // Watched from the first check on; fresh again whenever one of its channels stored.
      if (arrivals != e->SeenArrivals || !e->Watched) {
        e->SeenArrivals = arrivals;
        e->FreshSince = now;
        e->Watched = true;
      }
      // An element without channels never goes stale. With a 2000 ms limit, it goes stale once
      // 2000 ms pass with no new arrival.
      const bool stale =
          limit.count() > 0 && e->RuleChannels.Count() > 0 && now - e->FreshSince >= limit;
      if (stale == e->Stale) continue;
      e->Stale = stale;
      FStaleChanged.push_back(e);
    }
  }
  // StaleChanged runs after DecoderLock is released, so redrawing does not block the receive
  // threads.
  for (TElementBase* e : FStaleChanged)
    e->StaleChanged();
}

std::unique_lock<std::mutex> LockDecoder() {
  // With no store, the lock returned owns no mutex.
  if (!Terminal) return {};
  return std::unique_lock<std::mutex>(Terminal->DecoderLock);
}
