// The push button: what a click, a press and a release send in both modes (a release outside the
// button included), its caption and its place inside the frame.
#include "InstrumentFixture.h"

#include "instruments/uPXButton.h"
#include "protocol/uCompile.h"

#include <QTest>

#include <string>
#include <vector>

class PushButtonTest : public InstrumentTest {
protected:
  TPXButton* Make(bool doubleNotify, const std::string& rule = "#5", bool connected = true) {
    auto* b = Add<TPXButton>();
    b->SetSource(rule);
    b->SetDoubleNotify(doubleNotify);
    CompileAll();
    Terminal->Connected = false;
    if (connected) Connect();
    Ports.Sent.clear();
    return b;
  }
};

// Steps: c click, p press, r release on the button, m move off it with the button held, o release
// off it, D the double-click event that follows a quick second press, h the instrument hidden,
// x the link closes.
TEST_F(PushButtonTest, PressAndReleaseSendOneAndZero) {
  struct TCase {
    bool DoubleNotify;
    const char* Steps;
    std::vector<std::string> Messages;
    const char* Rule = "#5";
  };
  const TCase cases[] = {
      {false, "c", {"[5]#5F1;"}},
      {false, "pr", {"[5]#5F1;"}},
      {false, "p", {}},
      {false, "pmo", {}},                         // dragged off: no click
      {false, "prpDr", {"[5]#5F1;", "[5]#5F1;"}}, // a double click is two clicks
      {true, "c", {"[5]#5F1;", "[5]#5F0;"}},
      {true, "p", {"[5]#5F1;"}},
      {true, "pmo", {"[5]#5F1;", "[5]#5F0;"}}, // released off the button: the contact opens
      {true, "po", {"[5]#5F1;", "[5]#5F0;"}},
      {true, "prpDr", {"[5]#5F1;", "[5]#5F0;", "[5]#5F1;", "[5]#5F0;"}},
      {true, "ph", {"[5]#5F1;", "[5]#5F0;"}}, // hidden while held: no release will come
      {true, "pxr", {"[5]#5F1;"}},            // each message judged on its own
      {true, "c", {}, "#5*2"},                // invalid output rule: red, nothing sent
      {false, "c", {"[123]#123F1;"}, "#123"},
  };
  for (const auto& c : cases) {
    TPXButton* b = Make(c.DoubleNotify, c.Rule);
    QWidget* w = b->Button;
    const QPoint in = w->rect().center(), off(w->width() + 40, w->height() + 40);
    for (const char* s = c.Steps; *s; ++s) {
      switch (*s) {
      case 'c':
        QTest::mouseClick(w, Qt::LeftButton, {}, in);
        break;
      case 'p':
        QTest::mousePress(w, Qt::LeftButton, {}, in);
        break;
      case 'r':
        QTest::mouseRelease(w, Qt::LeftButton, {}, in);
        break;
      case 'm':
        QTest::mouseMove(w, off);
        break;
      case 'o':
        QTest::mouseRelease(w, Qt::LeftButton, {}, off);
        break;
      case 'd':
        QTest::mouseDClick(w, Qt::LeftButton, {}, in);
        break;
      case 'h':
        b->hide();
        break;
      case 'x':
        Terminal->Connected = false;
        break;
      }
    }
    EXPECT_EQ(Ports.Messages(), c.Messages) << c.DoubleNotify << " " << c.Steps << " " << c.Rule;
    // The next case starts without a held button.
    if (std::string(c.Steps) == "p" || std::string(c.Steps) == "pmo")
      QTest::mouseRelease(w, Qt::LeftButton, {}, in);
  }
}

TEST_F(PushButtonTest, CaptionFromNameAndRule) {
  struct TCase {
    bool Name, Source;
    const char* Caption;
  };
  const TCase cases[] = {
      {true, true, "Pumpe & Co =#5"},
      {true, false, "Pumpe & Co"},
      {false, true, "=#5"},
      {false, false, ""},
  };
  auto* fresh = Add<TPXButton>();
  EXPECT_EQ(fresh->Button->text(), "Start");
  for (const auto& c : cases) {
    auto* b = Add<TPXButton>();
    b->SetDenom("Pumpe & Co");
    b->SetSource("#5");
    b->SetShowName(c.Name);
    b->SetShowSource(c.Source);
    // "&" is text, not a mnemonic: the button shows it as "&&"
    EXPECT_EQ(b->Button->text().replace(QStringLiteral("&&"), QStringLiteral("&")), c.Caption);
    EXPECT_TRUE(b->Button->shortcut().isEmpty());
  }
}

// The button lies one pixel over the frame's inner edge on every side, at any size.
TEST_F(PushButtonTest, ButtonCoversTheFramesInnerEdge) {
  struct TCase {
    int FrameWidth;
    QSize Size;
    QRect Button;
  };
  const TCase cases[] = {
      {6, {100, 50}, {5, 5, 90, 40}},
      {2, {150, 40}, {1, 1, 148, 38}},
      {0, {80, 30}, {-1, -1, 82, 32}},
  };
  for (const auto& c : cases) {
    auto* b = Add<TPXButton>();
    b->SetFrameWidth(c.FrameWidth);
    b->resize(c.Size);
    EXPECT_EQ(b->Button->geometry(), c.Button) << c.FrameWidth;
  }
}
