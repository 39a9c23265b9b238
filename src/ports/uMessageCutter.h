// Cuts "#" .. ";" messages out of what a port receives; the one cutter of the serial and UDP
// ports.
#pragma once

#include "protocol/uTerminal.h"

#include <cstddef>
#include <string_view>

/// Where the cutter hands what it cut. Called on the receiving thread, synchronously: a text
/// is valid only during the call.
class TMessageSink {
public:
  virtual ~TMessageSink() = default;
  /// A complete message, from its "#" up to and with its ";".
  virtual void Message(std::string_view msg) = 0;
  /// MaxMessageLength characters from a "#" without a ";" among them: no message. The cutter
  /// has dropped them and waits for the next "#".
  virtual void Overlong(std::string_view fragment) = 0;
};

/// The rules, the same for every port:
/// - a message runs from a "#" up to the first ";" after it; a "#" inside it does not start a
///   new one (the message is then one that Decode rejects);
/// - bytes outside messages are dropped;
/// - a message ends at MaxMessageLength characters, ";" included; when that many have come
///   without a ";", they are handed over as over-long and dropped, and the next "#" starts
///   afresh (the rest up to the ";" lies outside any message, so the message after it is kept);
/// - a message may continue in the next Feed; whoever knows that it cannot (the end of a
///   datagram, a failed read, a disconnect) calls DropFragment.
/// Holds at most MaxMessageLength bytes of its own and allocates nothing.
class TMessageCutter {
public:
  /// Cuts what bytes holds, continuing a message left open by the previous call.
  void Feed(std::string_view bytes, TMessageSink& sink);
  /// Forgets a message being collected: a fragment is never closed and decoded.
  void DropFragment() { Length = 0; }
  /// A message has begun and not yet ended.
  bool Collecting() const { return Length > 0; }

  static constexpr size_t Capacity = static_cast<size_t>(MaxMessageLength);

private:
  char Message[Capacity];
  size_t Length = 0; ///< bytes of the open message; its "#" makes it at least 1
};
