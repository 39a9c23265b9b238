// The push button: what a click, a press and a release send in both modes (a release outside the
// button, a second mouse button and the space key included), its caption and its place inside
// the frame.
#include "InstrumentFixture.h"

#include "instruments/uPXButton.h"
#include "protocol/uCompile.h"

#include <QApplication>
#include <QKeyEvent>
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
// off it, D the double-click event that follows a quick second press, P and R press and release
// of the right mouse button, k and K press and release of the space key, a a repeat of the held
// key (release and press), h the instrument hidden, x the link closes.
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
      // Each mouse button on its own: two held together close and open twice.
      {true, "pPRr", {"[5]#5F1;", "[5]#5F1;", "[5]#5F0;", "[5]#5F0;"}},
      {true, "pPrR", {"[5]#5F1;", "[5]#5F1;", "[5]#5F0;", "[5]#5F0;"}},
      {true, "PR", {"[5]#5F1;", "[5]#5F0;"}},
      {true, "pPh", {"[5]#5F1;", "[5]#5F1;", "[5]#5F0;", "[5]#5F0;"}},
      {false, "pPRr", {"[5]#5F1;"}}, // only the left button clicks
      // The space key presses the button as the mouse does; its repeats are no new presses.
      {true, "kK", {"[5]#5F1;", "[5]#5F0;"}},
      {true, "kaaK", {"[5]#5F1;", "[5]#5F0;"}},
      {true, "kpKr", {"[5]#5F1;", "[5]#5F1;", "[5]#5F0;", "[5]#5F0;"}},
      {false, "kK", {"[5]#5F1;"}},
      {true, "pxr", {"[5]#5F1;"}}, // each message judged on its own
      {true, "c", {}, "#5*2"},     // invalid output rule: red, nothing sent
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
      case 'D':
        QTest::mouseDClick(w, Qt::LeftButton, {}, in);
        break;
      case 'P':
        QTest::mousePress(w, Qt::RightButton, {}, in);
        break;
      case 'R':
        QTest::mouseRelease(w, Qt::RightButton, {}, in);
        break;
      case 'k':
        QTest::keyPress(w, Qt::Key_Space);
        break;
      case 'K':
        QTest::keyRelease(w, Qt::Key_Space);
        break;
      case 'a': {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(w, &up);
        QApplication::sendEvent(w, &down);
        break;
      }
      case 'h':
        b->hide();
        break;
      case 'x':
        Terminal->Connected = false;
        break;
      }
    }
    EXPECT_EQ(Ports.Messages(), c.Messages) << c.DoubleNotify << " " << c.Steps << " " << c.Rule;
    // The next case starts without a held button (QTest remembers which are down).
    QTest::mouseRelease(w, Qt::LeftButton, {}, in);
    QTest::mouseRelease(w, Qt::RightButton, {}, in);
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
