// Checks a token list against the rule grammar and writes it in reverse Polish order.
#pragma once

#include "expr/ULexer.h"

#include <string>

class TParser {
public:
  /// Parses input (filled by the lexer) into output (cleared by the caller).
  /// A leading minus inserts a -1 token into input. Sets ParseOk; never throws.
  void Parse(TTokenList& input, TProgram& output);

  bool ParseOk = false;
  /// The diagnostic text of the last failure (also handed to the debug trace).
  std::string Diagnostic;

private:
  bool Expression();
  bool Operator();
  bool Operand();
  bool Function();
  bool LeadingMinus();
  bool Fail(const char* text);

  bool AtEnd() const { return Index >= Input->Count(); }
  TToken* Current() const { return (*Input)[Index]; }
  bool CurrentIsOp(int opId) const;

  TTokenList* Input = nullptr;
  TProgram* Output = nullptr;
  int Index = 0;
};
