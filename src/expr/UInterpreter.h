// Stack machine that evaluates a compiled rule against the channel store.
#pragma once

#include "expr/ULexer.h"

/// The interpreter's value stack: 1000 slots, no allocation.
class TUPNStack {
public:
  static constexpr int Capacity = 1000;
  void Reset() {
    Top = 0;
    Overflow = false;
  }
  void Push(double v);
  double Pop();

  double Items[Capacity] = {};
  int Top = 0;
  bool Overflow = false; ///< a push found the stack full; the evaluation fails
};

/// Reaches the sheet tab bar for the "sheet" function. The GUI installs one; without it
/// the program has one sheet, which is shown.
class TSheetHook {
public:
  virtual ~TSheetHook() = default;
  virtual int SheetCount() const = 0;
  /// 1-based number of the sheet shown (or already requested to be shown).
  virtual int CurrentSheetNumber() const = 0;
  /// Shows sheet number k (1-based). May be called on a receive thread: queue it.
  virtual void ShowSheet(int k) = 0;
};

/// Installed by the shell; nullptr means "sheet 1 of 1".
extern TSheetHook* SheetHook;

/// The channel values a rule reads. The channel store provides them; the interpreter reads
/// them only through the one it is given.
class TChannelValues {
public:
  virtual ~TChannelValues() = default;
  /// The last number of channel (0..999, as the lexer admits it).
  virtual double ChannelValue(int channel) const = 0;
};

class TInterpreter {
public:
  /// Evaluates program over channels; false when the stack overflowed (no value is delivered
  /// then).
  bool Interpret(const TProgram& program, const TChannelValues& channels, double& result);

  TUPNStack Stack;
};

/// power(a, b) as the "^" operator and nroot define it.
double Power(double a, double b);
