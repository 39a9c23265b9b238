// Decoding, fan-out recalculation, compilation and interpretation, each taking DecoderLock
// as a receive thread does.
#include "expr/UInterpreter.h"
#include "expr/UParser.h"
#include "protocol/uCompile.h"
#include "protocol/uCore.h"
#include "protocol/uTerminal.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {
// A plain element with no members of its own, so rules can be attached without any instrument
// behind them.
class TBenchElement : public TElementBase {};

// Once TBenchWorld registers it as ElementSource, it hands its elements to CompileAll;
// CollectElements gives out raw pointers while Elements keeps ownership.
class TBenchSource : public TElementSource {
public:
  void CollectElements(std::vector<TElementBase*>& out) const override {
    for (const auto& e : Elements)
      out.push_back(e.get());
  }
  std::vector<std::unique_ptr<TBenchElement>> Elements;
  // The unique_ptr keeps the returned pointer valid when later Adds grow the vector. BM_DecodeText
  // passes kind 2 instead of the default 1.
  TBenchElement* Add(const std::string& rule, int kind = 1) {
    Elements.push_back(std::make_unique<TBenchElement>());
    Elements.back()->RuleText = rule;
    Elements.back()->RuleKind = kind;
    return Elements.back().get();
  }
};

// The constructor body runs after both members exist, so the global points at a built source; the
// destructor clears it before the source is destroyed.
struct TBenchWorld {
  TBenchWorld() { ElementSource = &source; }
  ~TBenchWorld() { ElementSource = nullptr; }
  TTerminal& terminal = InitCore();
  TBenchSource source;
};

// The lock is taken inside the loop, so each timed pass pays for locking as well as decoding one
// message.
void DecodeLoop(benchmark::State& state, const std::string& msg) {
  for (auto _ : state) {
    std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
    const TDecodeResult r = Terminal->Decode(msg, nullptr);
    benchmark::DoNotOptimize(r.Handled);
  }
  state.SetItemsProcessed(state.iterations());
}
} // namespace

static void BM_DecodeNumberNoReaders(benchmark::State& state) {
  TBenchWorld world;
  DecodeLoop(state, "#5F12,3;");
}
BENCHMARK(BM_DecodeNumberNoReaders);

// CompileAll must follow the Adds, or the rules would have no compiled programs when #5 arrives.
static void BM_DecodeNumberFanOut10(benchmark::State& state) {
  TBenchWorld world;
  const char* rules[] = {"#5*2+1",      "max(#5;#6)",      "if(#5>3;1;0)", "#5",
                         "(#5-32)*5/9", "min(#5;#6;100)",  "abs(#5-#6)",   "sqrt(#5*#5+1)",
                         "#5^2+#6^2",   "if(#5>=#6;#5;#6)"};
  for (const char* r : rules)
    world.source.Add(r);
  CompileAll();
  DecodeLoop(state, "#5F12,3;");
}
BENCHMARK(BM_DecodeNumberFanOut10);

static void BM_DecodeText(benchmark::State& state) {
  TBenchWorld world;
  world.source.Add("#5", 2);
  CompileAll();
  DecodeLoop(state, "#5SEins;");
}
BENCHMARK(BM_DecodeText);

static void BM_CompileAll1000(benchmark::State& state) {
  TBenchWorld world;
  // i % 999 + 1 keeps channels in 1..999; for example i = 999 gives #1 and (999*7) % 999 + 1 = 1,
  // so that element reads #1 twice.
  for (int i = 0; i < 1000; ++i)
    world.source.Add("max(#" + std::to_string(i % 999 + 1) + ";#" +
                     std::to_string((i * 7) % 999 + 1) + ")*2,5+if(#1>3;1;0)");
  for (auto _ : state)
    CompileAll();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CompileAll1000)->Unit(benchmark::kMillisecond);

static void BM_Interpret20Tokens(benchmark::State& state) {
  TBenchWorld world;
  // 20 tokens: - max ( #1 ; #2 ; #3 ) + if ( #4 > 1 ; #5 ; 6 )
  TBenchElement* e = world.source.Add("-max(#1;#2;#3)+if(#4>1;#5;6)");
  CompileAll();
  TInterpreter interpreter;
  double result = 0;
  for (auto _ : state) {
    std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
    // RuleProgram exists only because CompileAll ran above.
    interpreter.Interpret(e->RuleProgram, world.terminal, result);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Interpret20Tokens);

BENCHMARK_MAIN();
