// Number/text conversions, 1-based string scanners and the two growable lists
// that the decoder, the rule engine, the record reader and the instruments share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------- decimal separator

/// The locale's decimal separator ("," or "."), read once by InitDecimalSeparator.
char DecimalSeparator();
/// Reads LC_NUMERIC of the user's locale once at start-up. Nothing else changes it.
void InitDecimalSeparator();
/// For tests and tools that need a fixed separator regardless of the environment.
void SetDecimalSeparator(char sep);

// ---------------------------------------------------------------- conversions

/// Only "0"-"9", non-empty, fits a signed 32-bit integer.
bool StrToIntDigits(std::string_view text, int32_t& value);
/// Leading blanks skipped; optional sign and decimal digits, or "$" and up to 8 hex digits.
bool StrToIntOk(std::string_view text, int32_t& value);
/// Decimal literal with "," or "." as separator, blanks around it ignored. Never allocates.
bool StrToFloatOk(std::string_view text, double& value);
/// General format, up to 15 significant digits, locale separator, "E" only for extreme magnitudes.
bool FloatToStrOk(double value, std::string& text);
std::string FloatToStr(double value);
/// The first "," or "." becomes the locale separator.
std::string NormalizeDecimal(std::string_view text);
/// The most decimals a number is shown with: FloatToStrOk never writes more than 18.
constexpr int MaxDecimals = 20;
/// Cuts (never rounds) a FloatToStrOk text to n decimals; pads with zeros when asked.
std::string FormatDecimals(const std::string& text, int n, bool pad);
std::string Zeros(int n);
bool TextToBool(std::string_view text, bool& value);
std::string BoolToText(bool value);
/// "$" and 8 upper-case hex digits of the 32-bit pattern.
std::string ColorToText(int32_t color);
/// The text on one line: every line break (CR LF, CR or LF) becomes one blank.
std::string SingleLine(std::string_view text);
/// The first n characters of a UTF-8 text (never cuts a character in two).
std::string CutChars(const std::string& text, int n);

// ---------------------------------------------------------------- 1-based scanners
// Positions count from 1; 0 means "not found". An empty pattern never matches.

int PosRange(std::string_view s, std::string_view p, int from, int to);
int PosFrom(std::string_view s, std::string_view p, int from);
int PosAnyRange(std::string_view s, std::string_view c, int from, int to);
int PosAnyFrom(std::string_view s, std::string_view c, int from);
int PosAny(std::string_view s, std::string_view c);
int PosNotAnyRange(std::string_view s, std::string_view c, int from, int to);
int PosNotAnyFrom(std::string_view s, std::string_view c, int from);
int PosNotAny(std::string_view s, std::string_view c);
int SkipBlanks(std::string_view s, int from, int to);
int SkipBlanksFrom(std::string_view s, int from);
int LastNonBlank(std::string_view s, int low, int high);
int LastNonBlankFrom(std::string_view s, int low);
std::string CopyRange(std::string_view s, int a, int b);
std::string CopyFrom(std::string_view s, int a);
bool MatchAtRange(std::string_view s, std::string_view p, int pos, int limit);
bool MatchAt(std::string_view s, std::string_view p, int pos);
/// Lowers "A"-"Z" of s before comparing; callers pass lower-case patterns.
bool MatchAtCI(std::string_view s, std::string_view p, int pos);

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// ---------------------------------------------------------------- lists

/// Growable list of 32-bit integers; Items are read from 0 to Count()-1.
class TIntList {
public:
  void Add(int32_t v) { Items.push_back(v); }
  void Clear() {
    Items.clear();
    Items.shrink_to_fit();
  }
  int Count() const { return static_cast<int>(Items.size()); }
  int32_t operator[](int i) const { return Items[static_cast<size_t>(i)]; }
  std::vector<int32_t> Items;
};

/// Growable list of object references; it does not own its entries.
template <class T> class TPtrList {
public:
  void Add(T* p) { Items.push_back(p); }
  void Clear() {
    Items.clear();
    Items.shrink_to_fit();
  }
  int Count() const { return static_cast<int>(Items.size()); }
  T* operator[](int i) const { return Items[static_cast<size_t>(i)]; }
  int IndexOf(const T* p) const {
    for (size_t i = 0; i < Items.size(); ++i)
      if (Items[i] == p) return static_cast<int>(i);
    return -1;
  }
  bool Remove(const T* p) {
    const int i = IndexOf(p);
    if (i < 0) return false;
    Items.erase(Items.begin() + i);
    return true;
  }
  typename std::vector<T*>::const_iterator begin() const { return Items.begin(); }
  typename std::vector<T*>::const_iterator end() const { return Items.end(); }
  std::vector<T*> Items;
};
