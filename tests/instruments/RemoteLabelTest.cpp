// The remote label: texts of its channel, "leer" after a reset, the label inside the frame.
#include "InstrumentFixture.h"

#include "instruments/uPXRemoteLabel.h"
#include "protocol/uCompile.h"

TEST_F(InstrumentTest, RemoteLabelShowsTheLastTextOfItsChannel) {
  auto* r = Add<TPXRemoteLabel>();
  // Reads the label's current text, so each check sees what is on screen rather than a stored
  // value.
  auto shown = [r] { return r->TextLabel->text().toStdString(); };
  EXPECT_EQ(shown(), "leer");
  EXPECT_EQ(r->size(), QSize(200, 50));
  EXPECT_TRUE(r->TextLabel->wordWrap());
  r->SetSource("#5");
  CompileAll();
  ASSERT_TRUE(r->RuleOk);
  struct TStep {
    const char* Message;
    const char* Shown;
  };
  // A message on another channel leaves the text unchanged. An empty text shows "" and not "leer",
  // which comes back only through ResetValue.
  const TStep steps[] = {
      {"#5SEins;", "Eins"}, {"#5F12;", "Eins"}, // numbers do not reach a text rule
      {"#6SZwei;", "Eins"}, {"#5S;", ""},       {"#5SDrei und vier;", "Drei und vier"},
  };
  for (const auto& s : steps) {
    Decode(s.Message);
    // The label changes only at the refresh tick, so each decoded message needs a tick before it
    // can be checked.
    Terminal->RefreshTick();
    EXPECT_EQ(shown(), s.Shown) << s.Message;
  }
  r->ResetValue();
  EXPECT_EQ(shown(), "leer");
}

TEST_F(InstrumentTest, RemoteLabelWithExpressionRuleDoesNotCompile) {
  auto* r = Add<TPXRemoteLabel>();
  // An expression rule is not accepted for a text element: RuleOk stays false and the label keeps
  // "leer".
  r->SetSource("#5+1");
  CompileAll();
  EXPECT_FALSE(r->RuleOk);
  Decode("#5SEins;");
  Terminal->RefreshTick();
  EXPECT_EQ(r->TextLabel->text(), "leer");
}

TEST_F(InstrumentTest, RemoteLabelFollowsTheFrameWidth) {
  auto* r = Add<TPXRemoteLabel>();
  r->SetFrameWidth(10);
  // The frame insets the label on every side: 200 x 50 minus 2 x 10 gives 180 x 30, and widening
  // to 300 gives 280.
  EXPECT_EQ(r->TextLabel->geometry(), QRect(10, 10, 180, 30));
  r->SetWidth(300);
  EXPECT_EQ(r->TextLabel->geometry(), QRect(10, 10, 280, 30));
}
