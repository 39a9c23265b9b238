// Shared set-up of the edit-mode tests.
#include "EditFixture.h"

#include "document/uSheet.h"
#include "editing/uChannelTable.h"
#include "editing/uCopyPaste.h"
#include "propertypanel/uPropertyEditor.h"
#include "propertypanel/uPropertyForm.h"
#include "protocol/uCore.h"
#include "protocol/uTerminal.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollArea>
#include <QTest>

// The window and its panels are statics built by the first SetUp and kept for all later tests.
TFLSet* TEditElement::Set = nullptr;
TEEListing* TEditElement::Listing = nullptr;
QWidget* EditTest::Window = nullptr;
QWidget* EditTest::RunSheet = nullptr;
QWidget* EditTest::PanelProperties = nullptr;
QWidget* EditTest::PanelChannelArea = nullptr;

namespace {
// Turns an object handle back into the test instrument. It is used by the property accessors and
// by Add.
TEditElement* T(TFLObject o) {
  return static_cast<TEditElement*>(TPXElement::FromObject(o));
}

/// The test instrument's record and page: name and position on the page.
const TPropertyTable& TestElementTable() {
  // The function-local static builds the table once. Saving, loading, copying and the property
  // page all read the same table. Only denom and position get rows on the page. outSource reads
  // and writes through the output sub-element.
  static const TPropertyTable table = [] {
    using namespace ElementProps;
    TPropertyTable t;
    t.Title("Testinstrument");
    t.String("denom", Denom).Row(TextRow("Name"));
    t.IntXY("position", Left, Top).Row(PairRow("Position", "Links", "Oben"));
    t.IntXY("size", Width, Height);
    t.String("source", Source);
    t.Color("bckGndColor", BackColor);
    t.String("outSource", {[](TFLObject o) { return T(o)->OutElement->RuleText; },
                           [](TFLObject o, std::string v) { T(o)->OutElement->SetSource(v); }});
    return t;
  }();
  return table;
}

void RegisterTestElement() {
  // The set registers record name PXEDITTEST with a factory that makes the instrument on whatever
  // sheet is current when it is called.
  TEditElement::Set = FileLoad.CreateSet(
      "PXEDITTEST", [] { return (new TEditElement(CurrentSheet))->AsObject(); },
      TestElementTable());
}

void DescribeTestElement() {
  TEditElement::Listing = BuildPage(TestElementTable());
}
} // namespace

// FileLoadSet ties the instrument to its record for saving and copying. Sub-element kind 3 is the
// output, and the overlay is made here, in the constructor.
TEditElement::TEditElement(TSheet* sheet) : TPXElement(sheet) {
  RuleKind = 1;
  FileLoadSet = Set;
  resize(60, 40);
  OutElement = CreateSubElement(3);
  CreateEditComp();
}

void EditTest::SetUp() {
  // The window is built only once. Later tests reuse it, and per-test state is reset below and in
  // TearDown.
  if (!Window) {
    InitCore(); // a fresh channel store, as start-up creates it
    Window = new QWidget;
    Window->resize(960, 520);
    RunSheet = new QWidget(Window);
    RunSheet->setGeometry(0, 0, 554, 520);
    PanelProperties = new QWidget(Window);
    PanelProperties->setGeometry(554, 120, 400, 390);
    PanelChannelArea = new QWidget(Window);
    PanelChannelArea->setGeometry(554, 120, 400, 390);
    auto* scrollBox = new QScrollArea(PanelChannelArea);
    scrollBox->setGeometry(PanelChannelArea->rect());
    scrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PropertyForm = new TPropertyForm(PanelProperties);
    TPropertyEditor::EEInit();
    CreateFirstSheet(RunSheet);
    DescribeTestElement();
    RegisterTestElement();
    InstallEditMode();
    CopyPaste = new TCopyPaste;
    ChannelTable = new TChannelTable(scrollBox, PanelChannelArea);
    Window->show();
  }
  // TearDown empties EditHooks, so the hooks are set again for each test. The menu hooks only
  // record where the menu was asked for, in this test's fields.
  EditHooks.HideChannelList = [] { ChannelTable->HideChannelList(); };
  EditHooks.Paste = [] { return CopyPaste->Paste(); };
  EditHooks.Copy = [](TPXElement* e) { CopyPaste->Copy(e); };
  EditHooks.ElementMenu = [this](const QPoint& p) { ElementMenuAt = p; };
  EditHooks.BackgroundMenu = [this](const QPoint& p) { BackgroundMenuAt = p; };
  QApplication::clipboard()->clear();
  SetEditMode(true);
  Window->activateWindow();
  // Key clicks go to CurrentSheet, so the window must be active before a test sends keys.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
}

void EditTest::TearDown() {
  SetEditMode(false);
  TPropertyEditor::HidePanel();
  ChannelTable->HideChannelList();
  // Elements are cleared on every sheet, but the sheets themselves stay for the next test.
  for (TSheet* sheet : SheetList)
    sheet->ClearElements();
  EditHooks = {};
}

TEditElement* EditTest::Add(int left, int top, const std::string& rule) {
  // Add goes through the registry factory, the same way loading does, so the instrument and its
  // overlay are built as in the program.
  auto* e = T(TEditElement::Set->Factory());
  e->SetLeft(left);
  e->SetTop(top);
  e->SetSource(rule);
  return e;
}

void EditTest::Press(TPXElement* e, QPoint at, Qt::MouseButton b, Qt::KeyboardModifiers m) {
  // mapFromParent turns layer coordinates into the overlay's own coordinates before the event is
  // sent.
  QTest::mousePress(Overlay(e), b, m, Overlay(e)->mapFromParent(at));
}

void EditTest::MoveTo(TPXElement* e, QPoint at) {
  QTest::mouseMove(Overlay(e), Overlay(e)->mapFromParent(at));
}

void EditTest::Release(TPXElement* e, QPoint at, Qt::MouseButton b) {
  QTest::mouseRelease(Overlay(e), b, Qt::NoModifier, Overlay(e)->mapFromParent(at));
}

void EditTest::Click(TPXElement* e, Qt::KeyboardModifiers m) {
  // The overlay's geometry is in layer coordinates, which is what Press and Release expect.
  const QPoint c = Overlay(e)->geometry().center();
  Press(e, c, Qt::LeftButton, m);
  Release(e, c);
}

void EditTest::Key(int key, Qt::KeyboardModifiers m) {
  QTest::keyClick(CurrentSheet, static_cast<Qt::Key>(key), m);
}

int EditTest::ElementCount() {
  // Sub-elements are in Elements too, so each test instrument counts twice.
  int n = 0;
  for (TSheet* sheet : SheetList)
    n += sheet->Elements.Count();
  return n;
}
