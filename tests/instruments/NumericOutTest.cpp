// The numeric output: key filter, the message as typed, the send outcomes and the layout.
#include "InstrumentFixture.h"

#include "instruments/uPXNumericOut.h"
#include "protocol/uCompile.h"
#include "widgets/uElidingLabel.h"

#include <QTest>

// The fixture's Make adds one numeric output, gives it the rule and compiles all rules before
// returning it, so every send in these tests goes through a compiled rule.
class NumericOutTest : public InstrumentTest {
protected:
  TPXNumericOut* Make(const std::string& rule) {
    auto* o = Add<TPXNumericOut>();
    o->SetSource(rule);
    CompileAll();
    return o;
  }
};

TEST_F(NumericOutTest, KeyFilterAdmitsNumberCharactersOnly) {
  struct TCase {
    bool IntOnly;
    const char* Typed;
    const char* Kept;
  };
  // With IntOnly the comma, the point and 'e' are dropped but '-' passes, so "12,3.5e-7" keeps
  // "1235-7"; without it the letters outside a number are dropped.
  const TCase cases[] = {
      {false, "12,3e-5x", "12,3e-5"},
      {false, "1.5E3 ab", "1.5E3"},
      {true, "12,3.5e-7", "1235-7"},
  };
  auto* o = Make("#5");
  // One edit field serves all cases and is cleared in between, so the IntOnly setting of the last
  // case still holds for the Backspace check below.
  for (const auto& c : cases) {
    o->SetIntOnly(c.IntOnly);
    o->ValueEdit->clear();
    QTest::keyClicks(o->ValueEdit, QString::fromUtf8(c.Typed));
    EXPECT_EQ(o->ValueEdit->text().toStdString(), c.Kept) << c.Typed;
  }
  // Backspace removes one character from "1235-7", leaving "1235-".
  QTest::keyClick(o->ValueEdit, Qt::Key_Backspace);
  EXPECT_EQ(o->ValueEdit->text().toStdString(), "1235-");
}

TEST_F(NumericOutTest, SendsTheTextAsTypedAndReportsTheOutcome) {
  struct TCase {
    bool Connected;
    bool PortTakesIt;
    const char* Rule;
    const char* Text;
    TSendOutcome Outcome;
    const char* Message; // empty: nothing handed to the ports
  };
  // The message is "[channel]" then "#channel", 'F', the text exactly as typed and ';', e.g. rule
  // "#17" with "-4" gives "[17]#17F-4;". A port that refuses still receives the message but the
  // outcome is soNotConnected; a rule that is not a plain channel, a malformed or empty text, and
  // a number beyond the double range hand nothing to the ports.
  const TCase cases[] = {
      {true, true, "#5", "12,3", soSent, "[5]#5F12,3;"},
      {true, true, "#5", "12.3", soSent, "[5]#5F12.3;"},
      {true, true, "#5", "1e3", soSent, "[5]#5F1e3;"},
      {true, true, "#17", "-4", soSent, "[17]#17F-4;"},
      {false, true, "#5", "1", soNotConnected, ""},
      {true, false, "#5", "1", soNotConnected, "[5]#5F1;"},
      {true, true, "#5+1", "1", soInvalid, ""},
      {true, true, "", "1", soInvalid, ""},
      {true, true, "#5", "1,2,3", soInvalid, ""},
      {true, true, "#5", "", soInvalid, ""},
      {true, true, "#5", "1e999", soInvalid, ""}, // infinity goes out from no output
      {true, true, "#5", "-1e400", soInvalid, ""},
  };
  for (const auto& c : cases) {
    auto* o = Make(c.Rule);
    // Reset each round so that a connection from an earlier case does not carry over to an
    // unconnected one.
    Terminal->Connected = false;
    if (c.Connected) Connect(c.PortTakesIt);
    o->ValueEdit->setText(QString::fromUtf8(c.Text));
    // Cleared after the setup so that only what SendValue hands over is compared.
    Ports.Sent.clear();
    EXPECT_EQ(o->SendValue(), c.Outcome) << c.Rule << " " << c.Text;
    const std::vector<std::string> expected =
        *c.Message ? std::vector<std::string>{c.Message} : std::vector<std::string>{};
    EXPECT_EQ(Ports.Messages(), expected) << c.Rule << " " << c.Text;
  }
}

TEST_F(NumericOutTest, EnterAndTheButtonSend) {
  auto* o = Make("#5");
  Connect();
  o->ValueEdit->setText("7");
  QTest::keyClick(o->ValueEdit, Qt::Key_Return);
  // Return and the button each send once, giving two equal messages.
  QTest::mouseClick(o->SendButton, Qt::LeftButton);
  EXPECT_EQ(Ports.Messages(), (std::vector<std::string>{"[5]#5F7;", "[5]#5F7;"}));
  EXPECT_EQ(o->ValueEdit->text(), "7") << "Enter is not typed into the field";
  // Incoming messages and a value reset leave the field alone.
  Decode("#5F99;");
  // Neither the decoded value nor the reset writes into the field; only Value becomes 0.
  o->ResetValue();
  EXPECT_EQ(o->ValueEdit->text(), "7");
  EXPECT_EQ(o->Value, 0);
}

TEST_F(NumericOutTest, LayoutFollowsCaptionAndUnit) {
  auto* o = Add<TPXNumericOut>();
  EXPECT_EQ(o->size(), QSize(200, 40));
  EXPECT_EQ(o->GetBackColor(), 0x00F0F0F0);
  // F 6, b = 40 - 12 = 28.
  EXPECT_EQ(o->SendButton->geometry(), QRect(166, 6, 28, 28));
  EXPECT_EQ(o->SendButton->iconSize(), QSize(24, 24));
  // The field runs from the frame at 6 to the button's left edge at 166, so 160 wide.
  EXPECT_EQ(o->ValueEdit->geometry(), QRect(6, 6, 160, 28));
  o->SetDenom("Soll");
  o->SetShowName(true);
  const int w = TextWidth(o->NameLabel->font(), "Soll=");
  EXPECT_EQ(o->NameLabel->geometry(), QRect(9, 9, w, 25));
  // The field starts 5 past the caption's end, at 14 + w, and still ends at 166.
  EXPECT_EQ(o->ValueEdit->geometry(), QRect(9 + w + 5, 6, 166 - (14 + w), 28));
  o->SetUnitText("bar");
  o->SetShowUnit(true);
  const int uw = TextWidth(o->UnitLabel->font(), "bar");
  EXPECT_EQ(o->UnitWidth, uw);
  EXPECT_EQ(o->UnitLabel->text(), "bar");
  // The unit's right edge is 200 - 6 - 28 - 3 = 163, three pixels left of the button at 166; the
  // field ends 5 before the unit.
  EXPECT_EQ(o->UnitLabel->geometry(), QRect(200 - 6 - 3 - uw - 28, 9, uw, 25));
  EXPECT_EQ(o->ValueEdit->geometry().left(), 14 + w);
  EXPECT_EQ(o->ValueEdit->width(), o->UnitLabel->x() - 5 - (14 + w));
  o->SetShowUnit(false);
  EXPECT_EQ(o->UnitWidth, 0);
  EXPECT_EQ(o->UnitLabel->text(), "");
  // At 60 wide the button starts at 60 - 6 - 28 = 26, so the field from 6 to 26 is only 20 wide
  // and the name has none left.
  o->resize(60, 40); // too narrow for the caption: the name gives way to the field
  EXPECT_EQ(o->NameLabel->width(), 0);
  EXPECT_EQ(o->ValueEdit->geometry(), QRect(6, 6, 20, 28));
}

// A long name gives way, cut with an ellipsis, and never runs over the edit field, the unit or
// the button; the field keeps the room its number needs, also as the number grows.
TEST_F(NumericOutTest, LongNameGivesWayToFieldUnitAndButton) {
  auto* o = Add<TPXNumericOut>();
  o->SetDenom("Temperatur im Vorlauf Kessel");
  o->SetShowName(true);
  o->SetUnitText("°C");
  o->SetShowUnit(true);
  const auto* name = static_cast<TElidingLabel*>(o->NameLabel);
  // Texts of growing length check that the field keeps EditRoom while the name stays cut and 5
  // pixels clear of it.
  for (const char* typed : {"0", "58,7", "-1234567,25"}) {
    SCOPED_TRACE(typed);
    o->ValueEdit->setText(QString::fromUtf8(typed));
    EXPECT_TRUE(name->ShownText().endsWith(u'…'));
    const int nameEnd = name->x() + name->fontMetrics().horizontalAdvance(name->ShownText());
    EXPECT_LE(nameEnd + 5, o->ValueEdit->x());
    EXPECT_GE(o->ValueEdit->width(), o->EditRoom());
    EXPECT_LE(o->ValueEdit->geometry().right() + 5, o->UnitLabel->x() - 1);
    EXPECT_LE(o->UnitLabel->geometry().right(), o->SendButton->x());
  }
  KeepPicture(o->grab().toImage(), QStringLiteral("numeric-output-long-name.png"));
}
