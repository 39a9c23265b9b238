// The project file of every instrument class, byte for byte: a project whose every property is
// away from its default is written exactly as the checked-in file, and reading that file back
// writes it again unchanged. Set PEXARO_WRITE_FIXTURES=1 to rewrite the file after an intended
// change of the format.
#include "InstrumentFixture.h"

#include "app/uFileHandling.h"
#include "document/uSheet.h"
#include "instruments/uPXAnalogDisp.h"
#include "instruments/uPXBargraph.h"
#include "instruments/uPXButton.h"
#include "instruments/uPXFileRec.h"
#include "instruments/uPXGraphic.h"
#include "instruments/uPXInOut.h"
#include "instruments/uPXMultiTimeChart.h"
#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXNumericOut.h"
#include "instruments/uPXPicture.h"
#include "instruments/uPXRemoteLabel.h"
#include "instruments/uPXStringSend.h"
#include "instruments/uPXSwitch.h"
#include "instruments/uPXTimeChart.h"
#include "instruments/uPXled.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The fixture lies in the folder that PEXARO_TEST_DATA names. The test compares against it and,
// when asked, overwrites it.
const std::string FixtureFile = std::string(PEXARO_TEST_DATA) + "/every_instrument.pexa";

// Reads in binary mode, so line endings count in the byte comparison. If the file cannot be
// opened, nothing is inserted and the result is an empty string, which then fails the comparison.
std::string ReadFile(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Two arguments set all four style flags, because StrikeOut and Underline are the opposites of
// bold and italic. For example, bold true and italic false give StrikeOut false and Underline
// true.
TFontDesc Font(const char* name, int size, int32_t color, bool bold, bool italic) {
  TFontDesc f;
  f.Name = name;
  f.Size = size;
  f.Color = color;
  f.Bold = bold;
  f.Italic = italic;
  f.StrikeOut = !bold;
  f.Underline = !italic;
  return f;
}

/// The properties of the element base, different for every instrument (n).
void SetBase(TPXElement* e, int n) {
  // The name holds non-ASCII bytes and embedded double quotes, so the writer's handling of both is
  // part of the fixture. For n = 2 the rule below is "#2*2".
  e->SetDenom("Name " + std::to_string(n) + " \xC3\xA4\"x\"");
  e->SetSource("#" + std::to_string(n) + "*2");
  // With n = 4 the instrument sits at left 40 and top 81 and is 154 wide by 49 high.
  e->SetLeft(10 * n);
  e->SetTop(20 * n + 1);
  e->SetWidth(150 + n);
  e->SetHeight(45 + n);
  // The colours are offsets from fixed bases. For example, n = 3 gives back colour 0x00102033,
  // frame colour 0x00A0B0C3 and frame width 3.
  e->SetBackColor(0x00102030 + n);
  e->SetFrameColor(0x00A0B0C0 + n);
  e->SetFrameWidth(n);
}

// Builds the sheet background and one instrument of each included class, each made by its class's
// FileSet factory. Properties are set away from their usual values, so a property the writer drops
// or the reader ignores changes the saved text.
void BuildProject() {
  SetSheetName(0, "Prüfstand");
  TSheetBckgnd& bg = *CurrentSheet->Background;
  bg.SetPicFile("fehlt.png"); // not there: the name is kept, no picture
  bg.SetPicMode(2);
  bg.SetPicWidth(640);
  bg.SetPicHeight(480);
  bg.SetRunColor(0x00112233);
  bg.SetEditColor(0x00445566);

  auto* disp = As<TPXNumericDisp>(TPXNumericDisp::FileSet->Factory());
  SetBase(disp, 1);
  disp->SetUnitText("km/h");
  disp->SetShowName(true);
  disp->SetShowSource(true);
  disp->SetShowUnit(true);
  disp->SetDecimals(4);
  disp->SetFixedDecimals(true);
  disp->SetFont(Font("DejaVu Serif", 13, 0x00123456, true, false));

  auto* label = As<TPXRemoteLabel>(TPXRemoteLabel::FileSet->Factory());
  SetBase(label, 2);
  label->SetFont(Font("DejaVu Sans", 11, 0x00654321, false, true));

  auto* send = As<TPXStringSend>(TPXStringSend::FileSet->Factory());
  SetBase(send, 3);
  send->SetShowName(true);
  send->SetShowSource(true);
  send->SetFont(Font("DejaVu Sans Mono", 9, 0x000000FF, true, true));
  send->SetEditBackColor(0x00E0FFFF);
  send->SetEditText("Start;Stop \"jetzt\"");

  // The n values are not in creation order: the LED gets 10 although it is made fourth. They only
  // need to be distinct.
  auto* led = As<TPXled>(TPXled::FileSet->Factory());
  SetBase(led, 10);
  led->SetShowName(true);
  led->SetShowSource(true);
  led->SetColorQty(4);
  // The bound is inclusive, so indices 0 through MaxColors all get a colour, not just the four
  // counted by SetColorQty. Index k gets 0x00203040 + k.
  for (int k = 0; k <= TPXled::MaxColors; ++k) {
    led->SetIndexedColor(k, 0x00203040 + k);
  }
  led->SetFont(Font("DejaVu Sans", 7, 0x00808000, true, true));

  auto* rec = As<TPXFileRec>(TPXFileRec::FileSet->Factory());
  SetBase(rec, 4); // the recorder's record has no colours or frame width: those stay unsaved
  rec->SetShowName(false);
  rec->SetFileName("Messung \xC3\xBC.csv");
  rec->SetOrdinal(false);
  rec->SetTimestamp(true);
  rec->SetCsvFile(true);

  auto* picture = As<TPXPicture>(TPXPicture::FileSet->Factory());
  SetBase(picture, 11);
  picture->SetShowName(true);
  picture->SetViewMode(TPXPicture::vmFit);
  picture->SetPicQty(3);
  for (int i = 1; i <= 3; ++i) {
    picture->SetIndexedFile(i, "bild" + std::to_string(i) + ".png"); // not there: names only
  }
  picture->SetStartValue(2); // a whole number: the file is the same in every locale
  picture->SetFont(Font("DejaVu Sans Mono", 12, 0x00FF00FF, false, true));

  // The relay gets no SetBase call. Its name, both rules, position and width are set one by one,
  // and it gets no height, colours or frame width.
  auto* relay = As<TPXInOut>(TPXInOut::FileSet->Factory());
  relay->SetDenom("Weiter");
  relay->SetSource("#5*2");
  relay->SetOutSource("#7");
  relay->SetShowDenom(false);
  relay->SetLeft(400);
  relay->SetTop(300);
  relay->SetWidth(150);
  relay->SetHiddenAtRun(false);

  auto* out = As<TPXNumericOut>(TPXNumericOut::FileSet->Factory());
  SetBase(out, 5);
  out->SetUnitText("bar");
  out->SetShowName(true);
  out->SetShowSource(true);
  out->SetShowUnit(true);
  out->SetIntOnly(true);
  out->SetFont(Font("DejaVu Serif", 15, 0x0000FF00, false, false));

  auto* button = As<TPXButton>(TPXButton::FileSet->Factory());
  SetBase(button, 6);
  button->SetShowName(true);
  button->SetShowSource(true);
  button->SetDoubleNotify(true);
  button->SetFont(Font("DejaVu Sans", 14, 0x00336699, true, false));

  auto* bar = As<TPXSwitch>(TPXSwitch::FileSet->Factory());
  SetBase(bar, 7);
  bar->SetShowName(true);
  bar->SetShowSource(true);
  bar->SetOrientation(orVert);
  bar->SetMode(swSwitchbar);
  bar->SetSwitchQty(3);
  bar->SetSwitchCaption(0, "Halt");
  bar->SetSwitchCaption(1, "Lauf \"schnell\"");
  bar->SetSwitchCaption(2, "Zurück");
  bar->SetFont(Font("DejaVu Sans Mono", 8, 0x00996633, false, true));

  auto* analog = As<TPXAnalogDisp>(TPXAnalogDisp::FileSet->Factory());
  SetBase(analog, 8);
  analog->SetOutDenom("Soll \"6\"");
  analog->SetOutSource("#66");
  analog->SetUnitText("mbar");
  analog->SetShowName(true);
  analog->SetShowOutName(true);
  analog->SetShowSource(true);
  analog->SetShowOutSource(true);
  analog->SetShowUnit(true);
  analog->SetMode(mdInOut);
  analog->SetOrientation(orVert);
  analog->SetShowNumeric(true);
  analog->SetScaleLabeling(true);
  analog->SetWidth(120);
  analog->SetHeight(260);
  analog->SetDecimal(1);
  analog->SetMinScale(-20); // whole numbers: the file is compared byte for byte in every locale
  analog->SetMaxScale(80);
  analog->SetSpacing(5);
  analog->SetSubspacing(4);
  analog->SetThickness(4);
  analog->SetSubThickness(1);
  analog->SetSlideSpacing(40);
  analog->SetFont(Font("DejaVu Sans", 8, 0x00400080, false, true));
  analog->SetScaleBckGndColor(0x00E0F0FF);
  analog->SetNeedleColor(0x00008000);
  analog->SetScaleColor(0x00202020);

  auto* bargraph = As<TPXBargraph>(TPXBargraph::FileSet->Factory());
  SetBase(bargraph, 9);
  bargraph->SetOutSource("#77");
  bargraph->SetUnitText("%");
  bargraph->SetShowName(true);
  bargraph->SetShowSource(true);
  bargraph->SetShowUnit(true);
  bargraph->SetMode(mdOut);
  bargraph->SetOrientation(orHorz);
  bargraph->SetShowMarks(true);
  bargraph->SetWidth(220);
  bargraph->SetHeight(90);
  bargraph->SetMinScale(-10);
  bargraph->SetMaxScale(110);
  bargraph->SetStepQty(12);
  bargraph->SetStepClearance(1);
  bargraph->SetClearanceX(3);
  bargraph->SetClearanceY(4);
  bargraph->SetEffectA(false);
  bargraph->SetEffectB(true);
  bargraph->SetScaleBckGndColor(0x00303030);
  bargraph->SetLightColor(0x0000FF00);
  bargraph->SetDarkColor(0x00005000);
  auto* chart = As<TPXTimeChart>(TPXTimeChart::FileSet->Factory());
  SetBase(chart, 12);
  chart->SetUnitText("°C");
  chart->SetShowName(true);
  chart->SetShowSource(true);
  chart->SetShowUnit(true);
  chart->SetDutycycle(0.05);
  chart->SetScaleTMin(-5.5);
  chart->SetScaleTMax(60);
  chart->SetScaleYMin(-1.25);
  chart->SetScaleYMax(120);
  chart->SetSpacingT(7);
  chart->SetSpacingY(3);
  chart->SetCurveBackColor(0x00EEDDCC);
  chart->SetCurveColor(0, 0x00112233);

  auto* multi = As<TPXMultiTimeChart>(TPXMultiTimeChart::FileSet->Factory());
  SetBase(multi, 13);
  // Only curve sources 1 to 3 are set here, as "#71/2", "#72/2" and "#73/2". Index 0 is left
  // alone.
  for (int i = 1; i < 4; ++i)
    multi->SetCurveSource(i, "#" + std::to_string(70 + i) + "/2");
  multi->SetUnitText("V");
  multi->SetShowName(true);
  multi->SetShowUnit(true);
  // Curves 0 and 2 are switched off and 1 and 3 stay as they are, so the written active flags
  // alternate.
  multi->SetCurveActive(0, false);
  multi->SetCurveActive(2, false);
  multi->SetDutycycle(1.5);
  multi->SetScaleTMin(10);
  multi->SetScaleTMax(70);
  multi->SetScaleYMin(-24);
  multi->SetScaleYMax(24);
  multi->SetSpacingT(6);
  multi->SetSpacingY(8);
  multi->SetCurveBackColor(0x00FAFAFA);
  // Each colour is the base times i + 1: 0x00010203, 0x00020406, 0x00030609 and 0x0004080C.
  for (int i = 0; i < 4; ++i)
    multi->SetCurveColor(i, 0x00010203 * (i + 1));
}

} // namespace

TEST_F(InstrumentTest, EveryClassWritesTheCheckedInProjectFile) {
  BuildProject();
  // The saved text goes through PointDecimals before any comparison, and the fixture is written
  // from that same converted text.
  const std::string text = PointDecimals(SaveText("every.pexa"));
  // Only the presence of the variable is tested, so any value, even "0", turns on rewriting.
  if (std::getenv("PEXARO_WRITE_FIXTURES")) {
    std::ofstream(FixtureFile, std::ios::binary) << text;
    // The rewriting run stops here without comparing or reopening, since both would only check the
    // file against itself.
    GTEST_SKIP() << "wrote " << FixtureFile;
  }
  // EXPECT rather than ASSERT, so a mismatch still lets the reopen half run and report its own
  // difference.
  EXPECT_EQ(text, ReadFile(FixtureFile));

  // Starts a new project before opening the fixture, so the second save shows what was read from
  // the file and not what BuildProject left behind.
  FileHandling->NewProject();
  // Stops the test if the fixture cannot be opened, because a save would then compare an unrelated
  // project.
  ASSERT_TRUE(FileHandling->OpenProjectFile(FixtureFile));
  // Saved into another folder, the names of files beside the fixture carry its folder.
  std::string moved = text;
  // Each name's first quoted occurrence gets the data folder and a slash inserted just after its
  // opening quote. For example, "fehlt.png" becomes "<PEXARO_TEST_DATA>/fehlt.png". The ASSERT
  // fails if a name is missing from the text.
  for (const std::string name :
       {"fehlt.png", "Messung ü.csv", "bild1.png", "bild2.png", "bild3.png"}) {
    const size_t at = moved.find('"' + name + '"');
    ASSERT_NE(at, std::string::npos) << name;
    moved.insert(at + 1, std::string(PEXARO_TEST_DATA) + "/");
  }
  // The reopened project, saved again, must equal the original text except for the folder-prefixed
  // file names.
  EXPECT_EQ(PointDecimals(SaveText("every2.pexa")), moved);
}
