// Clipboard: an instrument with all its registered properties through the program's format.
#include "EditFixture.h"

#include "document/uSheet.h"
#include "editing/uCopyPaste.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

// The copy is read back from every property in the test table, and each check compares it with the
// value set here.
TEST_F(EditTest, CopyAndPasteRecreateTheInstrumentAtZero) {
  TEditElement* e = Add(120, 80, "#5*2");
  e->SetDenom("Druck");
  e->SetWidth(150);
  e->SetBackColor(0x00123456);
  e->OutElement->SetSource("#7");
  Click(e);
  Key(Qt::Key_C, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);

  // Four elements: the original and its sub-element, then the copy and its own. That puts the copy
  // at index 2.
  ASSERT_EQ(CurrentSheet->Elements.Count(), 4);
  auto* copy = static_cast<TEditElement*>(CurrentSheet->Elements[2]);
  EXPECT_NE(copy, e);
  // The paste places the copy at (0, 0) instead of at the original's position of (120, 80).
  EXPECT_EQ(copy->pos(), QPoint(0, 0));
  EXPECT_EQ(copy->Denom, "Druck");
  EXPECT_EQ(copy->RuleText, "#5*2");
  EXPECT_EQ(copy->width(), 150);
  EXPECT_EQ(copy->GetBackColor(), 0x00123456);
  EXPECT_EQ(copy->OutElement->RuleText, "#7");
  EXPECT_EQ(copy->EditComp->geometry(), copy->geometry()) << "its overlay is on the layer";
}

TEST_F(EditTest, CtrlCWithThreeMarkedCopiesTheFirst) {
  TEditElement* a = Add(10, 10);
  a->SetDenom("erstes");
  TEditElement* b = Add(100, 10);
  TEditElement* c = Add(200, 10);
  Click(a);
  Click(b, Qt::ControlModifier);
  Click(c, Qt::ControlModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  // The data is read under the program's own format id. It begins with the test record's name and
  // carries the first marked instrument's denom.
  const QByteArray data = QApplication::clipboard()->mimeData()->data(CopyPaste->FormatId);
  EXPECT_TRUE(data.startsWith("PXEDITTEST\n"));
  EXPECT_TRUE(data.contains("erstes"));
}

// Whatever else is on the clipboard, a paste creates nothing.
TEST_F(EditTest, PasteWithoutInstrumentDataDoesNothing) {
  struct Case {
    const char* name;
    const char* format;
    QByteArray data;
  } cases[] = {{"empty clipboard", nullptr, {}},
               {"plain text", "text/plain", "PXEDITTEST\ndenom x\n"},
               {"three bytes", "ours", "PXE"},
               {"unknown record", "ours", "PXNOSUCHTHING\ndenom x\n"},
               {"sheet record", "ours", "PXSHEET\nname Blatt\n"}};
  // One instrument with its sub-element makes the expected count 2 in every round.
  Add(10, 10);
  for (const Case& c : cases) {
    QApplication::clipboard()->clear();
    if (c.format) {
      auto* mime = new QMimeData;
      // "ours" is swapped for the program's own format id. The clipboard takes ownership of the
      // QMimeData passed to setMimeData.
      mime->setData(QString(c.format) == "ours" ? CopyPaste->FormatId : c.format, c.data);
      QApplication::clipboard()->setMimeData(mime);
    }
    // The sheet count is taken before each paste so that a sheet record cannot add a sheet unseen.
    const int sheets = SheetList.Count();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ElementCount(), 2) << c.name;
    EXPECT_EQ(SheetList.Count(), sheets) << c.name;
  }
}
