// The channel store: 1000 channels with their last number, last text, readers and
// writers; the decoder for incoming messages and the hand-off of outgoing ones.
#pragma once

#include "expr/UInterpreter.h"
#include "protocol/uElementBase.h"
#include "protocol/uLists.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

constexpr int ChannelCount = 1000;
constexpr int MaxMessageLength = 255;

struct TKanal {
  double Value = 0;
  std::string Text;
  TPtrList<TElementBase> Readers;
  TPtrList<TElementBase> Writers;
  /// Values and texts stored so far (it wraps): the stale check sees from it that something
  /// arrived, without a clock read per message.
  uint32_t Arrivals = 0;
};

/// The channel filter of the port a message came from. Channels below 50 always pass.
class TChannelFilter {
public:
  virtual ~TChannelFilter() = default;
  bool FilterActive = false;
  int FilterLow = 0;
  int FilterHigh = 999;
};

/// The console page as the decoder sees it (channel 0).
class TConsoleSink {
public:
  virtual ~TConsoleSink() = default;
  virtual bool ConsoleActive() const = 0;
  /// Decoding thread: the message from the type letter on, without the final ";".
  /// Hand it to the GUI thread in arrival order.
  virtual void ConsoleMessage(std::string_view text) = 0;
};

/// The port list as the channel store sees it.
class TPortSender {
public:
  virtual ~TPortSender() = default;
  /// Writes msg to every port whose filter admits channel; true if one wrote all of it.
  virtual bool SendAll(int channel, const std::string& msg) = 0;
};

/// What Decode did with one message. Channel, Type and Payload are set once the message is
/// well formed, also when the port's filter then drops it.
struct TDecodeResult {
  /// Well formed, admitted by the filter and stored in the channel (or taken by the console),
  /// whether or not an element reads the channel.
  bool Stored = false;
  /// Reached a consumer: at least one element reads the channel, or the console took it.
  bool Handled = false;
  int Channel = -1;
  char Type = 0; ///< 'F' number or 'S' text
  /// The payload between the type letter and the final ";", a view into the decoded message.
  std::string_view Payload;
};

class TTerminal : public TChannelValues {
public:
  TTerminal() = default;
  TTerminal(const TTerminal&) = delete;
  TTerminal& operator=(const TTerminal&) = delete;

  /// Validates msg, applies the port's filter, stores the payload and recalculates the
  /// channel's readers. The caller holds DecoderLock. Allocates nothing beyond the text.
  TDecodeResult Decode(std::string_view msg, const TChannelFilter* port);

  /// Hands msg to the ports when connected; false otherwise or when no port wrote it.
  bool Send(int channel, const std::string& msg);
  void Send(int channel, const std::string& msg, bool& sent) { sent = Send(channel, msg); }

  void AddReader(int channel, TElementBase* element);
  void AddWriter(int channel, TElementBase* element);
  void ClearReaders();
  void ClearWriters();

  /// GUI thread: under DecoderLock only takes what the decoding threads stored into every dirty
  /// element of RefreshList (TakeDelivered); draws them (UpdateDisplay) after releasing it, so a
  /// slow redraw never stalls a receive thread. Then toggles AliveState and reports it.
  void RefreshTick();

  /// GUI thread (RefreshTick): marks the elements of StaleList whose rule's channels have stored
  /// nothing for StaleAfterMs as Stale, and the others fresh again, and tells those that changed
  /// (StaleChanged) after releasing the lock. With StaleAfterMs 0 nothing is stale.
  void CheckStale(std::chrono::steady_clock::time_point now);
  /// How long an input's channels may stay silent before its value counts as stale; 0 is off.
  std::atomic<int> StaleAfterMs{0};

  /// The channel value the interpreter reads.
  double ChannelValue(int channel) const override { return Kanal[channel].Value; }

  TKanal Kanal[ChannelCount];
  std::atomic<bool> Connected{false};
  std::mutex DecoderLock;
  bool AliveState = false;
  /// How long the last RefreshTick held DecoderLock.
  std::chrono::nanoseconds RefreshLockHeld{0};

  TConsoleSink* Console = nullptr;
  TPortSender* Ports = nullptr;
  /// Called by RefreshTick with the new AliveState (white when true, black when false).
  std::function<void(bool)> OnAlive;

private:
  /// The elements taken in the locked step of RefreshTick, drawn after it (reused storage).
  std::vector<TElementBase*> FTaken;
  /// The elements whose stale state changed in the last CheckStale (reused storage).
  std::vector<TElementBase*> FStaleChanged;
};

/// The single channel store; created by InitCore at start-up.
extern TTerminal* Terminal;

/// Takes Terminal's DecoderLock for a GUI-thread change of delivered state; holds nothing when
/// there is no channel store yet.
std::unique_lock<std::mutex> LockDecoder();
