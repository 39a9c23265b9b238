// Tokenising rule texts: token kinds, channel lists, diagnostics.
#include "expr/ULexer.h"

#include <gtest/gtest.h>

namespace {
// Tokenises in its constructor, so each instance holds one run: tokens, channel list, and the
// lexer with its flags and diagnostic.
struct TLexed {
  explicit TLexed(const std::string& rule) { lexer.Tokenise(rule, tokens, channels); }
  /// Compact description: i7 r2.5 s"x" o14 f6 c10
  std::string Describe() const {
    std::string d;
    for (int i = 0; i < tokens.Count(); ++i) {
      const TToken* t = tokens[i];
      if (!d.empty()) d += ' ';
      // Reals print through %g, so "2,5" becomes r2.5. Operators and functions print as their
      // table entries, so a wrong id shows as a different symbol.
      switch (t->Kind) {
      case tkInt:
        d += "i" + std::to_string(static_cast<const TIntToken*>(t)->Value);
        break;
      case tkReal: {
        char buf[32];
        snprintf(buf, sizeof buf, "r%g", static_cast<const TRealToken*>(t)->Value);
        d += buf;
        break;
      }
      case tkString:
        d += "s\"" + static_cast<const TStringToken*>(t)->Text + "\"";
        break;
      case tkOperator:
        d += "o" + std::string(OperatorTable[static_cast<const TOperatorToken*>(t)->OpId].Symbol);
        break;
      case tkFunction:
        d += "f" + std::string(FunctionTable[static_cast<const TFunctionToken*>(t)->FuncId].Name);
        break;
      case tkChannel:
        d += "c" + std::to_string(static_cast<const TChannelToken*>(t)->Channel);
        break;
      }
    }
    return d;
  }
  TLexer lexer;
  TTokenList tokens;
  TIntList channels;
};

// tokens is the Describe text of what was produced even when lexing fails, so a partial list such
// as "i5 o+" is checked too. diagnostic is empty for a success.
struct LexCase {
  const char* rule;
  bool ok;
  const char* tokens;
  const char* diagnostic;
};
} // namespace

TEST(Lexer, Cases) {
  // Both comma and point serve as decimal mark, but two in one number fail. Channels run from #0
  // to #999 with leading zeros allowed. Function names ignore case, and "sinus" yields sin before
  // failing on the rest. A string opens with either quote and closes with either, and a / before a
  // quote puts the quote into the text. Trailing whitespace is fine, but text after a line break
  // is not classified. 2147483648 exceeds the int range.
  const LexCase cases[] = {
      {"#1+#1", true, "c1 o+ c1", ""},
      {"2,5*#10", true, "r2.5 o* c10", ""},
      {"2.5", true, "r2.5", ""},
      {"1.2.3", false, "", "Lexer: Unclassifiable statement, "},
      {"#1000", false, "", "Lexer: Highest allowed Channel number #999"},
      {"#99999999999", false, "", "Lexer: Highest allowed Channel number #999"},
      {"#0", true, "c0", ""},
      {"#007", true, "c7", ""},
      {"# 5", false, "", "Lexer: Unclassifiable statement, Incomplete Source identifier, "},
      {"5+#", false, "i5 o+", "Lexer: Unclassifiable statement, Incomplete Source identifier, "},
      {"SIN(#1)", true, "fsin o( c1 o)", ""},
      {"Sin(1)", true, "fsin o( i1 o)", ""},
      {"sIN(1)", true, "fsin o( i1 o)", ""},
      {"sinus", false, "fsin", "Lexer: Unclassifiable statement, "},
      {"\"a/\"b\"", true, "s\"a\"b\"", ""},
      {"'x'", true, "s\"x\"", ""},
      {"\"x'", true, "s\"x\"", ""},
      {"\"open", false, "", "Lexer: Character string started but not ended, "},
      {"5>=3", true, "i5 o>= i3", ""},
      {"1/=2==3<=4", true, "i1 o/= i2 o== i3 o<= i4", ""},
      {"3 4", true, "i3 i4", ""},
      {"#1\t\r\n", true, "c1", ""},
      {"#1\n+1", false, "c1", "Lexer: Unclassifiable statement, "},
      {"max(#1;#2)", true, "fmax o( c1 o; c2 o)", ""},
      {"arcsin(1)+arccos(1)+arctan(1)", true,
       "farcsin o( i1 o) o+ farccos o( i1 o) o+ farctan o( i1 o)", ""},
      {"2147483648", false, "", "Lexer: Unclassifiable statement, "},
      {"x", false, "", "Lexer: Unclassifiable statement, "},
      {"ä", false, "", "Lexer: Unclassifiable statement, "},
  };
  for (const LexCase& c : cases) {
    TLexed l(c.rule);
    EXPECT_EQ(l.lexer.LexOk, c.ok) << c.rule;
    // None of these rules is blank, so LexEmpty must stay false even when lexing fails.
    EXPECT_FALSE(l.lexer.LexEmpty) << c.rule;
    EXPECT_EQ(l.Describe(), c.tokens) << c.rule;
    EXPECT_EQ(l.lexer.Diagnostic, c.diagnostic) << c.rule;
  }
}

// A blank rule sets LexEmpty instead of LexOk and yields no tokens.
TEST(Lexer, EmptyRule) {
  for (const char* rule : {"", "   ", "\t\r\n"}) {
    TLexed l(rule);
    EXPECT_TRUE(l.lexer.LexEmpty) << '"' << rule << '"';
    EXPECT_FALSE(l.lexer.LexOk);
    EXPECT_EQ(l.tokens.Count(), 0);
  }
}

// Channels are listed in source order, one entry per occurrence.
TEST(Lexer, ChannelListKeepsRepeats) {
  TLexed l("#1+#1*#20");
  ASSERT_EQ(l.channels.Count(), 3);
  EXPECT_EQ(l.channels[0], 1);
  EXPECT_EQ(l.channels[1], 1);
  EXPECT_EQ(l.channels[2], 20);
}

TEST(Lexer, TablesKeepTheirOrder) {
  // The two-character symbols must come before their one-character prefixes.
  EXPECT_STREQ(OperatorTable[opEqual].Symbol, "==");
  EXPECT_STREQ(OperatorTable[opAssign].Symbol, "=");
  EXPECT_STREQ(OperatorTable[opPow].Symbol, "^");
  EXPECT_STREQ(FunctionTable[fnMin].Name, "min");
  EXPECT_STREQ(FunctionTable[fnAbs].Name, "abs");
  // Function indices run from 1 to FunctionCount inclusive.
  for (int i = 1; i <= FunctionCount; ++i)
    EXPECT_LE(std::string(FunctionTable[i].Name).size(), 20u);
}
