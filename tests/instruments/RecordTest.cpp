// Records of the instruments: keys in order, and every key surviving a save and reopen
// through the real project file.
#include "InstrumentFixture.h"

#include "document/uSheet.h"
#include "instruments/uPXButton.h"
#include "instruments/uPXFileRec.h"
#include "instruments/uPXGraphic.h"
#include "instruments/uPXInOut.h"
#include "instruments/uPXMultiTimeChart.h"
#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXNumericOut.h"
#include "instruments/uPXRemoteLabel.h"
#include "instruments/uPXStringSend.h"
#include "instruments/uPXSwitch.h"
#include "instruments/uPXTimeChart.h"

#include <QApplication>

#include <sstream>

namespace {

/// The keys of the first record with this tag, in file order.
std::vector<std::string> RecordKeys(const std::string& file, const std::string& tag) {
  // A line starting with 'P' begins a record. The first line equal to the whole tag turns
  // collecting on, and the next 'P' line ends the scan. Each line in between yields its text up to
  // the first blank, or the whole line if it has none. A tag that never appears gives an empty
  // list.
  std::istringstream in(file);
  std::vector<std::string> keys;
  std::string line;
  bool inRecord = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == 'P') {
      if (inRecord) break;
      inRecord = line == tag;
      continue;
    }
    if (inRecord) keys.push_back(line.substr(0, line.find(' ')));
  }
  return keys;
}

// Only Bold and Underline are set besides name, size and colour. The other flags keep TFontDesc's
// own values, and the whole struct is compared after reading back.
TFontDesc TestFont() {
  TFontDesc f;
  f.Name = "DejaVu Serif";
  f.Size = 13;
  f.Color = 0x00123456;
  f.Bold = true;
  f.Underline = true;
  return f;
}

// Returns the first element on the current sheet that casts to T, or nullptr. Callers check the
// result with ASSERT_TRUE before using it.
template <class T> T* Only() {
  for (TPXElement* e : CurrentSheet->Elements)
    if (auto* t = dynamic_cast<T*>(e)) return t;
  return nullptr;
}

// The geometry here (30, 40, 250, 70) and the frame width 3 are what the later geometry checks are
// computed from.
void SetShared(TPXElement* e) {
  e->SetDenom("Name \xC3\xA4");
  e->SetSource("#12");
  e->SetLeft(30);
  e->SetTop(40);
  e->SetWidth(250);
  e->SetHeight(70);
  e->SetBackColor(0x0000FF00);
  e->SetFrameColor(0x00FF0000);
  e->SetFrameWidth(3);
}

} // namespace

TEST_F(InstrumentTest, NumericDisplayRecord) {
  auto* d = Add<TPXNumericDisp>();
  SetShared(d);
  d->SetUnitText("km/h");
  d->SetShowName(true);
  d->SetShowSource(true);
  d->SetShowUnit(true);
  d->SetDecimals(4);
  d->SetFixedDecimals(true);
  d->SetFont(TestFont());
  // The first save is the reference. Its record keys are checked, and the reopened project must
  // later save exactly the same text.
  const std::string text = SaveText("disp.pexa");
  // The key order is fixed: "unit" comes straight after "source", and the colours and frame width
  // come after the font.
  EXPECT_EQ(RecordKeys(text, "PXNUMERICDISP"),
            (std::vector<std::string>{"denom", "source", "unit", "position", "size", "showName",
                                      "showSource", "showUnit", "decimal", "fixedDecimal", "font",
                                      "bckGndColor", "frameColor", "framewidth"}));
  SaveAndReopen("disp.pexa");
  auto* r = Only<TPXNumericDisp>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Decimals, 4);
  EXPECT_TRUE(r->FixedDecimals && r->ShowUnit && r->ShowName && r->ShowSource);
  // The font is checked on the name label, so SetFont reaches that label after a reopen.
  EXPECT_EQ(FontOf(r->NameLabel), TestFont());
  EXPECT_EQ(r->geometry(), QRect(30, 40, 250, 70));
  // Byte equality after the reopen shows every written key was read back into the same value.
  EXPECT_EQ(SaveText("disp2.pexa"), text);
}

TEST_F(InstrumentTest, NumericOutputRecord) {
  auto* o = Add<TPXNumericOut>();
  SetShared(o);
  o->SetUnitText("bar");
  o->SetShowName(true);
  o->SetShowSource(true);
  o->SetShowUnit(true);
  o->SetIntOnly(true);
  o->SetFont(TestFont());
  const std::string text = SaveText("out.pexa");
  EXPECT_EQ(RecordKeys(text, "PXNUMERICOUT"),
            (std::vector<std::string>{"denom", "source", "unit", "position", "size", "showName",
                                      "showSource", "showUnit", "intOnly", "font", "bckGndColor",
                                      "frameColor", "framewidth"}));
  SaveAndReopen("out.pexa");
  auto* r = Only<TPXNumericOut>();
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->IntOnly);
  // Here the unit label carries the font, so SetFont reaches that label too.
  EXPECT_EQ(FontOf(r->UnitLabel), TestFont());
  EXPECT_EQ(SaveText("out2.pexa"), text);
}

TEST_F(InstrumentTest, StringSendRecord) {
  auto* s = Add<TPXStringSend>();
  SetShared(s);
  s->SetShowName(true);
  s->SetShowSource(true);
  s->SetFont(TestFont());
  s->SetEditBackColor(0x00E0FFFF);
  s->SetEditText("Start;Stop  ");
  const std::string text = SaveText("send.pexa");
  EXPECT_EQ(RecordKeys(text, "PXSTRINGSEND"),
            (std::vector<std::string>{"denom", "source", "showName", "showSource", "position",
                                      "size", "font", "bckGndColor", "editBackColor", "frameColor",
                                      "framewidth", "edittext"}));
  SaveAndReopen("send.pexa");
  auto* r = Only<TPXStringSend>();
  ASSERT_TRUE(r);
  // The second save must equal the first, so the first written file already lacks the trailing
  // blanks; they are not dropped only on reading.
  EXPECT_EQ(r->EditText(), "Start;Stop") << "trailing blanks are not kept";
  EXPECT_EQ(r->EditBackColor(), 0x00E0FFFF);
  EXPECT_EQ(SaveText("send2.pexa"), text);
}

// The text field's colour keeps its value: a new sender has the platform's edit colour, saved as
// that system colour, and a system colour read from a file is written back unchanged.
TEST_F(InstrumentTest, StringSendKeepsSystemColourValues) {
  auto* s = Add<TPXStringSend>();
  // A fresh sender starts with this system colour value, and its text field shows the application
  // palette's Base colour instead of a fixed RGB.
  EXPECT_EQ(s->EditBackColor(), static_cast<int32_t>(0x80000005u)) << "the system's window colour";
  EXPECT_EQ(s->TextEdit->palette().color(QPalette::Base),
            QApplication::palette().color(QPalette::Base));
  // A system colour is written in hex with a "$" prefix, exactly as this search expects.
  EXPECT_NE(SaveText("sys.pexa").find("editBackColor $80000005"), std::string::npos);
  s->SetEditBackColor(static_cast<int32_t>(0x8000000Fu)); // button face
  SaveAndReopen("sys.pexa");
  // Compared as unsigned, so the set top bit is not read as a negative number.
  EXPECT_EQ(static_cast<uint32_t>(Only<TPXStringSend>()->EditBackColor()), 0x8000000Fu);
}

TEST_F(InstrumentTest, RemoteLabelRecord) {
  auto* l = Add<TPXRemoteLabel>();
  SetShared(l);
  l->SetFont(TestFont());
  const std::string text = SaveText("label.pexa");
  EXPECT_EQ(RecordKeys(text, "PXREMOTELABEL"),
            (std::vector<std::string>{"denom", "source", "position", "size", "font", "bckGndColor",
                                      "frameColor", "framewidth"}));
  SaveAndReopen("label.pexa");
  auto* r = Only<TPXRemoteLabel>();
  ASSERT_TRUE(r);
  // 244 = 250 − 2×3 and 64 = 70 − 2×3, starting at (3, 3): the label sits inside the frame width
  // of 3 read back from the file.
  EXPECT_EQ(r->TextLabel->geometry(), QRect(3, 3, 244, 64)) << "inside the saved frame width";
  EXPECT_EQ(SaveText("label2.pexa"), text);
}

TEST_F(InstrumentTest, RelayRecord) {
  auto* relay = Add<TPXInOut>();
  relay->SetDenom("Weiter");
  relay->SetSource("#5*2");
  relay->SetOutSource("#7");
  relay->SetShowDenom(false);
  relay->SetLeft(5);
  relay->SetTop(6);
  relay->SetWidth(150); // not the made width: "size" must be read back
  relay->SetHiddenAtRun(false);
  const std::string text = SaveText("relay.pexa");
  EXPECT_EQ(RecordKeys(text, "PXINOUT"),
            (std::vector<std::string>{"denom", "inSource", "outSource", "showDenom", "position",
                                      "size", "hideInRun"}));
  // The relay's record is the only one in the file; no "PXELEMENT" record appears anywhere.
  EXPECT_EQ(text.find("PXELEMENT"), std::string::npos);
  SaveAndReopen("relay.pexa");
  auto* r = Only<TPXInOut>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->OutSource(), "#7");
  EXPECT_FALSE(r->ShowDenom);
  EXPECT_FALSE(r->HiddenAtRun);
  // The height 40 was never set; it comes from the relay itself, while the width 150 comes from
  // "size".
  EXPECT_EQ(r->geometry(), QRect(5, 6, 150, 40));
  EXPECT_EQ(SaveText("relay2.pexa"), text);
}

TEST_F(InstrumentTest, FileRecorderRecord) {
  auto* r = Add<TPXFileRec>();
  r->SetDenom("Log \xC3\xA4");
  r->SetSource("#12*2");
  r->SetShowName(false);
  r->SetShowSource(false);
  r->SetLeft(30);
  r->SetTop(40);
  r->SetWidth(250);
  r->SetHeight(50);
  r->SetFileName("/daten/messung 1.csv");
  r->SetOrdinal(false);
  r->SetTimestamp(true);
  r->SetCsvFile(true);
  const std::string text = SaveText("rec.pexa");
  // No colour or frame keys appear, although the recorder is an element like the others.
  EXPECT_EQ(RecordKeys(text, "PXFILEREC"),
            (std::vector<std::string>{"denom", "source", "showDenom", "showSource", "position",
                                      "size", "file", "ordinal", "timestamp", "csvfile"}));
  SaveAndReopen("rec.pexa");
  auto* back = Only<TPXFileRec>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->FileName, "/daten/messung 1.csv");
  EXPECT_TRUE(!back->Ordinal && back->Timestamp && back->CsvFile);
  EXPECT_TRUE(!back->ShowName && !back->ShowSource);
  EXPECT_FALSE(back->Started) << "an opened project starts a new file";
  EXPECT_EQ(back->geometry(), QRect(30, 40, 250, 50));
  EXPECT_EQ(SaveText("rec2.pexa"), text);

  // Duplicate is cast down to the recorder. The copy sits at the origin but keeps the file name,
  // the name and the three flags.
  auto* copy = static_cast<TPXFileRec*>(back->Duplicate());
  EXPECT_EQ(copy->pos(), QPoint(0, 0));
  EXPECT_EQ(copy->FileName, back->FileName);
  EXPECT_EQ(copy->Denom, back->Denom);
  EXPECT_TRUE(copy->Timestamp && copy->CsvFile && !copy->Ordinal);
}

TEST_F(InstrumentTest, DuplicateCopiesEveryPropertyToTheOrigin) {
  auto* o = Add<TPXNumericOut>();
  SetShared(o);
  o->SetIntOnly(true);
  o->SetUnitText("V");
  auto* copy = static_cast<TPXNumericOut*>(o->Duplicate());
  ASSERT_TRUE(copy);
  // The copy sits at (0, 0) although the original is at (30, 40). Size, flags, unit and rule are
  // carried over.
  EXPECT_EQ(copy->pos(), QPoint(0, 0));
  EXPECT_EQ(copy->size(), o->size());
  EXPECT_TRUE(copy->IntOnly);
  EXPECT_EQ(copy->UnitText, "V");
  EXPECT_EQ(copy->RuleText, "#12");
}

// Only the captions of the shown switches are written; every key reads back, the pressed states
// are not kept (switch 0 is pressed again).
TEST_F(InstrumentTest, SwitchBarRecord) {
  auto* s = Add<TPXSwitch>();
  SetShared(s);
  s->SetShowName(true);
  s->SetShowSource(true);
  s->SetOrientation(orVert);
  s->SetMode(swDipSwitch);
  // Five captions are set and the count then drops to 4. The fifth caption stays in memory, but
  // only captions 0 to 3 may be written.
  s->SetSwitchQty(5);
  const char* captions[] = {"Null", "Eins \"1\"", "", "Drei", "Vier"};
  for (int i = 0; i < 5; ++i)
    s->SetSwitchCaption(i, captions[i]);
  s->SetSwitchQty(4); // caption 4 is no longer written
  s->SetFont(TestFont());
  s->SetHeight(120);
  // Switch 2 is pressed before saving. After the reopen, switch 0 is pressed and switch 2 is not,
  // so pressed states are not saved.
  s->SwitchClick(2);
  const QRect bounds = s->geometry();
  const std::string text = SaveText("switch.pexa");
  EXPECT_EQ(
      RecordKeys(text, "PXSWITCH"),
      (std::vector<std::string>{"denom", "source", "showDenom", "showSource", "orientation", "mode",
                                "position", "size", "switchQty", "caption0", "caption1", "caption2",
                                "caption3", "font", "bckGndColor", "frameColor", "framewidth"}));
  SaveAndReopen("switch.pexa");
  auto* r = Only<TPXSwitch>();
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ShowName && r->ShowSource);
  EXPECT_EQ(r->Orientation, orVert);
  EXPECT_EQ(r->Mode, swDipSwitch);
  EXPECT_EQ(r->SwitchQty, 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(r->SwitchCaption(i), captions[i]) << i;
  EXPECT_EQ(r->Font(), TestFont());
  // Index 9 lies past SwitchQty 4, so the switch array holds at least ten entries and the font
  // reaches the unshown ones too.
  EXPECT_EQ(FontOf(r->Switches[9]), TestFont()) << "every switch has the font";
  EXPECT_EQ(r->geometry(), bounds);
  EXPECT_EQ(bounds.height(), 120);
  EXPECT_EQ(r->GetBackColor(), 0x0000FF00);
  EXPECT_EQ(r->FrameWidth, 3);
  EXPECT_TRUE(r->Switches[0]->Pressed());
  EXPECT_FALSE(r->Switches[2]->Pressed());
  EXPECT_EQ(SaveText("switch2.pexa"), text);
}

TEST_F(InstrumentTest, PushButtonRecord) {
  auto* b = Add<TPXButton>();
  SetShared(b);
  b->SetShowName(true);
  b->SetShowSource(true);
  b->SetDoubleNotify(true);
  b->SetFont(TestFont());
  const std::string text = SaveText("button.pexa");
  EXPECT_EQ(RecordKeys(text, "PXBUTTON"),
            (std::vector<std::string>{"denom", "source", "showDenom", "showSource", "position",
                                      "size", "doubleNotify", "font", "frameColor", "framewidth"}));
  SaveAndReopen("button.pexa");
  auto* r = Only<TPXButton>();
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ShowName && r->ShowSource && r->DoubleNotify);
  EXPECT_EQ(r->Font(), TestFont());
  EXPECT_EQ(r->Button->text().toStdString(), "Name \xC3\xA4 =#12");
  EXPECT_EQ(r->geometry(), QRect(30, 40, 250, 70));
  // Frame width 3 puts the button one pixel over the inner edge: origin 3 − 1 = 2, width 250 − 2×2
  // = 246, height 70 − 2×2 = 66.
  EXPECT_EQ(r->Button->geometry(), QRect(2, 2, 246, 66));
  EXPECT_EQ(SaveText("button2.pexa"), text);
}

// A copy carries the captions of every shown switch (the count comes first).
TEST_F(InstrumentTest, DuplicateSwitchBarKeepsItsCaptions) {
  auto* s = Add<TPXSwitch>();
  s->SetSwitchQty(4);
  for (int i = 0; i < 4; ++i)
    s->SetSwitchCaption(i, "S" + std::to_string(i));
  s->SetMode(swSwitchbar);
  s->SetLeft(50);
  // Left 50 is not carried over: the copy is at (0, 0) and keeps the count, the mode and all four
  // captions.
  auto* copy = static_cast<TPXSwitch*>(s->Duplicate());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->pos(), QPoint(0, 0));
  EXPECT_EQ(copy->SwitchQty, 4);
  EXPECT_EQ(copy->Mode, swSwitchbar);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(copy->SwitchCaption(i), "S" + std::to_string(i));
}

TEST_F(InstrumentTest, TimeChartRecords) {
  auto* t = Add<TPXTimeChart>();
  SetShared(t);
  t->SetDutycycle(0.5);
  t->SetScaleTMax(30);
  t->SetSpacingT(6);
  t->SetCurveColor(0, 0x00ABCDEF);
  auto* m = Add<TPXMultiTimeChart>();
  SetShared(m);
  m->SetCurveSource(3, "#9");
  m->SetCurveActive(1, false);
  m->SetScaleYMin(-5);
  m->SetSpacingY(9);
  m->SetCurveColor(3, 0x00123456);
  const std::string text = SaveText("charts.pexa");
  // Both chart records write these scale keys in this order, right after their show flags.
  const std::vector<std::string> scale = {"dutycycle",   "scaleTMin",     "scaleTMax",
                                          "scaleYMin",   "scaleYMax",     "spacing",
                                          "bckGndColor", "curveBackColor"};
  std::vector<std::string> keys = {"denom", "source",   "unit",       "position",
                                   "size",  "showName", "showSource", "showUnit"};
  keys.insert(keys.end(), scale.begin(), scale.end());
  keys.insert(keys.end(), {"curveColor", "frameColor", "framewidth"});
  EXPECT_EQ(RecordKeys(text, "PXTIMECHART"), keys);
  keys = {"denom",         "source1",       "source2",       "source3",      "source4",
          "unit",          "position",      "size",          "showName",     "showUnit",
          "source1Active", "source2Active", "source3Active", "source4Active"};
  keys.insert(keys.end(), scale.begin(), scale.end());
  keys.insert(keys.end(), {"curve1Color", "curve2Color", "curve3Color", "curve4Color", "frameColor",
                           "framewidth"});
  EXPECT_EQ(RecordKeys(text, "PXMULTITIMECHART"), keys);

  SaveAndReopen("charts.pexa");
  auto* rt = Only<TPXTimeChart>();
  auto* rm = Only<TPXMultiTimeChart>();
  ASSERT_TRUE(rt && rm);
  EXPECT_EQ(rt->Dutycycle(), 0.5);
  // Only TMax was set; the lower end 0 comes from the chart's own scale start.
  EXPECT_EQ(rt->Chart->xAxis->range(), QCPRange(0, 30));
  EXPECT_EQ(rt->SpacingT, 6);
  EXPECT_EQ(rt->CurveColor(0), 0x00ABCDEF);
  EXPECT_EQ(rt->GetBackColor(), 0x0000FF00);
  // Curve source 0 reads back as "#12", the rule SetShared gave the element, while source 3 keeps
  // its own rule.
  EXPECT_EQ(rm->CurveSource(0), "#12");
  EXPECT_EQ(rm->CurveSource(3), "#9");
  // Curve 1 was made inactive, and after the reopen its plot is hidden.
  EXPECT_FALSE(rm->Curves[1]->visible());
  // Only YMin was set; the upper end of 10 comes from the chart itself.
  EXPECT_EQ(rm->Chart->yAxis->range(), QCPRange(-5, 10));
  EXPECT_EQ(rm->CurveColor(3), 0x00123456);
  // The second save of both charts must match the first byte for byte.
  EXPECT_EQ(SaveText("charts2.pexa"), text);
}
