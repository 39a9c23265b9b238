// Turns a rule text into tokens and collects the channels it references.
#include "expr/ULexer.h"

#include "protocol/uDebugLog.h"

namespace {
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsQuote(char c) {
  return c == '"' || c == '\'';
}
} // namespace

// Marks the lex as failed and keeps the text. Tokens and channels added before the failure stay in
// the caller's lists. Callers return right after, which ends Tokenise.
void TLexer::Fail(const char* text) {
  LexOk = false;
  Diagnostic = text;
  DebugTrace(text);
}

// Positions p, i and j are 1-based, so the character at position i is s[i - 1]. LexOk becomes true
// only when the scan reaches the end.
void TLexer::Tokenise(const std::string& source, TTokenList& tokens, TIntList& channels) {
  LexOk = false;
  LexEmpty = false;
  Diagnostic.clear();

  // Trailing control characters and blanks do not count.
  size_t end = source.size();
  // Bytes below 33, which are control characters and blanks, are trimmed from the end. An
  // all-blank source sets LexEmpty and leaves LexOk false.
  while (end > 0 && static_cast<unsigned char>(source[end - 1]) < 33)
    --end;
  const std::string_view s(source.data(), end);
  const int n = static_cast<int>(end);
  if (n == 0) {
    LexEmpty = true;
    return;
  }

  int p = 1;
  for (;;) {
    const int i = SkipBlanksFrom(s, p);
    if (i > n) {
      LexOk = true;
      return;
    }
    const char c = s[static_cast<size_t>(i - 1)];

    if (IsDigit(c)) {
      int j = i;
      // The run takes in '.' and ','. As a result "min(1,2)" lexes "1,2" as one real, and function
      // arguments must be separated by ';'.
      while (j <= n &&
             (IsDigit(s[static_cast<size_t>(j - 1)]) || s[static_cast<size_t>(j - 1)] == '.' ||
              s[static_cast<size_t>(j - 1)] == ','))
        ++j;
      const std::string_view text =
          s.substr(static_cast<size_t>(i - 1), static_cast<size_t>(j - i));
      // A run without a separator goes to the integer conversion, any other to the float
      // conversion; either failing ends the lex.
      if (text.find_first_of(".,") == std::string_view::npos) {
        int32_t v;
        if (!StrToIntDigits(text, v)) return Fail("Lexer: Unclassifiable statement, ");
        tokens.Add(std::make_unique<TIntToken>(v));
      } else {
        double v;
        if (!StrToFloatOk(text, v)) return Fail("Lexer: Unclassifiable statement, ");
        tokens.Add(std::make_unique<TRealToken>(v));
      }
      p = j;
      continue;
    }

    if (c == '#') {
      if (i + 1 > n || !IsDigit(s[static_cast<size_t>(i)]))
        return Fail("Lexer: Unclassifiable statement, Incomplete Source identifier, ");
      int j = i + 1;
      int64_t ch = 0;
      while (j <= n && IsDigit(s[static_cast<size_t>(j - 1)])) {
        // Digits keep being consumed after the value passes 999 but stop adding up, so ch cannot
        // overflow. "#12345" stops at 1234 and fails; "#0007" gives channel 7.
        if (ch <= 999) ch = ch * 10 + (s[static_cast<size_t>(j - 1)] - '0');
        ++j;
      }
      if (ch > 999) return Fail("Lexer: Highest allowed Channel number #999");
      tokens.Add(std::make_unique<TChannelToken>(static_cast<int>(ch)));
      // Each occurrence is added, so a channel used twice is listed twice.
      channels.Add(static_cast<int32_t>(ch));
      p = j;
      continue;
    }

    if (IsQuote(c)) {
      std::string text;
      int j = i + 1;
      bool closed = false;
      for (; j <= n; ++j) {
        const char d = s[static_cast<size_t>(j - 1)];
        if (!IsQuote(d)) {
          text += d;
          continue;
        }
        // A quote right after a slash is part of the text; the slash is dropped.
        if (j - 1 > i && s[static_cast<size_t>(j - 2)] == '/') {
          // The slash was already appended, so it is replaced by the quote: 'a/'b' gives a'b.
          // Requiring j - 1 > i keeps text non-empty here. Either quote character closes the
          // string.
          text.back() = d;
          continue;
        }
        closed = true;
        break;
      }
      if (!closed) return Fail("Lexer: Character string started but not ended, ");
      tokens.Add(std::make_unique<TStringToken>(std::move(text)));
      // Resumes after the closing quote.
      p = j + 1;
      continue;
    }

    int opId = 0;
    // The first match in table order wins, so a two-character symbol is found before its
    // one-character prefix.
    for (int k = 1; k <= OperatorCount && opId == 0; ++k)
      if (MatchAt(s, OperatorTable[k].Symbol, i)) opId = k;
    if (opId != 0) {
      tokens.Add(std::make_unique<TOperatorToken>(opId));
      p = i + static_cast<int>(std::char_traits<char>::length(OperatorTable[opId].Symbol));
      continue;
    }

    // Function names are matched case-insensitively, in table order.
    int funcId = 0;
    for (int k = 1; k <= FunctionCount && funcId == 0; ++k)
      if (MatchAtCI(s, FunctionTable[k].Name, i)) funcId = k;
    if (funcId != 0) {
      tokens.Add(std::make_unique<TFunctionToken>(funcId));
      p = i + static_cast<int>(std::char_traits<char>::length(FunctionTable[funcId].Name));
      continue;
    }

    // Letters that start no function name, or any other character, end the lex here.
    return Fail("Lexer: Unclassifiable statement, ");
  }
}
