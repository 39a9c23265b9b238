// The channel store: 1000 channels with their last number, last text, readers and
// writers; the decoder for incoming messages and the hand-off of outgoing ones.
#pragma once

#include "protocol/uElementBase.h"
#include "protocol/uLists.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

constexpr int ChannelCount = 1000;
constexpr int MaxMessageLength = 255;

struct TKanal {
  double Value = 0;
  std::string Text;
  TPtrList<TElementBase> Readers;
  TPtrList<TElementBase> Writers;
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

class TTerminal {
public:
  TTerminal() = default;
  TTerminal(const TTerminal&) = delete;
  TTerminal& operator=(const TTerminal&) = delete;

  /// Validates msg, applies the port's filter, stores the payload and recalculates the
  /// channel's readers. The caller holds DecoderLock. Returns Handled.
  bool Decode(std::string_view msg, const TChannelFilter* port);
  void Decode(std::string_view msg, const TChannelFilter* port, bool& handled) {
    handled = Decode(msg, port);
  }

  /// Hands msg to the ports when connected; false otherwise or when no port wrote it.
  bool Send(int channel, const std::string& msg);
  void Send(int channel, const std::string& msg, bool& sent) { sent = Send(channel, msg); }

  void AddReader(int channel, TElementBase* element);
  void AddWriter(int channel, TElementBase* element);
  void ClearReaders();
  void ClearWriters();

  /// GUI thread: UpdateDisplay of every dirty element of RefreshList (under DecoderLock),
  /// then toggles AliveState and reports it through OnAlive.
  void RefreshTick();

  TKanal Kanal[ChannelCount];
  std::atomic<bool> Connected{false};
  std::mutex DecoderLock;
  /// Set by Decode, read under DecoderLock: the last message was well formed, passed the
  /// filter and was stored (or taken by the console), whether or not an element reads it.
  bool LastDecodeStored = false;
  bool AliveState = false;

  TConsoleSink* Console = nullptr;
  TPortSender* Ports = nullptr;
  /// Called by RefreshTick with the new AliveState (white when true, black when false).
  std::function<void(bool)> OnAlive;
};

/// The single channel store; created at start-up.
extern TTerminal* Terminal;
