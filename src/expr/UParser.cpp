// Precedence-climbing parser for calculation rules.
#include "expr/UParser.h"

#include "protocol/uDebugLog.h"

namespace {
const char* const kIncomplete = "Parser: Statement incomplete";
const char* const kExpectedOperator = "Unclassifiable statement, expected operator";
const char* const kWrongOperator = "Unclassifiable statement, missing or wrong operator";
const char* const kExpectedOperand = "Unclassifiable statement, expected operand";
const char* const kClosingBracket = "Closing bracket expected";
const char* const kExpectedOpen = "Parser: Expected '(' ";
const char* const kArgCount = "Parser: Wrong number of arguments!";

TOperatorToken* AsOperator(TToken* t) {
  return t->Kind == tkOperator ? static_cast<TOperatorToken*>(t) : nullptr;
}
} // namespace

// Output receives pointers into input, including the inserted -1 token, so input must outlive the
// program built from it.
void TParser::Parse(TTokenList& input, TProgram& output) {
  Input = &input;
  Output = &output;
  Index = 0;
  ParseOk = true;
  Diagnostic.clear();
  // Whatever follows a ")" or ";" at the outermost level is ignored.
  Expression();
}

// Only the first failure is recorded, because a failure unwinds through several levels that each
// call Fail.
bool TParser::Fail(const char* text) {
  if (ParseOk) {
    ParseOk = false;
    Diagnostic = text;
    DebugTrace(text);
  }
  return false;
}

bool TParser::CurrentIsOp(int opId) const {
  if (AtEnd()) return false;
  const TOperatorToken* op = AsOperator(Current());
  return op && op->OpId == opId;
}

// The ")" or ";" that ends an expression is left in place for Operand or Function to consume.
bool TParser::Expression() {
  if (AtEnd()) return Fail(kIncomplete);
  if (CurrentIsOp(opSub)) {
    if (!LeadingMinus()) return false;
  } else if (!Operand()) {
    return false;
  }
  while (!AtEnd()) {
    const TOperatorToken* op = AsOperator(Current());
    if (!op) return Fail(kExpectedOperator);
    if (op->OpId == opClose || op->OpId == opSemicolon) return true;
    if (!Operator()) return false;
  }
  return true;
}

bool TParser::Operator() {
  TOperatorToken* t = AsOperator(Current());
  if (!OperatorTable[t->OpId].Infix) return Fail(kWrongOperator);
  ++Index;
  if (!Operand()) return false;
  while (!AtEnd()) {
    const TOperatorToken* next = AsOperator(Current());
    if (!next) return Fail(kExpectedOperator);
    // Following operators of strictly higher priority are parsed first and emitted before t. Equal
    // priority stops, so chains group from the left: "8-3-2" gives 8 3 - 2 - = 3, and "2^3^2"
    // gives 64. For "2+3*4" the output is 2 3 4 * +. The ")" and "=" entries have low priorities
    // and always stop the loop.
    if (OperatorTable[next->OpId].Priority <= OperatorTable[t->OpId].Priority) break;
    if (!Operator()) return false;
  }
  Output->Add(t);
  return true;
}

// A string token, or an operator other than "(", is not an operand. A minus here fails, so "2*-3"
// is rejected.
bool TParser::Operand() {
  if (AtEnd()) return Fail(kIncomplete);
  TToken* t = Current();
  switch (t->Kind) {
  case tkInt:
  case tkReal:
  case tkChannel:
    Output->Add(t);
    ++Index;
    return true;
  case tkFunction:
    return Function();
  case tkOperator:
    if (static_cast<TOperatorToken*>(t)->OpId == opOpen) {
      ++Index;
      if (!Expression()) return false;
      if (!CurrentIsOp(opClose)) return Fail(kClosingBracket);
      ++Index;
      return true;
    }
    return Fail(kExpectedOperand);
  default:
    return Fail(kExpectedOperand);
  }
}

bool TParser::Function() {
  TFunctionToken* f = static_cast<TFunctionToken*>(Current());
  ++Index;
  if (AtEnd()) return Fail(kIncomplete);
  if (!CurrentIsOp(opOpen)) return Fail(kExpectedOpen);
  ++Index;
  if (AtEnd()) return Fail(kIncomplete);
  int args = 0;
  if (!CurrentIsOp(opClose)) {
    if (!Expression()) return false;
    args = 1;
    while (CurrentIsOp(opSemicolon)) {
      ++Index;
      if (!Expression()) return false;
      ++args;
    }
    // Expression returned at the end or at ")" or ";", and ";" was consumed above, so the token
    // skipped next is the ")".
    if (AtEnd()) return Fail(kIncomplete);
  }
  ++Index; // the ")"

  // Empty parentheses count as zero arguments, so min() fails its minimum of 1 and if(c; a; b; d)
  // fails its maximum of 3.
  const TFunctionEntry& entry = FunctionTable[f->FuncId];
  const bool countOk = entry.VariableArgs
                           ? args >= entry.MinArgs && (entry.MaxArgs < 0 || args <= entry.MaxArgs)
                           : args == entry.MinArgs;
  if (!countOk) return Fail(kArgCount);
  f->ArgCount = args;
  Output->Add(f);
  return true;
}

// Only reached at the start of an expression, including after "(" or ";". The product binds
// tighter than any operator: "-2^2" becomes -1 2 * 2 ^ = 4, and "-3+4" becomes -1 3 * 4 + = 1.
bool TParser::LeadingMinus() {
  // "-x" becomes "-1 * x": the minus token turns into "*" and a -1 is inserted before it.
  TOperatorToken* minus = static_cast<TOperatorToken*>(Current());
  minus->OpId = opMul;
  minus->Proc = OperatorTable[opMul].Proc;
  Input->Insert(Index, std::make_unique<TIntToken>(-1));
  // Index now points at the inserted -1; adding 2 then skips it and the former minus.
  Output->Add((*Input)[Index]);
  Index += 2;
  if (!Operand()) return false;
  Output->Add(minus);
  return true;
}
