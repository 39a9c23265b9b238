// The element base: shared properties and their limits, sub-elements, duplication, compile-state
// colours and the value hand-over between the decoding thread and the display.
#include "DocumentFixture.h"

#include "app/uSettings.h"
#include "document/uSheet.h"
#include "protocol/uCompile.h"
#include "protocol/uTerminal.h"

#include <QImage>
#include <QPointer>

#include <thread>

namespace {

using ElementTest = DocumentTest;

TEST_F(ElementTest, PositionAndSizeIgnoreValuesAbove9000) {
  struct Case {
    const char* line;
    QRect expect;
  };
  const Case cases[] = {
      {"position x=9000 y=9000", QRect(9000, 9000, 120, 60)},
      {"position x=9001 y=40", QRect(0, 40, 120, 60)},
      {"position x=40 y=9001", QRect(40, 0, 120, 60)},
      {"size x=9000 y=30", QRect(0, 0, 9000, 30)},
      {"size x=9001 y=30", QRect(0, 0, 120, 30)},
      {"size x=50 y=9001", QRect(0, 0, 50, 60)},
  };
  for (const Case& c : cases) {
    TTestElement* e = AddElement("x", "");
    FileLoad.CurrentObject = e->AsObject();
    for (const auto& entry : TTestElement::Set->Entries)
      if (entry->Matches(c.line)) entry->Load(c.line);
    EXPECT_EQ(e->geometry(), c.expect) << c.line;
    DestroyElement(e);
  }
}

TEST_F(ElementTest, NameAndRuleAreCut) {
  TTestElement* e = AddElement(std::string(40, 'n'), std::string(300, '1'));
  EXPECT_EQ(e->Denom.size(), 32u);
  EXPECT_EQ(e->RuleText.size(), 255u);
  EXPECT_EQ(e->NameChanges, 1);
}

TEST_F(ElementTest, SubElementsLiveAndDieWithTheirOwner) {
  TTestElement* e = AddElement("a", "#1");
  QPointer<TPXElement> out = e->OutElement;
  ASSERT_EQ(CurrentSheet->Elements.Count(), 2);
  EXPECT_EQ(CurrentSheet->Elements[1], out.data());
  EXPECT_TRUE(out->IsSubElement);
  EXPECT_EQ(out->parentWidget(), e);
  DestroyElement(e);
  EXPECT_TRUE(out.isNull());
  EXPECT_EQ(CurrentSheet->Elements.Count(), 0);
}

TEST_F(ElementTest, DuplicateCopiesEveryPropertyAndLiesAtTheOrigin) {
  TTestElement* e = AddElement("Druck", "#5*2");
  e->OutElement->SetSource("#7");
  e->SetLeft(100);
  e->SetTop(50);
  e->SetWidth(200);
  e->SetBackColor(0x000000FF);
  e->SetFrameColor(0x00FF0000);
  e->SetFrameWidth(3);
  e->SetStartValue(4.5);
  auto* copy = static_cast<TTestElement*>(e->Duplicate());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Sheet(), CurrentSheet);
  EXPECT_EQ(copy->Denom, "Druck");
  EXPECT_EQ(copy->RuleText, "#5*2");
  EXPECT_EQ(copy->OutElement->RuleText, "#7");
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
  const Case cases[] = {
      {"", 0x00C0C0C0}, {"5", 0x00AFD2AE}, {"#1+#2", 0x00AFD2AE}, {"#1+", 0x00ADADD3}};
  std::vector<TTestElement*> elements;
  for (const Case& c : cases) {
    elements.push_back(AddElement(c.rule, c.rule));
    elements.back()->SetFrameColor(0x00123456);
    elements.back()->OutElement->SetSource("#1+"); // never coloured: a sub-element
  }
  elements.back()->HiddenAtRun = true;
  ApplyRunVisibility(false);
  CompileAll();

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
  for (size_t i = 0; i < elements.size(); ++i) {
    EXPECT_EQ(elements[i]->Frame->PenColor(), cases[i].colour) << "rule " << cases[i].rule;
    EXPECT_EQ(elements[i]->OutElement->Frame->PenColor(), 0x00C0C0C0);
  }
  EXPECT_FALSE(elements.back()->isHidden()) << "hidden-at-run elements show their state";

  // The outline is painted in the compile-state colour over the white background.
  elements[3]->SetFrameWidth(4);
  elements[3]->resize(40, 20);
  const QImage img = elements[3]->grab().toImage();
  EXPECT_EQ(img.pixelColor(1, 10), QColor(0xD3, 0xAD, 0xAD));
  EXPECT_EQ(img.pixelColor(4, 10), QColor(255, 255, 255));

  ClearCompileStateAll();
  EXPECT_FALSE(CompileStateShown);
  for (TTestElement* e : elements)
    EXPECT_EQ(e->Frame->PenColor(), 0x00123456);
  EXPECT_TRUE(elements.back()->isHidden());
}

TEST_F(ElementTest, DecodedValuesAreShownAtTheRefreshTick) {
  TTestElement* e = AddElement("v", "#5*2");
  CompileAll();
  ASSERT_TRUE(e->RuleOk);
  ASSERT_EQ(RefreshList.Count(), 1) << "the sub-element takes no part in the refresh";

  std::thread receiver([] {
    for (const char* msg : {"#5F1;", "#5F2;", "#5F3,5;"}) {
      std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
      Terminal->Decode(msg, nullptr);
    }
  });
  receiver.join();
  EXPECT_EQ(e->Shown, -1) << "decoding never draws";
  EXPECT_TRUE(e->Dirty);
  Terminal->RefreshTick();
  EXPECT_EQ(e->Shown, 7) << "only the last value is drawn";
  EXPECT_FALSE(e->Dirty);

  e->SetStartValue(0);
  e->ResetValue();
  EXPECT_EQ(e->Shown, 0) << "reset shows the start value at once";

  // A deleted instrument is no longer reachable from the channel store or the refresh tick.
  e->OutElement->SetSource("#6");
  CompileAll();
  TPXElement* out = e->OutElement;
  DestroyElement(e);
  EXPECT_EQ(Terminal->Kanal[5].Readers.IndexOf(e), -1);
  EXPECT_EQ(Terminal->Kanal[6].Writers.IndexOf(out), -1);
  EXPECT_EQ(RefreshList.IndexOf(e), -1);
}

} // namespace
