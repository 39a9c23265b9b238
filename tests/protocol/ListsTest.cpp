// Conversions and scanners whose edge behaviour the decoder and the record reader rely on.
#include "protocol/uLists.h"

#include "TestSupport.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

// Only LC_ALL values starting with "de_DE" or "C" are checked. With any other locale, or none, the
// test passes without checking anything.
TEST(DecimalSeparator, FollowsTheLocaleOfTheEnvironment) {
  const char* lc = std::getenv("LC_ALL");
  const std::string locale = lc ? lc : "";
  if (locale.rfind("de_DE", 0) == 0) {
    EXPECT_EQ(DecimalSeparator(), ',');
  } else if (locale.rfind("C", 0) == 0) {
    EXPECT_EQ(DecimalSeparator(), '.');
  }
}

// Only plain decimal digits are accepted. Leading zeros are fine, but a blank, a sign or a
// trailing character fails, and so does anything above INT32_MAX.
TEST(StrToIntDigits, Cases) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {{"007", true, 7},
               {"0", true, 0},
               {"2147483647", true, 2147483647},
               {"2147483648", false, 0},
               {"", false, 0},
               {" 1", false, 0},
               {"+1", false, 0},
               {"-1", false, 0},
               {"1a", false, 0},
               {"99999999999999", false, 0}};
  for (const Case& c : cases) {
    // v starts at 123, so each failing case proves the function writes 0 on failure rather than
    // leaving the target as it was.
    int32_t v = 123;
    EXPECT_EQ(StrToIntDigits(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// Leading blanks and a sign are allowed, but a trailing blank is not. "$" takes one to eight hex
// digits in either case and reads them as a 32-bit pattern, so "$FFFFFFFF" is -1; nine digits
// fail. INT32_MIN is accepted, while its positive counterpart overflows.
TEST(StrToIntOk, DecimalAndHexPatterns) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {{"  42", true, 42},
               {"-17", true, -17},
               {"+5", true, 5},
               {"$000000FF", true, 255},
               {"$FFFFFFFF", true, -1},
               {"$ff", true, 255},
               {"$", false, 0},
               {"$123456789", false, 0},
               {"$G0", false, 0},
               {"", false, 0},
               {"-", false, 0},
               {"12 ", false, 0},
               {"-2147483648", true, INT32_MIN},
               {"2147483648", false, 0}};
  for (const Case& c : cases) {
    int32_t v = 123;
    EXPECT_EQ(StrToIntOk(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// Either ',' or '.' works as the separator under any locale, but only one may appear. Outer blanks
// are allowed, an inner blank is not, an exponent needs digits, and nan, inf and hex forms are
// refused.
TEST(StrToFloatOk, AcceptsCommaAndPointUnderAnyLocale) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"12,5", true, 12.5},    {"12.5", true, 12.5},  {" 5", true, 5},       {"5 ", true, 5},
      {"-1.5e3", true, -1500}, {"+2E-2", true, 0.02}, {"1,5E+2", true, 150}, {".5", true, 0.5},
      {"5.", true, 5},         {"1.2.3", false, 0},   {"1,2,3", false, 0},   {"1,5.5", false, 0},
      {"", false, 0},          {"   ", false, 0},     {"abc", false, 0},     {"1e", false, 0},
      {"e5", false, 0},        {"-", false, 0},       {"1 2", false, 0},     {"nan", false, 0},
      {"inf", false, 0},       {"0x10", false, 0}};
  for (const Case& c : cases) {
    double v = 123;
    EXPECT_EQ(StrToFloatOk(c.text, v), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
}

// A result out of range still succeeds: 1e400 gives +infinity and 1e-400 gives 0, instead of
// failing.
TEST(StrToFloatOk, OverflowGivesInfinityUnderflowZero) {
  double v;
  ASSERT_TRUE(StrToFloatOk("1e400", v));
  EXPECT_TRUE(std::isinf(v) && v > 0);
  ASSERT_TRUE(StrToFloatOk("-1e400", v));
  EXPECT_TRUE(std::isinf(v) && v < 0);
  ASSERT_TRUE(StrToFloatOk("1e-400", v));
  EXPECT_EQ(v, 0);
}

// Numbers use at most 15 significant digits, so 1/3 shows fifteen 3s and 0.1+0.2 comes out as
// "0,3". Exponent form starts at 1e15 and below 1e-4: 0.0001 stays plain, 0.00001 becomes "1E-5".
// The exponent has no plus sign and no leading zeros.
TEST(FloatToStrOk, GeneralFormatWithLocaleSeparator) {
  struct Case {
    double value;
    const char* text; // "," stands for the locale separator
  } cases[] = {{0, "0"},
               {12.3, "12,3"},
               {-1500, "-1500"},
               {13.3, "13,3"},
               {0.1 + 0.2, "0,3"},
               {1.0 / 3, "0,333333333333333"},
               {123456789012345.0, "123456789012345"},
               {1e15, "1E15"},
               {1.5e20, "1,5E20"},
               {0.0001, "0,0001"},
               {0.00001, "1E-5"},
               {-2.5e-7, "-2,5E-7"},
               {100, "100"}};
  for (const Case& c : cases) {
    std::string s;
    EXPECT_TRUE(FloatToStrOk(c.value, s));
    EXPECT_EQ(s, Loc(c.text)) << c.value;
  }
  // Values that are not finite get fixed texts in place of digits.
  EXPECT_EQ(FloatToStr(std::nan("")), "Nan");
  EXPECT_EQ(FloatToStr(HUGE_VAL), "+Inf");
  EXPECT_EQ(FloatToStr(-HUGE_VAL), "-Inf");
}

// The allowed error is 1e-14 relative, which fits the 15 significant digits FloatToStr writes.
TEST(FloatToStrOk, RoundTripsThroughStrToFloatOk) {
  for (double v : {12.3, -0.001, 3.14159265358979, 6.02e23, 1e-10, 42.0}) {
    double back;
    ASSERT_TRUE(StrToFloatOk(FloatToStr(v), back));
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
  }
}

// Only the first '.' or ',' becomes the locale separator, so "1.2.3" keeps its second point.
TEST(NormalizeDecimal, ReplacesOnlyTheFirstSeparator) {
  EXPECT_EQ(NormalizeDecimal("1.5"), Loc("1,5"));
  EXPECT_EQ(NormalizeDecimal("1,5"), Loc("1,5"));
  EXPECT_EQ(NormalizeDecimal("1.2.3"), std::string("1") + DecimalSeparator() + "2.3");
  EXPECT_EQ(NormalizeDecimal("12"), "12");
}

// Digits are cut off, not rounded: "2,678" becomes "2,67" and "-0,999" becomes "-0" with its sign
// kept. Zeros are added only when pad is true, n of 0 drops the separator, and an exponent stays
// after the shortened mantissa.
TEST(FormatDecimals, CutsPadsAndKeepsTheExponent) {
  struct Case {
    const char* text;
    int n;
    bool pad;
    const char* result;
  } cases[] = {
      {"3,14159", 2, false, "3,14"}, {"2,5", 3, true, "2,500"},  {"7", 2, true, "7,00"},
      {"7", 0, true, "7"},           {"-0,999", 0, false, "-0"}, {"1,5E20", 3, true, "1,500E20"},
      {"2,678", 2, false, "2,67"},   {"13,3", 2, false, "13,3"}, {"13,3", 2, true, "13,30"},
      {"5,7", 0, false, "5"},        {"7", 2, false, "7"},       {"1E-5", 2, true, "1,00E-5"}};
  for (const Case& c : cases)
    EXPECT_EQ(FormatDecimals(Loc(c.text), c.n, c.pad), Loc(c.result)) << c.text << " " << c.n;
  // No more decimals than a number can show, however many are asked for.
  EXPECT_EQ(FormatDecimals(Loc("2,5"), 2000000000, true), Loc("2,5") + Zeros(MaxDecimals - 1));
  // "7" has no decimals yet, so padding adds the separator and MaxDecimals zeros. "2,5" already
  // has one decimal and gains MaxDecimals-1 zeros.
  EXPECT_EQ(FormatDecimals("7", 2000000000, true), Loc("7,") + Zeros(MaxDecimals));
}

// "\r\n" counts as one break and gives one blank; a lone '\r' or '\n' each gives one blank.
TEST(SingleLine, LineBreaksBecomeBlanks) {
  const std::pair<const char*, const char*> cases[] = {
      {"Kessel\nPXSHEET\nname \"x\"", "Kessel PXSHEET name \"x\""},
      {"a\r\nb", "a b"},
      {"a\rb\n", "a b "},
      {"\n\n", "  "},
      {"eine Zeile", "eine Zeile"}};
  for (const auto& [text, line] : cases)
    EXPECT_EQ(SingleLine(text), line) << text;
}

TEST(TextAndBool, Conversions) {
  bool b = false;
  // TextToBool is case-sensitive and reads a prefix: "truefalse" reads as true, while "True" and
  // "" fail.
  EXPECT_TRUE(TextToBool("truefalse", b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(TextToBool("false", b));
  EXPECT_FALSE(b);
  EXPECT_FALSE(TextToBool("True", b));
  EXPECT_FALSE(TextToBool("", b));
  EXPECT_EQ(BoolToText(true), "true");
  EXPECT_EQ(BoolToText(false), "false");
  // A negative count gives an empty string.
  EXPECT_EQ(Zeros(3), "000");
  EXPECT_EQ(Zeros(-1), "");
}

// ColorToText writes '$' and the 32-bit pattern as eight upper-case hex digits, so -1 is all F.
// StrToIntOk reads it back to the same value.
TEST(ColorToText, EightUpperCaseHexDigitsAndBack) {
  EXPECT_EQ(ColorToText(255), "$000000FF");
  EXPECT_EQ(ColorToText(-1), "$FFFFFFFF");
  EXPECT_EQ(ColorToText(0xC0C0C0), "$00C0C0C0");
  int32_t v;
  ASSERT_TRUE(StrToIntOk(ColorToText(255), v));
  EXPECT_EQ(v, 255);
}

// N counts UTF-8 characters: "Grüße" cut at 3 is "Grü", four bytes. An N past the end returns the
// whole text.
TEST(CutChars, CountsCharactersNotBytes) {
  struct TCase {
    const char* Text;
    int N;
    const char* Cut;
  };
  const TCase cases[] = {
      {"Grüße", 3, "Grü"}, {"Grüße", 10, "Grüße"}, {"Grüße", 0, ""}, {"€€€", 2, "€€"},
      {"", 5, ""},         {"abc", 3, "abc"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(CutChars(c.Text, c.N), c.Cut) << c.Text << " " << c.N;
}

TEST(Scanners, PositionsAreOneBasedAndZeroMeansNotFound) {
  EXPECT_EQ(PosFrom("xabab", "ab", 1), 2);
  EXPECT_EQ(PosFrom("xabab", "ab", 3), 4);
  EXPECT_EQ(PosRange("xabab", "ab", 3, 4), 0);
  EXPECT_EQ(PosRange("xabab", "ab", 3, 5), 4);
  EXPECT_EQ(PosFrom("xabab", "", 1), 0);
  EXPECT_EQ(PosFrom("xabab", "ab", 9), 0);

  // PosAny finds the first character that is in the set; PosNotAny finds the first that is not.
  // Both give 0 when the range has no such character.
  EXPECT_EQ(PosAny("hello", "lo"), 3);
  EXPECT_EQ(PosAnyFrom("hello", "lo", 5), 5);
  EXPECT_EQ(PosAnyRange("hello", "o", 1, 4), 0);
  EXPECT_EQ(PosNotAny("  x", " "), 3);
  EXPECT_EQ(PosNotAnyFrom("aab", "a", 2), 3);
  EXPECT_EQ(PosNotAnyRange("aaa", "a", 1, 3), 0);

  // When the start is past the end of the range, the start is returned (3, 2 gives 3). When the
  // range is all blanks, the result is one past its end. LastNonBlank gives 0 when it finds only
  // blanks.
  EXPECT_EQ(SkipBlanksFrom(" \tx", 1), 3);
  EXPECT_EQ(SkipBlanks("   ", 1, 3), 4);
  EXPECT_EQ(SkipBlanks("abc", 3, 2), 3);
  EXPECT_EQ(LastNonBlankFrom("ab  ", 1), 2);
  EXPECT_EQ(LastNonBlankFrom("   ", 1), 0);
  EXPECT_EQ(LastNonBlank("abc", 3, 2), 2);

  // Both ends are inclusive and the end is clipped to the string's length. A start after the end
  // gives an empty string.
  EXPECT_EQ(CopyRange("abcdef", 2, 4), "bcd");
  EXPECT_EQ(CopyRange("abcdef", 5, 99), "ef");
  EXPECT_EQ(CopyRange("abcdef", 4, 3), "");
  EXPECT_EQ(CopyFrom("abcdef", 5), "ef");

  // MatchAt compares case-sensitively and MatchAtCI does not. A pattern running past the text or
  // the range end does not match, and an empty pattern never does.
  EXPECT_TRUE(MatchAt("SIN(", "SIN", 1));
  EXPECT_FALSE(MatchAt("SIN(", "sin", 1));
  EXPECT_TRUE(MatchAtCI("SIN(", "sin", 1));
  EXPECT_FALSE(MatchAtCI("SI", "sin", 1));
  EXPECT_FALSE(MatchAt("abc", "c", 4));
  EXPECT_FALSE(MatchAtRange("abcd", "cd", 3, 3));
  EXPECT_TRUE(MatchAtRange("abcd", "cd", 3, 4));
  EXPECT_FALSE(MatchAt("abc", "", 1));
}

// TIntList keeps duplicates. Remove on a TPtrList moves later entries down and returns false when
// the pointer is not there.
TEST(Lists, AddClearAndIndex) {
  TIntList ints;
  ints.Add(3);
  ints.Add(3);
  EXPECT_EQ(ints.Count(), 2);
  EXPECT_EQ(ints[1], 3);
  ints.Clear();
  EXPECT_EQ(ints.Count(), 0);

  int a = 0, b = 0;
  TPtrList<int> ptrs;
  ptrs.Add(&a);
  ptrs.Add(&b);
  EXPECT_EQ(ptrs.IndexOf(&b), 1);
  EXPECT_TRUE(ptrs.Remove(&a));
  EXPECT_EQ(ptrs[0], &b);
  EXPECT_FALSE(ptrs.Remove(&a));
}
