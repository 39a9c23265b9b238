// The element base: shared properties and their limits, sub-elements, duplication, compile-state
// colours and the value hand-over between the decoding thread and the display.
#include "DocumentFixture.h"

#include "app/uSettings.h"
#include "document/uSheet.h"
#include "instruments/uPXInOut.h"
#include "instruments/uPXNumericDisp.h"
#include "protocol/uCompile.h"
#include "protocol/uTerminal.h"

#include <QImage>
#include <QPointer>

#include <thread>

namespace {

using ElementTest = DocumentTest;

// 9000 is accepted and 9001 is ignored, so the old value stays. For example, "size x=50 y=9001"
// takes width 50 but keeps the original height 50.
TEST_F(ElementTest, PositionAndSizeIgnoreValuesAbove9000) {
  struct Case {
    const char* line;
    QRect expect;
  };
  // A numeric display is 200 x 50 when it is made.
  const Case cases[] = {
      {"position x=9000 y=9000", QRect(9000, 9000, 200, 50)},
      {"position x=9001 y=40", QRect(0, 40, 200, 50)},
      {"position x=40 y=9001", QRect(40, 0, 200, 50)},
      {"size x=9000 y=30", QRect(0, 0, 9000, 30)},
      {"size x=9001 y=30", QRect(0, 0, 200, 30)},
      {"size x=50 y=9001", QRect(0, 0, 50, 50)},
  };
  // A new element for each case, destroyed at the end, so each case starts from 200 x 50 at 0,0.
  for (const Case& c : cases) {
    auto* e = AddElement<TPXNumericDisp>("x", "");
    // Every entry of the set is tried, and only the one matching the line reads it.
    for (const TPropEntry* entry : TPXNumericDisp::FileSet->Entries)
      if (EntryMatches(*entry, c.line)) ReadEntry(*entry, e->AsObject(), c.line);
    EXPECT_EQ(e->geometry(), c.expect) << c.line;
    DestroyElement(e);
  }
}

// A 40-character name is cut to 32 and a 300-character rule to 255.
TEST_F(ElementTest, NameAndRuleAreCut) {
  auto* e = AddElement<TPXNumericDisp>("", "");
  e->SetShowName(true);
  e->SetShowSource(true);
  e->SetDenom(std::string(40, 'n'));
  e->SetSource(std::string(300, '1'));
  EXPECT_EQ(e->Denom.size(), 32u);
  EXPECT_EQ(e->RuleText.size(), 255u);
  // Both changes reached the caption line, cut.
  EXPECT_EQ(e->NameLabel->text().toStdString(),
            std::string(32, 'n') + "=" + std::string(255, '1') + "=");
}

// The limits count characters: a name of umlauts keeps 32 of them, none cut in two.
TEST_F(ElementTest, NameAndRuleAreCutByCharacters) {
  auto* e = AddElement<TPXNumericDisp>("", "");
  auto repeat = [](const std::string& c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += c;
    return s;
  };
  // In UTF-8 each "ä" is two bytes. A byte limit would keep only 16 of them, not 32.
  e->SetDenom(repeat("ä", 40));
  e->SetSource(repeat("€", 300));
  EXPECT_EQ(e->Denom, repeat("ä", 32));
  EXPECT_EQ(e->RuleText, repeat("€", 255));
}

// The sub-element is registered on the sheet after its owner, which gives a count of 2 with it at
// index 1.
TEST_F(ElementTest, SubElementsLiveAndDieWithTheirOwner) {
  auto* e = AddElement<TPXInOut>("a", "#1");
  QPointer<TPXElement> out = e->OutElement;
  ASSERT_EQ(CurrentSheet->Elements.Count(), 2);
  EXPECT_EQ(CurrentSheet->Elements[1], out.data());
  EXPECT_TRUE(out->IsSubElement);
  EXPECT_EQ(out->parentWidget(), e);
  DestroyElement(e);
  // The QPointer turns null once the widget is deleted, which shows the sub-element went with its
  // owner.
  EXPECT_TRUE(out.isNull());
  EXPECT_EQ(CurrentSheet->Elements.Count(), 0);
}

TEST_F(ElementTest, DuplicateCopiesEveryPropertyAndLiesAtTheOrigin) {
  // The stand-in: it also has the "startValue" entry.
  auto* e = AddElement<TTestElement>("Druck", "#5*2");
  e->OutElement->SetSource("#7");
  e->SetLeft(100);
  e->SetTop(50);
  e->SetWidth(200);
  e->SetBackColor(0x000000FF);
  e->SetFrameColor(0x00FF0000);
  e->SetFrameWidth(3);
  e->SetStartValue(4.5);
  // The static_cast relies on Duplicate returning an object of the same class.
  auto* copy = static_cast<TTestElement*>(e->Duplicate());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Sheet(), CurrentSheet);
  EXPECT_EQ(copy->Denom, "Druck");
  EXPECT_EQ(copy->RuleText, "#5*2");
  EXPECT_EQ(copy->OutElement->RuleText, "#7");
  // Left 100 and top 50 are not copied. The height 60 comes from the TTestElement constructor.
  EXPECT_EQ(copy->geometry(), QRect(0, 0, 200, 60));
  EXPECT_EQ(copy->GetBackColor(), 0x000000FF);
  EXPECT_EQ(copy->FrameColor, 0x00FF0000);
  EXPECT_EQ(copy->FrameWidth, 3);
  EXPECT_EQ(copy->StartValue, 4.5);
}

TEST_F(ElementTest, CompileStateColoursTheOutline) {
  struct Case {
    const char* rule;
    int32_t colour;
  };
  // Colours are stored as 0x00BBGGRR. So 0x00ADADD3 appears below as the pixel QColor(0xD3, 0xAD,
  // 0xAD).
  const Case cases[] = {
      {"", 0x00C0C0C0}, {"5", 0x00AFD2AE}, {"#1+#2", 0x00AFD2AE}, {"#1+", 0x00ADADD3}};
  std::vector<TPXNumericDisp*> elements;
  for (const Case& c : cases) {
    // The rule doubles as the name so that each element can be told apart.
    elements.push_back(AddElement<TPXNumericDisp>(c.rule, c.rule));
    elements.back()->SetFrameColor(0x00123456);
  }
  // A relay: hidden at run, and its output rule lives in a sub-element that is never coloured.
  auto* relay = AddElement<TPXInOut>("relay", "#1");
  relay->SetFrameColor(0x00123456);
  relay->SetOutSource("#1+");
  ASSERT_TRUE(relay->HiddenAtRun);
  ApplyRunVisibility(false);
  CompileAll();

  // Three tries in turn: edit mode blocks the display, then the setting being off blocks it, and
  // only with both right is it shown.
  EditMode = true;
  ShowCompileStateAll();
  EXPECT_FALSE(CompileStateShown) << "never in edit mode";
  EditMode = false;
  ShowCompileState = false;
  ShowCompileStateAll();
  EXPECT_FALSE(CompileStateShown) << "only when the setting is on";
  ShowCompileState = true;

  ShowCompileStateAll();
  ASSERT_TRUE(CompileStateShown);
  for (size_t i = 0; i < elements.size(); ++i)
    EXPECT_EQ(elements[i]->Frame->PenColor(), cases[i].colour) << "rule " << cases[i].rule;
  EXPECT_EQ(relay->OutElement->Frame->PenColor(), 0x00C0C0C0);
  EXPECT_FALSE(relay->isHidden()) << "hidden-at-run elements show their state";

  // The outline is painted in the compile-state colour over the white background.
  elements[3]->SetFrameWidth(4);
  // With a frame width of 4, pixel x=1 lies inside the outline and x=4 lies just past it, on the
  // background.
  elements[3]->resize(40, 20);
  const QImage img = elements[3]->grab().toImage();
  EXPECT_EQ(img.pixelColor(1, 10), QColor(0xD3, 0xAD, 0xAD));
  EXPECT_EQ(img.pixelColor(4, 10), QColor(255, 255, 255));

  // Clearing restores the 0x00123456 outline set earlier and hides the relay again.
  ClearCompileStateAll();
  EXPECT_FALSE(CompileStateShown);
  for (TPXNumericDisp* e : elements)
    EXPECT_EQ(e->Frame->PenColor(), 0x00123456);
  EXPECT_EQ(relay->Frame->PenColor(), 0x00123456);
  EXPECT_TRUE(relay->isHidden());
}

TEST_F(ElementTest, DecodedValuesAreShownAtTheRefreshTick) {
  auto* e = AddElement<TPXNumericDisp>("v", "#5*2");
  auto* relay = AddElement<TPXInOut>("r", "#5");
  relay->SetOutSource("#6");
  CompileAll();
  ASSERT_TRUE(e->RuleOk);
  ASSERT_TRUE(relay->RuleOk);
  // Only the numeric display is on the refresh list.
  ASSERT_EQ(RefreshList.Count(), 1) << "the relay and its sub-element take no part in the refresh";
  ASSERT_NE(Terminal->Kanal[5].Readers.IndexOf(relay), -1);
  ASSERT_NE(Terminal->Kanal[6].Writers.IndexOf(relay->OutElement), -1);
  const QString before = e->ValueLabel->text();

  // Decoding runs on another thread under DecoderLock. The last frame "#5F3,5;" gives 3.5, and 3.5
  // through "#5*2" is 7.
  std::thread receiver([] {
    for (const char* msg : {"#5F1;", "#5F2;", "#5F3,5;"}) {
      std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
      Terminal->Decode(msg, nullptr);
    }
  });
  receiver.join();
  EXPECT_EQ(e->ValueLabel->text(), before) << "decoding never draws";
  EXPECT_TRUE(e->Dirty);
  Terminal->RefreshTick();
  EXPECT_EQ(e->ValueLabel->text(), "7") << "only the last value is drawn";

  // No refresh tick is needed here, unlike the decoded values above.
  e->ResetValue();
  EXPECT_EQ(e->ValueLabel->text(), "0") << "reset shows at once";

  // A deleted instrument is no longer reachable from the channel store or the refresh tick.
  const TPXElement* out = relay->OutElement;
  DestroyElement(e);
  DestroyElement(relay);
  EXPECT_EQ(Terminal->Kanal[5].Readers.IndexOf(e), -1);
  EXPECT_EQ(Terminal->Kanal[5].Readers.IndexOf(relay), -1);
  EXPECT_EQ(Terminal->Kanal[6].Writers.IndexOf(out), -1);
  EXPECT_EQ(RefreshList.IndexOf(e), -1);
}

TEST_F(ElementTest, ResetShowsTheStartValueAtOnce) {
  // The stand-in keeps the element base's reset, which none of the real instruments uses yet.
  auto* e = AddElement<TTestElement>("v", "#5");
  // SetValue only marks the element Dirty. ResetValue then draws the start value at once through
  // UpdateDisplay, which records it in Shown.
  e->SetValue(7);
  ASSERT_TRUE(e->Dirty);
  e->SetStartValue(2.5);
  e->ResetValue();
  EXPECT_EQ(e->Shown, 2.5);
  EXPECT_EQ(e->Value, 2.5);
  EXPECT_FALSE(e->Dirty) << "the base display clears the mark";
}

} // namespace
