// Evaluating rules: operators, functions and their NaN rules, the stack, the sheet function.
#include "expr/UInterpreter.h"

#include "CoreWorld.h"
#include "TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
const double kNaN = std::nan("");

class TInterpreterTest : public ::testing::Test {
protected:
  double Eval(const std::string& rule) {
    double r = 0;
    EXPECT_TRUE(world.Eval(rule, r)) << rule;
    return r;
  }
  TCoreWorld world;
};
} // namespace

TEST_F(TInterpreterTest, Values) {
  world.terminal.Kanal[1].Value = 4;
  // Channel #1 holds 4 here, so "#1*2+1" is 9 and "-#1^2" is (-4)^2 = 16, since the minus belongs
  // to the operand. The comma is the decimal separator. A condition of 0.0000005 counts as false
  // and 0.00001 as true. An if with two arguments yields 0 when false. "2^3^2" groups left,
  // (2^3)^2 = 64. Unset channel #999 reads 0. Text after an unmatched ")" or a top-level ";" is
  // dropped, so "1+2)+7" is 3.
  const std::pair<const char*, double> cases[] = {{"#1*2+1", 9},
                                                  {"-#1^2", 16},
                                                  {"10/#1", 2.5},
                                                  {"2^0,5", std::sqrt(2.0)},
                                                  {"nroot(3;8)", 2},
                                                  {"0^0", 1},
                                                  {"0^2", 0},
                                                  {"2^(0-2)", 0.25},
                                                  {"if(0,0000005;1;2)", 2},
                                                  {"if(0,00001;1;2)", 1},
                                                  {"if(0-1;1;2)", 2},
                                                  {"if(1;7)", 7},
                                                  {"if(0;7)", 0},
                                                  {"min(3;1;2)", 1},
                                                  {"max(3;1;2)", 3},
                                                  {"min(5)", 5},
                                                  {"deg(pi())", 180},
                                                  {"rad(180)", M_PI},
                                                  {"3==3", 1},
                                                  {"3/=3", 0},
                                                  {"2<3", 1},
                                                  {"3<=3", 1},
                                                  {"3>3", 0},
                                                  {"3>=4", 0},
                                                  {"sqrt(0)", 0},
                                                  {"abs(0-2,5)", 2.5},
                                                  {"eule()", M_E},
                                                  {"ln(eule())", 1},
                                                  {"log(1000)", 3},
                                                  {"sin(0)", 0},
                                                  {"cos(0)", 1},
                                                  {"arctan(1)*4", M_PI},
                                                  {"1-2-3", -4},
                                                  {"2^3^2", 64},
                                                  {"-3+1", -2},
                                                  {"-(3+1)", -4},
                                                  {"(2)^(-1)", 0.5},
                                                  {"#999", 0},
                                                  {"2^40", 1099511627776.0},
                                                  {"tan(0)", 0},
                                                  {"arcsin(1)", M_PI / 2},
                                                  {"arccos(1)", 0},
                                                  {"1+2)+7", 3},
                                                  {"5;7", 5}};
  // The tolerance is absolute, so large results such as 2^40 must come out all but exact.
  for (const auto& c : cases)
    EXPECT_NEAR(Eval(c.first), c.second, 1e-12) << c.first;
}

// Division by zero yields NaN rather than infinity. An odd root of a negative number is NaN both
// through ^ and through nroot. A NaN as the last argument of max or min carries through.
TEST_F(TInterpreterTest, NotANumber) {
  for (const char* rule :
       {"1/0", "5+1/0", "sqrt(0-4)", "ln(0)", "log(0-1)", "arcsin(2)", "arccos(0-2)", "(0-8)^(1/3)",
        "nroot(3;0-8)", "max(1;1/0)", "min(2;1/0)"})
    EXPECT_TRUE(std::isnan(Eval(rule))) << rule;
}

TEST_F(TInterpreterTest, NaNComparisonsAndPassOver) {
  // A comparison with a NaN operand gives 0, even NaN == NaN, while /= gives 1. As a condition NaN
  // counts as false, so if takes its else branch.
  EXPECT_EQ(Eval("if(1/0>2;5;6)"), 6);
  EXPECT_EQ(Eval("(1/0)==(1/0)"), 0);
  EXPECT_EQ(Eval("(1/0)/=(1/0)"), 1);
  EXPECT_EQ(Eval("(1/0)<1"), 0);
  EXPECT_EQ(Eval("max(1/0;3;2)"), 3) << "a NaN other than the last is passed over";
  EXPECT_EQ(Eval("min(4;1/0;2)"), 2);
  EXPECT_EQ(Eval("if(1/0;1;2)"), 2);
}

// A result beyond the double range becomes infinity, not NaN. The bases 1, -1 and 0.5 raised to
// 2147483647 must give exactly 1, -1 and 0, the odd exponent keeping the sign of -1.
TEST_F(TInterpreterTest, OverflowAndHugeExponentsStayCheap) {
  EXPECT_TRUE(std::isinf(Eval("10^400")));
  EXPECT_EQ(Eval("1^2147483647"), 1);
  EXPECT_EQ(Eval("(0-1)^2147483647"), -1);
  EXPECT_EQ(Eval("0,5^2147483647"), 0);
}

// Pop on an empty stack yields 0. Capacity pushes fill the stack without setting Overflow, and one
// more sets it. Reset clears both Top and the flag.
TEST(UPNStack, OverflowFailsAndEmptyPopGivesZero) {
  TUPNStack stack;
  EXPECT_EQ(stack.Pop(), 0);
  for (int i = 0; i < TUPNStack::Capacity; ++i)
    stack.Push(i);
  EXPECT_FALSE(stack.Overflow);
  stack.Push(1);
  EXPECT_TRUE(stack.Overflow);
  stack.Reset();
  EXPECT_EQ(stack.Top, 0);
  EXPECT_FALSE(stack.Overflow);
}

TEST(Interpreter, AnOverflowingProgramDeliversNothing) {
  TCoreWorld world;
  TRecordingElement* e = world.Add("#1");
  CompileAll();
  // A program of 1001 operands (never produced by the parser) overflows the stack.
  TTokenList extra;
  // extra owns the tokens and the program only refers to them, which is why the program is cleared
  // at the end while extra still exists.
  for (int i = 0; i < 1001; ++i) {
    extra.Add(std::make_unique<TIntToken>(i));
    e->RuleProgram.Add(extra[i]);
  }
  // Decoding a message for channel #1 runs the element's program, and the overflow leaves it with
  // no delivery.
  world.Decode("#1F5;");
  EXPECT_TRUE(e->Deliveries.empty());
  e->RuleProgram.Clear();
}

namespace {
// Fake hook with three sheets, the first current. Each ShowSheet call is recorded and makes that
// sheet current.
class TTestSheets : public TSheetHook {
public:
  int SheetCount() const override { return Count; }
  int CurrentSheetNumber() const override { return Current; }
  void ShowSheet(int k) override {
    Current = k;
    Shown.push_back(k);
  }
  int Count = 3;
  int Current = 1;
  std::vector<int> Shown;
};
} // namespace

TEST_F(TInterpreterTest, SheetFunction) {
  EXPECT_EQ(Eval("sheet(2)"), 1) << "without a hook there is one sheet";
  TTestSheets sheets;
  const TSwapGuard hook(SheetHook, &sheets);
  // With the hook, sheet(n) shows sheet n and yields the number current afterwards. 7 (beyond
  // Count 3), NaN and 0 show nothing and return the current 2. Asking for the current sheet does
  // not call ShowSheet. "2,9" is cut to 2, not rounded, so Shown ends with two requests for sheet
  // 2.
  EXPECT_EQ(Eval("sheet(2)"), 2);
  EXPECT_EQ(Eval("sheet(7)"), 2);
  EXPECT_EQ(Eval("sheet(2)"), 2) << "already shown";
  EXPECT_EQ(Eval("sheet(1/0)"), 2);
  EXPECT_EQ(Eval("sheet(0)"), 2);
  sheets.Current = 1;
  EXPECT_EQ(Eval("sheet(2,9)"), 2);
  EXPECT_EQ(sheets.Shown, (std::vector<int>{2, 2}));
}
