// Evaluation of reverse Polish programs and the routines of the operator and function tables.
#include "expr/UInterpreter.h"

#include "protocol/uDebugLog.h"

#include <cmath>
#include <limits>

// Stays null until the shell installs a hook; FnSheet then behaves as if there were one sheet,
// numbered 1, and switches nothing.
TSheetHook* SheetHook = nullptr;

namespace {
// Pushed for domain errors such as division by zero, sqrt of a negative or arcsin outside [-1, 1],
// so an evaluation carries on and delivers NaN instead of failing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;
} // namespace

// A push onto a full stack drops the value and sets Overflow. The trace is written once per
// evaluation, because Reset clears the flag. Interpret checks Overflow after each token and gives
// up.
void TUPNStack::Push(double v) {
  if (Top >= Capacity) {
    if (!Overflow) DebugTrace("Overflow of UPNStack, max 1000 Items");
    Overflow = true;
    return;
  }
  Items[Top++] = v;
}

// Popping an empty stack logs and yields 0 rather than failing, so a routine that finds too few
// operands still pushes a result built from zeros.
double TUPNStack::Pop() {
  if (Top <= 0) {
    DebugTrace("Cant perform pop operation from empty UPNstack!");
    return 0;
  }
  return Items[--Top];
}

// A zero exponent gives 1 for any base, including 0^0. Integer exponents take the squaring loop,
// so negative bases work. Power(2, -3): n = 3; result 2, base 4; result 8, base 16; n = 0; returns
// 1/8 = 0.125. Other exponents go through exp(b·ln a), which is NaN for a negative base.
double Power(double a, double b) {
  if (b == 0) return 1;
  if (a == 0 && b > 0) return 0;
  // The magnitude bound keeps the conversion of b to uint64_t within range; larger integral
  // exponents, and infinities, fall through to exp/log.
  if (b == std::trunc(b) && std::fabs(b) <= 2147483647.0) {
    // Repeated multiplication, done by squaring so that huge exponents stay cheap.
    uint64_t n = static_cast<uint64_t>(std::fabs(b));
    double result = 1, base = a;
    while (n) {
      if (n & 1) result *= base;
      base *= base;
      n >>= 1;
    }
    return b < 0 ? 1 / result : result;
  }
  return std::exp(b * std::log(a));
}

namespace {
// Infix operators: the right operand is on top.
#define PX_BINARY(name, expr)                                                                      \
  void name(TUPNStack& s, int) {                                                                   \
    const double b = s.Pop();                                                                      \
    const double a = s.Pop();                                                                      \
    s.Push(expr);                                                                                  \
  }
// Comparisons push 1.0 or 0.0, which FnIf treats as true only above 0.000001.
PX_BINARY(OpAdd, a + b)
PX_BINARY(OpSub, a - b)
PX_BINARY(OpMul, a* b)
PX_BINARY(OpDiv, b == 0 ? kNaN : a / b)
PX_BINARY(OpPow, Power(a, b))
PX_BINARY(OpEqual, a == b ? 1.0 : 0.0)
PX_BINARY(OpNotEqual, a != b ? 1.0 : 0.0)
PX_BINARY(OpLess, a < b ? 1.0 : 0.0)
PX_BINARY(OpLessEqual, a <= b ? 1.0 : 0.0)
PX_BINARY(OpGreater, a > b ? 1.0 : 0.0)
PX_BINARY(OpGreaterEqual, a >= b ? 1.0 : 0.0)
#undef PX_BINARY

#define PX_UNARY(name, expr)                                                                       \
  void name(TUPNStack& s, int) {                                                                   \
    const double x = s.Pop();                                                                      \
    s.Push(expr);                                                                                  \
  }
PX_UNARY(FnSin, std::sin(x))
PX_UNARY(FnCos, std::cos(x))
PX_UNARY(FnTan, std::tan(x))
PX_UNARY(FnArcsin, x >= -1 && x <= 1 ? std::asin(x) : kNaN)
PX_UNARY(FnArccos, x >= -1 && x <= 1 ? std::acos(x) : kNaN)
PX_UNARY(FnArctan, std::atan(x))
PX_UNARY(FnDeg, x * 180 / kPi)
PX_UNARY(FnRad, x* kPi / 180)
PX_UNARY(FnSqrt, x >= 0 ? std::sqrt(x) : kNaN)
PX_UNARY(FnLog, x > 0 ? std::log10(x) : kNaN)
PX_UNARY(FnLn, x > 0 ? std::log(x) : kNaN)
PX_UNARY(FnAbs, x < 0 ? -x : x)
#undef PX_UNARY

// min and max: start with the last argument and walk to the first; a NaN other than
// the last argument compares false and is passed over.
void FnMin(TUPNStack& s, int argCount) {
  double m = s.Pop();
  for (int k = 1; k < argCount; ++k) {
    const double x = s.Pop();
    // Example min(3; NaN; 1): m starts at 1. 1 > NaN is false and 1 > 3 is false, so 1 is pushed.
    // With NaN as the last argument m stays NaN.
    if (m > x) m = x;
  }
  s.Push(m);
}

void FnMax(TUPNStack& s, int argCount) {
  double m = s.Pop();
  for (int k = 1; k < argCount; ++k) {
    const double x = s.Pop();
    if (m < x) m = x;
  }
  s.Push(m);
}

// Takes no operand; the table requires exactly zero arguments.
void FnPi(TUPNStack& s, int) {
  s.Push(kPi);
}
void FnEule(TUPNStack& s, int) {
  s.Push(kE);
}

// Arguments lie in order, so the last one is on top. With two arguments the else-value is 0: if(#1
// > 5; 10) with #1 = 3 pushes 0. Negative conditions count as false.
void FnIf(TUPNStack& s, int argCount) {
  const double otherwise = argCount == 3 ? s.Pop() : 0.0;
  const double then = s.Pop();
  const double condition = s.Pop();
  s.Push(condition > 0.000001 ? then : otherwise);
}

// Called as nroot(n; x), so x is popped first. nroot(3; 8) computes Power(8, 1/3), about 2. A
// negative x gives NaN even for an odd n.
void FnNroot(TUPNStack& s, int) {
  const double x = s.Pop();
  const double n = s.Pop();
  s.Push(x >= 0 ? Power(x, 1 / n) : kNaN);
}

// The argument is truncated. Only a valid sheet number other than the current one asks for a
// switch and is pushed. Anything else pushes the current number: with three sheets and sheet 1
// shown, sheet(2.7) shows sheet 2 and yields 2, while sheet(5) yields 1.
void FnSheet(TUPNStack& s, int) {
  const double n = s.Pop();
  const int count = SheetHook ? SheetHook->SheetCount() : 1;
  const int current = SheetHook ? SheetHook->CurrentSheetNumber() : 1;
  const double k = std::trunc(n);
  if (k >= 1 && k <= count && static_cast<int>(k) != current) {
    if (SheetHook) SheetHook->ShowSheet(static_cast<int>(k));
    s.Push(k);
    return;
  }
  s.Push(current);
}
} // namespace

// Indexed by TOpId. The lexer takes the first entry that matches, so "==", "/=", "<=" and ">="
// come before "=", "/", "<" and ">". Entries with Infix false are rejected by the parser, and
// entries without a routine are skipped by Interpret.
const TOperatorEntry OperatorTable[OperatorCount + 1] = {
    {"", 0, false, nullptr},  {"==", 6, true, OpEqual},        {"=", 4, false, nullptr},
    {"(", 3, false, nullptr}, {")", 3, false, nullptr},        {",", 3, false, nullptr},
    {";", 3, false, nullptr}, {"/=", 6, true, OpNotEqual},     {"<=", 6, true, OpLessEqual},
    {"<", 6, true, OpLess},   {">=", 6, true, OpGreaterEqual}, {">", 6, true, OpGreater},
    {"+", 8, true, OpAdd},    {"-", 8, true, OpSub},           {"*", 9, true, OpMul},
    {"/", 9, true, OpDiv},    {"^", 10, true, OpPow},
};

// Indexed by TFuncId. A fixed-arity entry needs exactly MinArgs arguments; a MaxArgs of -1 leaves
// the count open above MinArgs.
const TFunctionEntry FunctionTable[FunctionCount + 1] = {
    {"", nullptr, false, 0, 0},        {"min", FnMin, true, 1, -1},
    {"max", FnMax, true, 1, -1},       {"pi", FnPi, false, 0, 0},
    {"sheet", FnSheet, false, 1, 1},   {"if", FnIf, true, 2, 3},
    {"sin", FnSin, false, 1, 1},       {"cos", FnCos, false, 1, 1},
    {"tan", FnTan, false, 1, 1},       {"arcsin", FnArcsin, false, 1, 1},
    {"arccos", FnArccos, false, 1, 1}, {"arctan", FnArctan, false, 1, 1},
    {"deg", FnDeg, false, 1, 1},       {"rad", FnRad, false, 1, 1},
    {"sqrt", FnSqrt, false, 1, 1},     {"nroot", FnNroot, false, 2, 2},
    {"eule", FnEule, false, 0, 0},     {"log", FnLog, false, 1, 1},
    {"ln", FnLn, false, 1, 1},         {"abs", FnAbs, false, 1, 1},
};

// Reset starts each evaluation on an empty stack with the overflow cleared. Operators always
// receive an argument count of 2, and string tokens push nothing. An empty program delivers 0
// through Pop's empty case.
bool TInterpreter::Interpret(const TProgram& program, const TChannelValues& channels,
                             double& result) {
  Stack.Reset();
  for (TToken* t : program) {
    switch (t->Kind) {
    case tkInt:
      Stack.Push(static_cast<TIntToken*>(t)->Value);
      break;
    case tkReal:
      Stack.Push(static_cast<TRealToken*>(t)->Value);
      break;
    case tkChannel:
      Stack.Push(channels.ChannelValue(static_cast<TChannelToken*>(t)->Channel));
      break;
    case tkOperator: {
      const TOperatorToken* op = static_cast<TOperatorToken*>(t);
      if (op->Proc) op->Proc(Stack, 2);
      break;
    }
    case tkFunction: {
      const TFunctionToken* fn = static_cast<TFunctionToken*>(t);
      fn->Proc(Stack, fn->ArgCount);
      break;
    }
    default:
      break;
    }
    // Checked after every token, so no later routine runs on a stack that lost a value.
    if (Stack.Overflow) return false;
  }
  // Only the top value is delivered; anything left below it is discarded by the next Reset.
  result = Stack.Pop();
  return true;
}
