// CompileAll, Calculate and DeliverText: rule kinds, reader/writer lists, refresh list.
#include "CoreWorld.h"

#include <gtest/gtest.h>

// Channel 2's readers are listed in the order the elements were added, so a comes before b.
// Decoding channel 1 recalculates only a, because b's rule names channel 2 alone.
TEST(CompileAll, ReaderOrderFollowsTheElementList) {
  TCoreWorld world;
  TRecordingElement* a = world.Add("#1+#2");
  TRecordingElement* b = world.Add("#2");
  CompileAll();
  const TKanal* k = world.terminal.Kanal;
  ASSERT_EQ(k[2].Readers.Count(), 2);
  EXPECT_EQ(k[2].Readers[0], a);
  EXPECT_EQ(k[2].Readers[1], b);
  ASSERT_EQ(k[1].Readers.Count(), 1);
  world.Decode("#1F5;");
  EXPECT_EQ(world.log, (std::vector<TRecordingElement*>{a}));
}

// The rule names channel 5 twice but gives one reader entry, so a value on channel 5 recalculates
// the element once.
TEST(CompileAll, AChannelNamedTwiceRegistersOnce) {
  TCoreWorld world;
  world.Add("#5*#5");
  CompileAll();
  EXPECT_EQ(world.terminal.Kanal[5].Readers.Count(), 1);
}

// One rule compiled under one kind, and what CompileAll should report for it.
struct KindCase {
  int kind;
  const char* rule;
  bool ok;
  bool empty;
  int readsChannel;  // channel listed as reader, 0 for none
  int writesChannel; // OutputChannel and writer, 0 for none
};

// The cases show these rules. Kind 1 takes any expression, even a constant, and blank text counts
// as empty. Kind 2 takes only a bare channel reference. Kind 4 takes a channel or an expression
// and reads its channels. Kind 3 takes only a bare "#n" and makes n its OutputChannel and writer,
// never a reader. "#1000" fails under kind 1.
TEST(CompileAll, RuleKinds) {
  const KindCase cases[] = {{1, "#3*2+1", true, false, 3, 0}, {1, "", false, true, 0, 0},
                            {1, "   ", false, true, 0, 0},    {1, "1+", false, false, 0, 0},
                            {1, "5", true, false, 0, 0},      {2, "#3", true, false, 3, 0},
                            {2, "#3+1", false, false, 0, 0},  {2, "3", false, false, 0, 0},
                            {4, "#3", true, false, 3, 0},     {4, "#3*1", true, false, 3, 0},
                            {3, "#12", true, false, 0, 12},   {3, "12", false, false, 0, 0},
                            {3, "#12+1", false, false, 0, 0}, {3, "", false, true, 0, 0},
                            {1, "#1000", false, false, 0, 0}};
  // Each case builds a new world, so the reader and writer lists of one case cannot carry into the
  // next.
  for (const KindCase& c : cases) {
    TCoreWorld world;
    TRecordingElement* e = world.Add(c.rule, c.kind);
    CompileAll();
    EXPECT_EQ(e->RuleOk, c.ok) << c.kind << " " << c.rule;
    EXPECT_EQ(e->RuleEmpty, c.empty) << c.kind << " " << c.rule;
    EXPECT_EQ(e->OutputChannel, c.writesChannel) << c.kind << " " << c.rule;
    // Every channel is checked, so an entry on a wrong channel fails just as a missing entry does.
    // 0 in the case means the element is on no list.
    for (int ch = 0; ch < ChannelCount; ++ch) {
      const bool reads = world.terminal.Kanal[ch].Readers.IndexOf(e) >= 0;
      const bool writes = world.terminal.Kanal[ch].Writers.IndexOf(e) >= 0;
      ASSERT_EQ(reads, ch == c.readsChannel && c.readsChannel != 0) << c.rule << " ch " << ch;
      ASSERT_EQ(writes, ch == c.writesChannel && c.writesChannel != 0) << c.rule << " ch " << ch;
    }
    if (c.kind == 3) {
      EXPECT_EQ(e->RuleChannels.Count(), 0) << "an output rule reads nothing";
    }
  }
}

// "#3F4;" then "#3SEins;". Kind 1 gets its computed number, 4*2=8, written with six decimals. Kind
// 2 gets only the text. Kind 4 with a bare "#3" gets both. Kind 4 with "#3*1" gets only the number
// and is flagged as an expression. Kind 3 is output-only and gets nothing.
TEST(Recalculation, TextAndNumberRoutingByKind) {
  TCoreWorld world;
  TRecordingElement* number = world.Add("#3*2", 1);
  TRecordingElement* text = world.Add("#3", 2);
  TRecordingElement* both = world.Add("#3", 4);
  TRecordingElement* expr = world.Add("#3*1", 4);
  TRecordingElement* out = world.Add("#3", 3);
  CompileAll();
  EXPECT_TRUE(world.Decode("#3F4;"));
  EXPECT_TRUE(world.Decode("#3SEins;"));
  EXPECT_EQ(number->Deliveries, (std::vector<std::string>{"F8.000000"}));
  EXPECT_EQ(text->Deliveries, (std::vector<std::string>{"SEins"}));
  EXPECT_EQ(both->Deliveries, (std::vector<std::string>{"F4.000000", "SEins"}));
  EXPECT_EQ(expr->Deliveries, (std::vector<std::string>{"F4.000000"}));
  EXPECT_TRUE(out->Deliveries.empty());
  EXPECT_FALSE(both->RuleIsExpression);
  EXPECT_TRUE(expr->RuleIsExpression);
}

// Compiling fixes the rule. After RuleText becomes "#2", channel 1 still drives the element (5)
// and channel 2's 6 is ignored. Only after the next CompileAll does 7 on channel 2 count, and 8 on
// channel 1 does not.
TEST(Recalculation, AChangedRuleActsOnlyAfterTheNextCompile) {
  TCoreWorld world;
  TRecordingElement* e = world.Add("#1");
  CompileAll();
  e->RuleText = "#2";
  world.Decode("#1F5;");
  EXPECT_EQ(e->Value, 5);
  world.Decode("#2F6;");
  EXPECT_EQ(e->Value, 5);
  CompileAll();
  world.Decode("#2F7;");
  EXPECT_EQ(e->Value, 7);
  world.Decode("#1F8;");
  EXPECT_EQ(e->Value, 7);
}

// "#1+" does not compile, so it is never listed as a reader. With no reader on channel 1, Decode
// returns false.
TEST(Recalculation, AFailedRuleIsNeverRecalculated) {
  TCoreWorld world;
  TRecordingElement* e = world.Add("#1+");
  CompileAll();
  EXPECT_FALSE(world.Decode("#1F5;"));
  EXPECT_TRUE(e->Deliveries.empty());
}

// Only elements flagged TimedRefresh go on the list, in the order they were added; the unflagged
// middle element is left out.
TEST(CompileAll, RebuildsTheRefreshListInDocumentOrder) {
  TCoreWorld world;
  TRecordingElement* a = world.Add("#1");
  world.Add("#1");
  TRecordingElement* c = world.Add("");
  a->TimedRefresh = true;
  c->TimedRefresh = true;
  CompileAll();
  ASSERT_EQ(RefreshList.Count(), 2);
  EXPECT_EQ(RefreshList[0], a);
  EXPECT_EQ(RefreshList[1], c) << "a failed rule still takes part in the refresh";
}

// A second CompileAll replaces the first one's results and does not add to them: one reader on
// channel 1, three tokens ("#1", "+", "#2") and two channels.
TEST(CompileAll, RecompilingDropsOldListsAndTokens) {
  TCoreWorld world;
  TRecordingElement* e = world.Add("#1+#2");
  CompileAll();
  CompileAll();
  EXPECT_EQ(world.terminal.Kanal[1].Readers.Count(), 1);
  EXPECT_EQ(e->RuleTokens.Count(), 3);
  EXPECT_EQ(e->RuleChannels.Count(), 2);
}
