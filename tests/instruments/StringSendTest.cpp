// The string sender: text messages as typed, Enter, outcomes, caption line and layout.
#include "InstrumentFixture.h"

#include "instruments/uPXStringSend.h"
#include "protocol/uCompile.h"

#include <QTest>

TEST_F(InstrumentTest, StringSendSendsAnyTextUnchanged) {
  struct TCase {
    bool Connected;
    const char* Rule;
    const char* Text;
    TSendOutcome Outcome;
    const char* Message;
  };
  // Texts are sent as typed. A ';' or a whole message inside the text is not escaped, so "#1F2;"
  // gives two semicolons at the end. Sent messages carry the "[channel]" prefix. A closed link and
  // an expression rule both send nothing, but they report different outcomes.
  const TCase cases[] = {
      {true, "#5", "Test12", soSent, "[5]#5STest12;"},
      {true, "#5", "a;b", soSent, "[5]#5Sa;b;"},
      {true, "#5", "#1F2;", soSent, "[5]#5S#1F2;;"},
      {true, "#5", "", soSent, "[5]#5S;"},
      {true, "#60", "Grüße", soSent, "[60]#60SGrüße;"},
      {false, "#5", "x", soNotConnected, ""},
      {true, "#5+1", "x", soInvalid, ""},
  };
  for (const auto& c : cases) {
    auto* s = Add<TPXStringSend>();
    s->SetSource(c.Rule);
    CompileAll();
    // Connected is reset first, so a case that is not connected does not inherit the link of the
    // one before it.
    Terminal->Connected = false;
    if (c.Connected) Connect();
    s->SetEditText(c.Text);
    // Clearing Sent makes Messages hold only what this case's SendText produced.
    Ports.Sent.clear();
    EXPECT_EQ(s->SendText(), c.Outcome) << c.Text;
    const std::vector<std::string> expected =
        *c.Message ? std::vector<std::string>{c.Message} : std::vector<std::string>{};
    EXPECT_EQ(Ports.Messages(), expected) << c.Text;
    // Sending does not clear the field, in either outcome.
    EXPECT_EQ(s->EditText(), c.Text) << "the field keeps its text";
  }
}

TEST_F(InstrumentTest, StringSendEnterSendsAndIsNotTyped) {
  auto* s = Add<TPXStringSend>();
  s->SetSource("#5");
  CompileAll();
  // Typing while not connected: Return sends nothing and is also not inserted as text.
  QTest::keyClicks(s->TextEdit, "Hallo Welt;");
  QTest::keyClick(s->TextEdit, Qt::Key_Return);
  EXPECT_TRUE(Ports.Messages().empty()) << "not connected: nothing sent";
  Connect();
  // Enter and the send button each send the typed text once, which gives two equal messages. The
  // unchanged text shows that neither Enter nor Return was inserted.
  QTest::keyClick(s->TextEdit, Qt::Key_Enter);
  QTest::mouseClick(s->SendButton, Qt::LeftButton);
  EXPECT_EQ(Ports.Messages(),
            (std::vector<std::string>{"[5]#5SHallo Welt;;", "[5]#5SHallo Welt;;"}));
  EXPECT_EQ(s->EditText(), "Hallo Welt;");
}

TEST_F(InstrumentTest, StringSendCaptionLineMovesTheField) {
  auto* s = Add<TPXStringSend>();
  EXPECT_EQ(s->size(), QSize(200, 50));
  // The frame is inset 6 on each side of 200 x 50. The edit sits 1 inside the frame. The 40 x 40
  // button reaches x 195, one pixel past the frame's right edge.
  EXPECT_EQ(s->EditFrame->geometry(), QRect(6, 6, 188, 38));
  EXPECT_EQ(s->TextEdit->geometry(), QRect(7, 7, 149, 36));
  EXPECT_EQ(s->SendButton->geometry(), QRect(155, 5, 40, 40));
  EXPECT_EQ(s->SendButton->iconSize(), QSize(36, 36));
  EXPECT_TRUE(s->NameLabel->isHidden());
  s->SetDenom("Text1");
  s->SetSource("#5");
  s->SetShowName(true);
  // The name alone keeps a trailing space. With the rule it becomes "name => rule", and with the
  // rule alone the text starts at "=>".
  EXPECT_EQ(s->NameLabel->text(), "Text1 ");
  s->SetShowSource(true);
  EXPECT_EQ(s->NameLabel->text(), "Text1 => #5");
  s->SetShowName(false);
  EXPECT_EQ(s->NameLabel->text(), "=> #5");
  EXPECT_FALSE(s->NameLabel->isHidden());
  // A caption line of 14 pixels in the test font.
  ASSERT_EQ(TextHeight(s->NameLabel->font(), "Qg"), 14) << "another font than the test font";
  EXPECT_EQ(s->CaptionHeight, 14);
  s->resize(200, 80);
  EXPECT_EQ(s->NameLabel->geometry(), QRect(12, 9, 182, 14));
  // With the 14 pixel caption the frame starts at y 25 and takes the rest of the 80 down to the 6
  // pixel margin: 80 - 25 - 6 = 49. The button is 49 + 2 = 51 square, placed at 195 - 51 = 144.
  EXPECT_EQ(s->EditFrame->geometry(), QRect(6, 25, 188, 49));
  EXPECT_EQ(s->TextEdit->geometry(), QRect(7, 26, 138, 47));
  EXPECT_EQ(s->SendButton->geometry(), QRect(144, 24, 51, 51))
      << "square, as high as the frame + 2";
  s->SetShowSource(false);
  EXPECT_EQ(s->CaptionHeight, 0);
  EXPECT_TRUE(s->NameLabel->isHidden());
  // Hiding the caption gives the height back: the frame returns to y 6 with 80 - 12 = 68.
  EXPECT_EQ(s->EditFrame->geometry(), QRect(6, 6, 188, 68));
}
