// The part of an instrument that the channel store and the rule engine see: its rule,
// the compiled form of the rule, and the value or text last delivered to it.
// The GUI element (TPXElement) derives from this and adds the widget.
#pragma once

#include "expr/ULexer.h"
#include "protocol/uLists.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

/// The values of RuleKind: how a rule is compiled and what it delivers. RuleKind stays an int
/// because it is compared and stored as one.
constexpr int rkNumber = 1;       ///< number expression
constexpr int rkText = 2;         ///< a single text channel
constexpr int rkOutput = 3;       ///< a single output channel
constexpr int rkNumberOrText = 4; ///< number expression, or a single channel passing texts too

class TElementBase {
public:
  virtual ~TElementBase() = default;

  /// Decoding thread: store the number, mark dirty. Never draws.
  virtual void SetValue(double value) {
    Value = value;
    IsNumber = true;
    Dirty = true;
  }
  /// Decoding thread: store the text, mark dirty. Never draws.
  virtual void SetText(const std::string& text) {
    Text = text;
    IsNumber = false;
    Dirty = true;
  }
  /// GUI thread, under DecoderLock: takes what the decoding thread stored (value, text, kind of
  /// the last delivery) into the display copy and clears Dirty (unless RedrawEveryTick). Only
  /// copies, never draws, so the lock is held briefly; a class with more delivered state takes
  /// that here as well.
  virtual void TakeDelivered() {
    ShownValue = Value;
    ShownText = Text;
    ShownIsNumber = IsNumber;
    if (!RedrawEveryTick) Dirty = false;
  }
  /// GUI thread, DecoderLock released: draws what TakeDelivered took (the Shown fields), never
  /// Value or Text, which a receive thread may be writing.
  virtual void UpdateDisplay() {}
  /// GUI thread: Stale changed; the element draws its value greyed or normally again.
  virtual void StaleChanged() {}
  virtual void StreamStart() {}
  virtual void StreamStop() {}

  // Rule and its compiled form.
  std::string RuleText;
  int RuleKind = rkNumber; ///< one of the rk values above
  TTokenList RuleTokens;
  TProgram RuleProgram;
  bool RuleOk = false;
  bool RuleEmpty = false;
  bool RuleIsExpression = false;
  TIntList RuleChannels;
  int OutputChannel = 0;

  // Class traits.
  bool TimedRefresh = false;
  bool IsSubElement = false;
  bool HiddenAtRun = false;
  bool Streaming = false;
  /// Dirty is never cleared: once a value arrived, the timed refresh shows it again at every
  /// tick (displays that show the newest value as it stands, such as the numeric display).
  bool RedrawEveryTick = false;
  /// An input whose value is drawn greyed once its channels fell silent (TTerminal::CheckStale).
  bool StaleCheck = false;

  // Stale state, kept by CheckStale under DecoderLock on the GUI thread.
  bool Stale = false;
  bool Watched = false;      ///< checked at least once since it was compiled
  uint32_t SeenArrivals = 0; ///< the sum of its channels' Arrivals at the last check
  std::chrono::steady_clock::time_point FreshSince{}; ///< when one of them last stored

  // Delivered value; written by the decoding thread, read by the GUI thread, both under
  // DecoderLock.
  double Value = 0;
  double StartValue = 0;
  std::string Text;
  bool IsNumber = false;
  bool Dirty = false;

  // The display copy: taken under DecoderLock, read by UpdateDisplay on the GUI thread only.
  double ShownValue = 0;
  std::string ShownText;
  bool ShownIsNumber = false;
};

/// Every element of every sheet, in sheet order and then element order (sub-elements
/// included). The document installs one; the compiler and the refresh list walk it.
class TElementSource {
public:
  virtual ~TElementSource() = default;
  virtual void CollectElements(std::vector<TElementBase*>& out) const = 0;
};

/// Installed by the document; nullptr means "no sheets".
extern TElementSource* ElementSource;

/// Elements that take part in the timed refresh, rebuilt after every compilation.
extern TPtrList<TElementBase> RefreshList;
/// Elements with StaleCheck, rebuilt with RefreshList.
extern TPtrList<TElementBase> StaleList;

/// Clears RefreshList and appends every element with TimedRefresh, in document order; the same
/// for StaleList and StaleCheck.
void BuildRefreshList();
