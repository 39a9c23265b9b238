// Arbitrary bytes through the decoder, with readers of every kind on the channels it may hit.
#include "protocol/uCompile.h"
#include "protocol/uCore.h"
#include "protocol/uTerminal.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace {
// Reports itself active and keeps only the newest message, so the decoder's console path runs on
// every input.
class TFuzzConsole : public TConsoleSink {
public:
  bool ConsoleActive() const override { return true; }
  void ConsoleMessage(std::string_view text) override { Last.assign(text); }
  std::string Last;
};

class TFuzzWorld : public TElementSource {
public:
  TFuzzWorld() {
    ElementSource = this;
    terminal.Console = &console;
    // Each pair is rule text and its kind as one digit; the rules read channels 1, 2, 5, 7, 50 and
    // 999.
    const char* rules[][2] = {
        {"#1*2+1", "1"}, {"#1", "2"},   {"#1", "4"},        {"max(#1;#5;#50)/#2", "4"},
        {"#5", "3"},     {"#999", "2"}, {"sheet(#7)", "1"}, {"if(#50>1;#1;#2)", "1"}};
    for (auto& r : rules) {
      elements.push_back(std::make_unique<TElementBase>());
      elements.back()->RuleText = r[0];
      // Kind from the digit, e.g. '4' - '0' = 4.
      elements.back()->RuleKind = r[1][0] - '0';
    }
    CompileAll();
    // Used only by the second decode of each input.
    filter.FilterActive = true;
    filter.FilterLow = 60;
    filter.FilterHigh = 900;
  }
  void CollectElements(std::vector<TElementBase*>& out) const override {
    for (const auto& e : elements)
      out.push_back(e.get());
  }
  TTerminal& terminal = InitCore();
  TFuzzConsole console;
  TChannelFilter filter;
  std::vector<std::unique_ptr<TElementBase>> elements;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once per process: elements and channel state carry over from one input to the next.
  static TFuzzWorld world;
  const std::string_view msg(reinterpret_cast<const char*>(data), size);
  std::lock_guard<std::mutex> lock(world.terminal.DecoderLock);
  // Each input is decoded twice, first without a filter, then through the filter, under one hold
  // of the lock.
  world.terminal.Decode(msg, nullptr);
  world.terminal.Decode(msg, &world.filter);
  return 0;
}
