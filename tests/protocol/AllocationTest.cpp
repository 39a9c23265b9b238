// Decoding a number message and recalculating its readers allocates nothing once warm.
#include "CoreWorld.h"
#include "TestSupport.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
}

// GCC cannot see that this pair replaces the global new and delete together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {
/// Elements as the instruments are: they only store what they get.
class TPlainSource : public TElementSource {
public:
  void CollectElements(std::vector<TElementBase*>& out) const override {
    for (const auto& e : Elements)
      out.push_back(e.get());
  }
  std::vector<std::unique_ptr<TElementBase>> Elements;
};
} // namespace

TEST(Allocation, NumberMessagesAllocateNothingInTheSteadyState) {
  TCoreWorld world;
  TPlainSource source;
  const TSwapGuard elements(ElementSource, &source);
  for (const char* rule : {"#5*2+1", "max(#5;#6)", "if(#5>3;1;0)", "#5", "sqrt(#5)+sheet(1)"}) {
    source.Elements.push_back(std::make_unique<TElementBase>());
    source.Elements.back()->RuleText = rule;
    source.Elements.back()->TimedRefresh = true;
  }
  source.Elements.push_back(std::make_unique<TElementBase>());
  source.Elements.back()->RuleText = "#5";
  source.Elements.back()->RuleKind = 4;
  CompileAll();
  const std::string msgs[] = {"#5F12,3;", "#6F-1.5e3;", "#5F 7 ;", "#5Fkaputt;", "#1234F1;"};
  for (const std::string& m : msgs)
    world.Decode(m); // warm up
  world.terminal.RefreshTick();

  const long before = gAllocations;
  for (int i = 0; i < 1000; ++i) {
    for (const std::string& m : msgs)
      world.Decode(m);
    if (i % 100 == 0) world.terminal.RefreshTick();
  }
  EXPECT_EQ(gAllocations - before, 0);
  EXPECT_EQ(source.Elements[0]->Value, 7 * 2 + 1) << "the last good number on channel 5 was 7";
}
