// The operator and function tables shared by the lexer, the parser and the interpreter.
#pragma once

class TUPNStack;

/// Evaluation routine: takes its arguments from the stack and pushes the result.
using TEvalProc = void (*)(TUPNStack& stack, int argCount);

struct TOperatorEntry {
  const char* Symbol;
  int Priority;
  bool Infix;
  TEvalProc Proc; // none for "=", brackets and separators
};

struct TFunctionEntry {
  const char* Name; // lower case, at most 20 characters
  TEvalProc Proc;
  bool VariableArgs;
  int MinArgs;
  int MaxArgs; // -1: no upper bound ("min", "max")
};

// Operator ids, index into OperatorTable (entry 0 is unused so ids start at 1).
enum TOpId {
  opEqual = 1,
  opAssign,
  opOpen,
  opClose,
  opComma,
  opSemicolon,
  opNotEqual,
  opLessEqual,
  opLess,
  opGreaterEqual,
  opGreater,
  opAdd,
  opSub,
  opMul,
  opDiv,
  opPow
};

enum TFuncId {
  fnMin = 1,
  fnMax,
  fnPi,
  fnSheet,
  fnIf,
  fnSin,
  fnCos,
  fnTan,
  fnArcsin,
  fnArccos,
  fnArctan,
  fnDeg,
  fnRad,
  fnSqrt,
  fnNroot,
  fnEule,
  fnLog,
  fnLn,
  fnAbs
};

constexpr int OperatorCount = 16;
constexpr int FunctionCount = 19;

/// Index = OpId (1..OperatorCount), in search order.
extern const TOperatorEntry OperatorTable[OperatorCount + 1];
/// Index = FuncId (1..FunctionCount), in search order.
extern const TFunctionEntry FunctionTable[FunctionCount + 1];
