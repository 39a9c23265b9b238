// Parsing token lists into reverse Polish order, and the parser's rejections.
#include "expr/UParser.h"

#include <gtest/gtest.h>

namespace {
/// Lexes and parses rule; returns the program as text ("#1 #2 3 * +") or the diagnostic.
std::string Rpn(const std::string& rule, bool* ok = nullptr) {
  TLexer lexer;
  TTokenList tokens;
  TIntList channels;
  lexer.Tokenise(rule, tokens, channels);
  // A lexing error returns early with a "lex: " prefix and leaves ok untouched. A rejection case
  // failing in the lexer therefore does not pass as a parser rejection.
  if (!lexer.LexOk) return "lex: " + lexer.Diagnostic;
  TParser parser;
  TProgram program;
  parser.Parse(tokens, program);
  if (ok) *ok = parser.ParseOk;
  if (!parser.ParseOk) return parser.Diagnostic;
  std::string d;
  for (TToken* t : program) {
    if (!d.empty()) d += ' ';
    switch (t->Kind) {
    case tkInt:
      d += std::to_string(static_cast<TIntToken*>(t)->Value);
      break;
    // Real operands print as a bare r, since only their place in the order is checked.
    case tkReal:
      d += "r";
      break;
    case tkChannel:
      d += "#" + std::to_string(static_cast<TChannelToken*>(t)->Channel);
      break;
    case tkOperator:
      d += OperatorTable[static_cast<TOperatorToken*>(t)->OpId].Symbol;
      break;
    // Functions print with the argument count the parser recorded, such as max/3.
    case tkFunction: {
      auto* f = static_cast<TFunctionToken*>(t);
      d += std::string(FunctionTable[f->FuncId].Name) + "/" + std::to_string(f->ArgCount);
      break;
    }
    }
  }
  return d;
}
} // namespace

TEST(Parser, ReversePolishOrder) {
  // Operators of equal precedence group left, ^ included. A leading minus becomes a -1 multiplied
  // in before its operand, so "-2^2" squares -2. Text after an unmatched ")" or a top-level ";" is
  // dropped.
  const std::pair<const char*, const char*> cases[] = {
      {"#1+#2*3", "#1 #2 3 * +"},
      {"2^3^2", "2 3 ^ 2 ^"},
      {"1-2-3", "1 2 - 3 -"},
      {"#1>5==1", "#1 5 > 1 =="},
      {"(1+2)*3", "1 2 + 3 *"},
      {"max(#1;#2;7)", "#1 #2 7 max/3"},
      {"if(#1;10)", "#1 10 if/2"},
      {"if(#1;10;20)", "#1 10 20 if/3"},
      {"pi()", "pi/0"},
      {"min(5)", "5 min/1"},
      {"-2^2", "-1 2 * 2 ^"},
      {"-3+1", "-1 3 * 1 +"},
      {"-(3+1)", "-1 3 1 + *"},
      {"max(-1;-#2)", "-1 1 * -1 #2 * max/2"},
      {"1+2)+7", "1 2 +"},
      {"5;7", "5"},
      {"sin(cos(1))", "1 cos/1 sin/1"},
      {"2*(3-1)/4", "2 3 1 - * 4 /"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Rpn(c.first), c.second) << c.first;
}

TEST(Parser, Rejections) {
  // A minus may open a rule or an argument but not follow a binary operator, so "2*-3" and "2^-2"
  // fail. A single = is no operator in a rule, and a string cannot be an operand.
  const std::pair<const char*, const char*> cases[] = {
      {"max()", "Parser: Wrong number of arguments!"},
      {"if(#1)", "Parser: Wrong number of arguments!"},
      {"if(1;2;3;4)", "Parser: Wrong number of arguments!"},
      {"sin(1;2)", "Parser: Wrong number of arguments!"},
      {"pi(1)", "Parser: Wrong number of arguments!"},
      {"pi", "Parser: Statement incomplete"},
      {"sin 1", "Parser: Expected '(' "},
      {"(1+2", "Closing bracket expected"},
      {"(1;2)", "Closing bracket expected"},
      {"1+", "Parser: Statement incomplete"},
      {"1 2", "Unclassifiable statement, expected operator"},
      {"1=2", "Unclassifiable statement, missing or wrong operator"},
      {"1(2)", "Unclassifiable statement, missing or wrong operator"},
      {"\"abc\"", "Unclassifiable statement, expected operand"},
      {"2*-3", "Unclassifiable statement, expected operand"},
      {"2^-2", "Unclassifiable statement, expected operand"},
      {")", "Unclassifiable statement, expected operand"},
      {"max(1;", "Parser: Statement incomplete"},
      {"max(1", "Parser: Statement incomplete"},
      {"sin(", "Parser: Statement incomplete"},
      {"-", "Parser: Statement incomplete"},
  };
  for (const auto& c : cases) {
    // ok starts true, so a case that never reaches the parser fails the check below.
    bool ok = true;
    EXPECT_EQ(Rpn(c.first, &ok), c.second) << c.first;
    EXPECT_FALSE(ok) << c.first;
  }
}
