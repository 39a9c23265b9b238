// Conversions and scanners with fixed edge behaviour; the decoder and the record reader rely on it.
#include "protocol/uLists.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// Stays '.' until InitDecimalSeparator or SetDecimalSeparator runs. FloatToStrOk, NormalizeDecimal
// and FormatDecimals read it when they write a separator.
char gDecimalSeparator = '.';

int Len(std::string_view s) {
  return static_cast<int>(s.size());
}
// Position is 1-based, so At(s, 1) is s[0]; the caller keeps pos within 1..Len(s).
char At(std::string_view s, int pos) {
  return s[static_cast<size_t>(pos - 1)];
}
bool InSet(char ch, std::string_view set) {
  return set.find(ch) != std::string_view::npos;
}
bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}
} // namespace

char DecimalSeparator() {
  return gDecimalSeparator;
}

void InitDecimalSeparator() {
  // Only the separator is taken from the locale; the conversions below never call
  // locale-dependent C functions, so the process locale may stay whatever Qt sets.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied, because the next setlocale call may overwrite the string that setlocale
  // returned.
  std::string saved = previous ? previous : "C";
  // The empty name selects the locale from the environment. If that fails, the separator keeps its
  // previous value.
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const lconv* lc = std::localeconv();
    // Only ',' is kept; any other separator the locale reports becomes '.'.
    gDecimalSeparator = (lc && lc->decimal_point && lc->decimal_point[0] == ',') ? ',' : '.';
  }
  // Puts the saved LC_NUMERIC back, so the process locale ends as it was before the call.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

void SetDecimalSeparator(char sep) {
  // Any character other than ',' gives '.'.
  gDecimalSeparator = sep == ',' ? ',' : '.';
}

// ---------------------------------------------------------------- conversions

bool StrToIntDigits(std::string_view text, int32_t& value) {
  // value is 0 after every failed parse.
  value = 0;
  if (text.empty()) return false;
  // The sum is kept in 64 bits so that the limit check runs before overflow. For example,
  // "2147483648" fails and leaves value at 0.
  int64_t v = 0;
  for (char ch : text) {
    if (!IsDigit(ch)) return false;
    v = v * 10 + (ch - '0');
    if (v > INT32_MAX) return false;
  }
  value = static_cast<int32_t>(v);
  return true;
}

bool StrToIntOk(std::string_view text, int32_t& value) {
  value = 0;
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  // Hex form: no sign and no trailing blanks are allowed after '$'. "$FF" gives 255, and eight
  // digits fill the whole 32-bit pattern, so "$FFFFFFFF" gives -1.
  if (i < text.size() && text[i] == '$') {
    ++i;
    const size_t digits = text.size() - i;
    if (digits == 0 || digits > 8) return false;
    uint32_t v = 0;
    for (; i < text.size(); ++i) {
      const char ch = text[i];
      uint32_t d;
      if (IsDigit(ch))
        d = static_cast<uint32_t>(ch - '0');
      else if (ch >= 'a' && ch <= 'f')
        d = static_cast<uint32_t>(ch - 'a' + 10);
      else if (ch >= 'A' && ch <= 'F')
        d = static_cast<uint32_t>(ch - 'A' + 10);
      else
        return false;
      v = (v << 4) | d;
    }
    value = static_cast<int32_t>(v);
    return true;
  }
  bool negative = false;
  // A lone "+" or "-" is rejected by the next check.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    v = v * 10 + (text[i] - '0');
    // The limit allows INT32_MAX + 1 so that "-2147483648" passes; a positive 2147483648 is then
    // rejected after the sign is applied.
    if (v > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool StrToFloatOk(std::string_view text, double& value) {
  value = 0;
  size_t b = 0, e = text.size();
  // Trims blanks (space and tab) at both ends; text that is empty or all blank fails.
  while (b < e && IsBlank(text[b]))
    ++b;
  while (e > b && IsBlank(text[e - 1]))
    --e;
  if (b == e) return false;

  // Validate the literal and copy it with "." as separator for from_chars, which is
  // locale independent and does not allocate.
  char buf[320];
  size_t n = 0;
  const size_t room = sizeof(buf) - 1;
  // Each character of text yields at most one character in buf, so a trimmed literal of at most
  // 319 characters always fits with its terminator.
  if (e - b > room) return false;
  size_t i = b;
  // A '+' is dropped and a '-' is copied, so buf[0] tells the sign to the range handling below.
  if (text[i] == '+' || text[i] == '-') {
    if (text[i] == '-') buf[n++] = '-';
    ++i;
  }
  int mantissaDigits = 0;
  bool separator = false;
  for (; i < e; ++i) {
    const char ch = text[i];
    if (IsDigit(ch)) {
      buf[n++] = ch;
      ++mantissaDigits;
    } else if (ch == ',' || ch == '.') {
      if (separator) return false;
      separator = true;
      buf[n++] = '.';
    } else {
      break;
    }
  }
  // At least one digit is needed: ".5" and "5." pass, but "." and "e5" do not.
  if (mantissaDigits == 0) return false;
  // The exponent needs at least one digit, so "1e" and "1e+" fail.
  if (i < e && (text[i] == 'e' || text[i] == 'E')) {
    buf[n++] = 'e';
    ++i;
    if (i < e && (text[i] == '+' || text[i] == '-')) buf[n++] = text[i++];
    int expDigits = 0;
    for (; i < e && IsDigit(text[i]); ++i, ++expDigits)
      buf[n++] = text[i];
    if (expDigits == 0) return false;
  }
  // Any other trailing character fails, for example "12abc" or "1e5x".
  if (i != e) return false;
  buf[n] = 0;
  double v = 0;
  const auto res = std::from_chars(buf, buf + n, v, std::chars_format::general);
  if (res.ptr != buf + n) return false;
  // from_chars leaves v unchanged on a range error, so the sign of the exponent decides the
  // result: "1e999" gives +inf, "1e-999" gives 0, and "-1e-999" gives -0.0.
  if (res.ec == std::errc::result_out_of_range) {
    // Overflow gives infinity and underflow zero, as the masked FPU would.
    const bool neg = buf[0] == '-';
    const char* ep = std::strchr(buf, 'e');
    const bool bigExp = ep && ep[1] != '-';
    v = bigExp ? (neg ? -HUGE_VAL : HUGE_VAL) : (neg ? -0.0 : 0.0);
  } else if (res.ec != std::errc()) {
    return false;
  }
  value = v;
  return true;
}

bool FloatToStrOk(double value, std::string& text) {
  // NaN, the infinities and zero are written directly. Because -0.0 == 0, negative zero also gives
  // "0".
  text.clear();
  if (std::isnan(value)) {
    text = "Nan";
    return true;
  }
  if (std::isinf(value)) {
    text = value > 0 ? "+Inf" : "-Inf";
    return true;
  }
  if (value == 0) {
    text = "0";
    return true;
  }
  // 15 significant digits in scientific form: "-d.dddddddddddddde+XX".
  char buf[48];
  // Fourteen digits after the point give 15 significant digits. For example, 1234.5 becomes
  // "1.23450000000000e+03".
  const auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::scientific, 14);
  if (res.ec != std::errc()) return false;
  const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  const size_t epos = sci.find('e');
  if (epos == std::string_view::npos) return false;
  int exponent = 0;
  {
    // The '+' is removed because integer from_chars does not accept a leading plus.
    std::string_view es = sci.substr(epos + 1);
    if (!es.empty() && es[0] == '+') es.remove_prefix(1);
    std::from_chars(es.data(), es.data() + es.size(), exponent);
  }
  const bool negative = sci[0] == '-';
  std::string digits;
  // Keeps the mantissa digits without the sign and the '.', then drops trailing zeros:
  // "123450000000000" becomes "12345".
  for (size_t i = negative ? 1 : 0; i < epos; ++i)
    if (IsDigit(sci[i])) digits += sci[i];
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();

  if (negative) text += '-';
  const char sep = gDecimalSeparator;
  // Scientific form uses 'E', writes no '+' and pads no zeros. For example, 1e20 gives "1E20" and
  // 1.5e-7 gives "1.5E-7" (with '.' as separator).
  if (exponent >= 15 || exponent < -4) {
    text += digits[0];
    if (digits.size() > 1) {
      text += sep;
      text.append(digits, 1, std::string::npos);
    }
    text += 'E';
    text += std::to_string(exponent);
  } else if (exponent < 0) {
    text += '0';
    text += sep;
    text.append(static_cast<size_t>(-exponent - 1), '0');
    text += digits;
  } else {
    const size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      text += digits;
      text.append(intDigits - digits.size(), '0');
    } else {
      text.append(digits, 0, intDigits);
      text += sep;
      text.append(digits, intDigits, std::string::npos);
    }
  }
  return true;
}

std::string FloatToStr(double value) {
  std::string s;
  // A failure is ignored here; the text was cleared, so it comes back empty.
  FloatToStrOk(value, s);
  return s;
}

std::string NormalizeDecimal(std::string_view text) {
  std::string s(text);
  const size_t p = s.find_first_of(",.");
  // Only the first separator is replaced; any later ',' or '.' stays as it is.
  if (p != std::string::npos) s[p] = gDecimalSeparator;
  return s;
}

std::string FormatDecimals(const std::string& text, int n, bool pad) {
  n = std::min(n, MaxDecimals); // padding beyond what a double shows would only build zeros
  // The separator is looked up before the exponent is cut off. One found at or after the exponent
  // counts as no separator.
  const size_t sepPos = text.find_first_of(",.");
  std::string t = text, exponent;
  const size_t ePos = t.find_first_of("Ee");
  if (ePos != std::string::npos) {
    exponent = t.substr(ePos);
    t.erase(ePos);
  }
  std::string result;
  if (sepPos == std::string::npos || sepPos >= t.size()) {
    result = t;
    if (pad && n > 0) {
      // When padding a number that has no separator, the locale separator is added, e.g. "3" with
      // n = 2 becomes "3.00" under '.'.
      result += gDecimalSeparator;
      result += Zeros(n);
    }
  } else {
    // k is the number of decimals present. "3.14159" with n = 2 is cut to "3.14", with no
    // rounding; "3.1" with n = 3 and pad gives "3.100"; any n of 0 or less drops the separator, as
    // in "3".
    const int k = static_cast<int>(t.size() - sepPos - 1);
    if (k <= n) {
      result = t;
      if (pad) result += Zeros(n - k);
    } else if (n > 0) {
      result = t.substr(0, sepPos + 1 + static_cast<size_t>(n));
    } else {
      result = t.substr(0, sepPos);
    }
  }
  // The exponent is put back after the cut: "1.2345E20" with n = 2 gives "1.23E20".
  return result + exponent;
}

std::string Zeros(int n) {
  // A count of zero or less gives an empty string.
  return n > 0 ? std::string(static_cast<size_t>(n), '0') : std::string();
}

bool TextToBool(std::string_view text, bool& value) {
  value = false;
  // Case-sensitive prefix match: "trueish" gives true. A text starting with "false" returns true
  // with value false; any other text returns false.
  if (text.substr(0, 4) == "true") {
    value = true;
    return true;
  }
  return text.substr(0, 5) == "false";
}

std::string BoolToText(bool value) {
  return value ? "true" : "false";
}

std::string ColorToText(int32_t color) {
  char buf[12];
  // The buffer holds "$", eight hex digits and the terminator. A negative color prints its bit
  // pattern, so -1 gives "$FFFFFFFF".
  std::snprintf(buf, sizeof(buf), "$%08X", static_cast<uint32_t>(color));
  return buf;
}

std::string CutChars(const std::string& text, int n) {
  size_t i = 0;
  // Counts lead bytes only; n of 0 or less gives an empty string. For "äb" with n = 1, both bytes
  // of "ä" are kept.
  for (int count = 0; i < text.size(); ++count) {
    if (count == n) break;
    ++i;
    // Continuation bytes belong to the character just started.
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
      ++i;
  }
  return text.substr(0, i);
}

std::string SingleLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Each lone CR or LF is its own blank, so "\n\n" gives two blanks and "\r\n" gives one.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue; // CR LF: one break
    line += c == '\r' || c == '\n' ? ' ' : c;
  }
  return line;
}

// ---------------------------------------------------------------- scanners

bool MatchAtRange(std::string_view s, std::string_view p, int pos, int limit) {
  // Both pos and limit are 1-based. The match must end at or before limit and at or before the end
  // of s.
  if (p.empty() || pos < 1) return false;
  const int last = pos + Len(p) - 1;
  if (last > limit || last > Len(s)) return false;
  return s.compare(static_cast<size_t>(pos - 1), p.size(), p) == 0;
}

bool MatchAt(std::string_view s, std::string_view p, int pos) {
  return MatchAtRange(s, p, pos, Len(s));
}

bool MatchAtCI(std::string_view s, std::string_view p, int pos) {
  // Only ASCII capitals in s are lowered; other bytes are compared as they are, so p must already
  // be lower case.
  if (p.empty() || pos < 1 || pos + Len(p) - 1 > Len(s)) return false;
  for (int i = 0; i < Len(p); ++i) {
    char ch = At(s, pos + i);
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch != p[static_cast<size_t>(i)]) return false;
  }
  return true;
}

int PosRange(std::string_view s, std::string_view p, int from, int to) {
  if (p.empty()) return 0;
  if (from < 1) from = 1;
  // A from below 1 is raised to 1, and the first match wins. For example, PosFrom("abcabc", "bc",
  // 3) gives 5.
  for (int i = from; i + Len(p) - 1 <= to && i + Len(p) - 1 <= Len(s); ++i)
    if (MatchAtRange(s, p, i, to)) return i;
  return 0;
}

int PosFrom(std::string_view s, std::string_view p, int from) {
  return PosRange(s, p, from, Len(s));
}

int PosAnyRange(std::string_view s, std::string_view c, int from, int to) {
  if (from < 1) from = 1;
  // to is clipped to Len(s). A from beyond to gives 0, and an empty set never matches.
  if (to > Len(s)) to = Len(s);
  for (int i = from; i <= to; ++i)
    if (InSet(At(s, i), c)) return i;
  return 0;
}

int PosAnyFrom(std::string_view s, std::string_view c, int from) {
  return PosAnyRange(s, c, from, Len(s));
}
int PosAny(std::string_view s, std::string_view c) {
  return PosAnyRange(s, c, 1, Len(s));
}

int PosNotAnyRange(std::string_view s, std::string_view c, int from, int to) {
  if (from < 1) from = 1;
  if (to > Len(s)) to = Len(s);
  // Returns the first character outside the set: PosNotAny("  x", " ") gives 3.
  for (int i = from; i <= to; ++i)
    if (!InSet(At(s, i), c)) return i;
  return 0;
}

int PosNotAnyFrom(std::string_view s, std::string_view c, int from) {
  return PosNotAnyRange(s, c, from, Len(s));
}
int PosNotAny(std::string_view s, std::string_view c) {
  return PosNotAnyRange(s, c, 1, Len(s));
}

int SkipBlanks(std::string_view s, int from, int to) {
  // Positions outside 1..Len(s) count as blank. An all-blank range gives to + 1, and from > to
  // returns from.
  if (from > to) return from;
  for (int i = from; i <= to; ++i)
    if (i >= 1 && i <= Len(s) && !IsBlank(At(s, i))) return i;
  return to + 1;
}

int SkipBlanksFrom(std::string_view s, int from) {
  return SkipBlanks(s, from, Len(s));
}

int LastNonBlank(std::string_view s, int low, int high) {
  // Mirror of SkipBlanks: high when low > high, low - 1 when the range is all blank.
  if (low > high) return high;
  for (int i = high; i >= low; --i)
    if (i >= 1 && i <= Len(s) && !IsBlank(At(s, i))) return i;
  return low - 1;
}

int LastNonBlankFrom(std::string_view s, int low) {
  return LastNonBlank(s, low, Len(s));
}

std::string CopyRange(std::string_view s, int a, int b) {
  if (a < 1) a = 1;
  // Bounds are clipped to the string: CopyRange("hello", 2, 4) gives "ell", and b < a gives an
  // empty string.
  if (b > Len(s)) b = Len(s);
  if (b < a) return {};
  return std::string(s.substr(static_cast<size_t>(a - 1), static_cast<size_t>(b - a + 1)));
}

std::string CopyFrom(std::string_view s, int a) {
  return CopyRange(s, a, Len(s));
}
