// The console text still to be shown, bounded by what the view can show.
#include "monitor/uConsoleText.h"

#include <utility>

namespace {

bool IsTypeLetter(char c) {
  return c == 'S' || c == 'F' || c == 's' || c == 'f';
}

/// A byte inside a UTF-8 sequence: a line is never cut before it.
bool ContinuesCharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

bool TConsoleText::Add(std::string_view text) {
  if (text.empty() || !IsTypeLetter(text[0])) return false;
  std::string_view rest = text.substr(1);
  std::lock_guard<std::mutex> lock(FLock);
  for (;;) {
    // A written "\n" goes first; what lies before it follows the carriage return and line
    // feed rules like any other text.
    const size_t at = rest.find("\\n");
    AppendPiece(rest.substr(0, at));
    if (at == std::string_view::npos) return true;
    NewLine();
    rest.remove_prefix(at + 2);
  }
}

void TConsoleText::AppendPiece(std::string_view piece) {
  size_t start = 0;
  for (size_t i = 0; i < piece.size(); ++i) {
    const char c = piece[i];
    if (c != '\r' && c != '\n') continue;
    Append(piece.substr(start, i - start));
    start = i + 1;
    if (c == '\n') {
      // A line feed right before a carriage return is not a break of its own.
      if (i + 1 < piece.size() && piece[i + 1] == '\r') continue;
      NewLine();
      continue;
    }
    NewLine();
    if (i + 1 < piece.size() && piece[i + 1] == '\n') start = ++i + 1; // CR LF is one break
  }
  Append(piece.substr(start));
}

void TConsoleText::Append(std::string_view part) {
  while (!part.empty()) {
    if (FOpenLength >= MaxLineLength && !ContinuesCharacter(part.front())) NewLine();
    // Up to the length limit, and then on to the end of the character being written.
    size_t n = std::min(part.size(), MaxLineLength > FOpenLength ? MaxLineLength - FOpenLength : 0);
    while (n < part.size() && ContinuesCharacter(part[n]))
      ++n;
    OpenLine().append(part.substr(0, n));
    FOpenLength += n;
    part.remove_prefix(n);
  }
}

std::string& TConsoleText::OpenLine() {
  if (!FPending.Lines.empty()) return FPending.Lines.back();
  return FPending.Continued;
}

void TConsoleText::NewLine() {
  FOpenLength = 0;
  std::deque<std::string>& lines = FPending.Lines;
  if (lines.size() < MaxLines) {
    lines.emplace_back();
    // As many new lines as the view shows push every line it had out of it.
    if (lines.size() == MaxLines) {
      FPending.Replace = true;
      FPending.Continued.clear();
    }
    return;
  }
  // The oldest pending line would be pushed out of the view at once: its storage takes the
  // new line instead.
  std::string reused = std::move(lines.front());
  lines.pop_front();
  reused.clear();
  lines.push_back(std::move(reused));
  ++FDropped;
}

void TConsoleText::Take(TPending& into) {
  into.Replace = false;
  into.Continued.clear();
  into.Lines.clear();
  std::lock_guard<std::mutex> lock(FLock);
  std::swap(into, FPending);
}

void TConsoleText::Clear() {
  std::lock_guard<std::mutex> lock(FLock);
  FPending.Replace = false;
  FPending.Continued.clear();
  FPending.Lines.clear();
  FOpenLength = 0;
}

uint64_t TConsoleText::Dropped() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FDropped;
}
