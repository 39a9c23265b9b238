// The input/output relay: forwarding from the decoding thread, its face and its compile state.
#include "InstrumentFixture.h"
#include "TestSupport.h"

#include "document/uSheet.h"
#include "instruments/uPXInOut.h"
#include "protocol/uCompile.h"

// Each case builds a fresh relay from an input rule and an output rule, decodes one message and
// compares what reached the recording ports, where each entry reads "[channel]message". For
// example "#5*2" to "#7" with "#5F1,25;" gives 2.5, which is expected as "[7]#7F2,5;" after Loc
// puts in the locale's separator. Text passes only through a bare "#5". Nothing is forwarded for
// "#5+0" on text, an empty or computed output, a closed link, or a result that is not finite.
TEST_F(InstrumentTest, RelayForwardsNumbersAndTextsWhileConnected) {
  struct TCase {
    const char* In;
    const char* Out;
    bool Connected;
    const char* Message;
    const char* Forwarded; // "," is the locale separator; empty: nothing
  };
  const TCase cases[] = {
      {"#5*2", "#7", true, "#5F3;", "[7]#7F6;"},
      {"#5*2", "#7", true, "#5F1,25;", "[7]#7F2,5;"},
      {"max(#5;#6)", "#7", true, "#5F4;", "[7]#7F4;"},
      {"#5", "#7", true, "#5SHallo;", "[7]#7SHallo;"},
      {"#5", "#7", true, "#5Sa;", "[7]#7Sa;"},
      {"#5+0", "#7", true, "#5SHallo;", ""},
      {"#5*2", "", true, "#5F3;", ""},
      {"#5*2", "#7+1", true, "#5F3;", ""},
      {"#5*2", "#7", false, "#5F3;", ""},
      // NaN and infinity are forwarded as nothing.
      {"#5/0", "#7", true, "#5F0;", ""},
      {"sqrt(#5)", "#7", true, "#5F-1;", ""},
      {"#5*10", "#7", true, "#5F1e308;", ""},
  };
  for (const auto& c : cases) {
    auto* relay = Add<TPXInOut>();
    relay->SetSource(c.In);
    relay->SetOutSource(c.Out);
    CompileAll();
    // The link is closed first so that a case never inherits the link of the case before. Connect
    // then opens it with the ports accepting.
    Terminal->Connected = false;
    if (c.Connected) Connect();
    // Only the sends caused by this decode are compared.
    Ports.Sent.clear();
    Decode(c.Message);
    const std::vector<std::string> expected =
        *c.Forwarded ? std::vector<std::string>{Loc(c.Forwarded)} : std::vector<std::string>{};
    EXPECT_EQ(Ports.Messages(), expected) << c.In << " -> " << c.Out << ": " << c.Message;
    // The list is checked against the same expectation: a reset must add nothing to it.
    relay->ResetValue();
    EXPECT_EQ(Ports.Messages(), expected) << "a value reset forwards nothing";
    // The relay goes away at the end of each case, so the next case starts from a sheet without
    // it.
    DestroyElement(relay);
  }
}

// ShowValidity paints the frame's outline in the compile-state colour of the rule pair, and
// HideValidity puts back the idle outline. An empty pair shows the idle colour. A valid input with
// an empty or valid output gets one colour. Any faulty rule, or an output with no input, gets
// another.
TEST_F(InstrumentTest, RelayCompileStateColours) {
  struct TCase {
    const char* In;
    const char* Out;
    int32_t Outline;
  };
  const TCase cases[] = {
      {"", "", 0x00C0C0C0},      {"#5", "", 0x00AFD2AE},     {"#5", "#7", 0x00AFD2AE},
      {"#5+", "#7", 0x00ADADD3}, {"#5", "#7+1", 0x00ADADD3}, {"", "#7", 0x00ADADD3},
  };
  for (const auto& c : cases) {
    auto* relay = Add<TPXInOut>();
    relay->SetSource(c.In);
    relay->SetOutSource(c.Out);
    CompileAll();
    relay->ShowValidity();
    EXPECT_EQ(relay->Frame->PenColor(), c.Outline) << c.In << " -> " << c.Out;
    relay->HideValidity();
    EXPECT_EQ(relay->Frame->PenColor(), 0x00C0C0C0);
  }
}

// A new relay takes the default size, name and flags before any rule is set. Its output element is
// created with it as a sub-element.
TEST_F(InstrumentTest, RelayFaceFollowsShowDenom) {
  auto* relay = Add<TPXInOut>();
  EXPECT_EQ(relay->size(), QSize(120, 60));
  EXPECT_EQ(relay->Denom, "E/A-Kanal");
  EXPECT_TRUE(relay->HiddenAtRun);
  EXPECT_TRUE(relay->Streaming);
  EXPECT_EQ(relay->FrameWidth, 4);
  EXPECT_EQ(relay->GetBackColor(), 0x00C0C0C0);
  EXPECT_TRUE(relay->OutElement->IsSubElement);
  EXPECT_EQ(relay->OutElement->RuleKind, 3);
  relay->SetSource("#5*2");
  relay->SetOutSource("#7");
  EXPECT_EQ(relay->NameLabel->text(), "E/A-Kanal");
  EXPECT_EQ(relay->InRuleLabel->text(), "#5*2");
  EXPECT_EQ(relay->OutRuleLabel->text(), "#7");
  EXPECT_EQ(relay->ArrowImage->pixmap().size(), QSize(20, 28));
  // Hiding the name drops the height from 60 to 40 and moves both rule labels and the arrow up by
  // 20. The rule labels stay 3 pixels narrower than the relay: 117 at width 120 and 197 at width
  // 200.
  relay->SetShowDenom(false);
  EXPECT_EQ(relay->height(), 40);
  EXPECT_TRUE(relay->NameLabel->isHidden());
  EXPECT_EQ(relay->NameLabel->text(), " ");
  EXPECT_EQ(relay->InRuleLabel->geometry(), QRect(28, 0, 117, 20));
  EXPECT_EQ(relay->OutRuleLabel->geometry(), QRect(28, 20, 117, 20));
  EXPECT_EQ(relay->ArrowImage->geometry(), QRect(6, 7, 20, 28));
  relay->SetShowDenom(true);
  EXPECT_EQ(relay->height(), 60);
  EXPECT_EQ(relay->InRuleLabel->y(), 20);
  EXPECT_EQ(relay->OutRuleLabel->y(), 40);
  EXPECT_EQ(relay->ArrowImage->y(), 27);
  relay->SetWidth(200);
  EXPECT_EQ(relay->OutRuleLabel->width(), 197);
  // Deleting the relay takes its output element out of the sheet's list.
  const int before = CurrentSheet->Elements.Count();
  DestroyElement(relay);
  // Two entries leave the list: the relay and the output element it holds as a sub-element.
  EXPECT_EQ(CurrentSheet->Elements.Count(), before - 2);
}
