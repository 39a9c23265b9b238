// The console text still to be shown: channel 0 texts split into lines as they arrive, kept
// only as far as the view's last lines will show them, so a flood costs the view at most one
// screenful per update and never grows the memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

class TConsoleText {
public:
  /// What the view shows at most: lines, and bytes per line (a longer line goes on in a new
  /// line, at a character boundary, as the view would wrap it anyway).
  static constexpr size_t MaxLines = 201;
  static constexpr size_t MaxLineLength = 4096;

  /// What a view applies in one step: Continued goes onto its last line, then every entry of
  /// Lines starts a new line. With Replace the view's old lines are pushed out anyway: the view
  /// becomes Lines alone.
  struct TPending {
    bool Replace = false;
    std::string Continued;
    std::deque<std::string> Lines;
    bool Empty() const { return !Replace && Continued.empty() && Lines.empty(); }
  };

  /// The view starts as one line of openLength bytes.
  explicit TConsoleText(size_t openLength = 0) : FOpenLength(openLength) {}

  /// Any thread: adds one channel 0 text from its type letter on ("S", "F", "s" or "f"; other
  /// texts are ignored). A written backslash n, a carriage return (a line feed right after it
  /// belonging to it) and a line feed start a new line; a line feed right before a carriage
  /// return starts none. True when something changed.
  bool Add(std::string_view text);
  /// GUI thread: takes what is pending into into (whose storage is reused).
  void Take(TPending& into);
  /// The view became one empty line: nothing pending.
  void Clear();
  /// Lines that were started but pushed out before a view showed them.
  uint64_t Dropped() const;

private:
  void AppendPiece(std::string_view piece);
  void Append(std::string_view part);
  void NewLine();
  std::string& OpenLine();

  mutable std::mutex FLock;
  TPending FPending;
  size_t FOpenLength; ///< bytes on the last line, shown and pending
  uint64_t FDropped = 0;
};
