// The demo project of examples/demo.pexa, built as a user builds it (through the class
// factories and setters) and written through the project file handling. The test fails when
// the file in examples/ no longer matches what the program writes; PEXARO_WRITE_DEMO=1
// rewrites it.
#include "InstrumentFixture.h"

#include "app/uSettings.h"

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
#include "ports/uUDPPort.h"
#include "protocol/uCompile.h"

#include <fstream>
#include <sstream>

namespace {

/// examples/demo.pexa of the source tree this test was built from. Found from the test data
/// directory, an absolute path: __FILE__ may be relative (a compiler cache rewrites it).
std::string DemoFileName() {
  const std::string data = PEXARO_TEST_DATA;
  return data.substr(0, data.rfind("/tests/")) + "/examples/demo.pexa";
}
const std::string DemoFile = DemoFileName();

TFontDesc Font(int size, bool bold = false) {
  TFontDesc f;
  f.Name = "DejaVu Sans";
  f.Size = size;
  f.Bold = bold;
  return f;
}

void Place(TPXElement* e, const std::string& name, const std::string& rule, int x, int y, int w,
           int h) {
  e->SetDenom(name);
  e->SetSource(rule);
  e->SetLeft(x);
  e->SetTop(y);
  e->SetWidth(w);
  e->SetHeight(h);
}

template <class T> T* New() {
  return As<T>(T::FileSet->Factory());
}

TPXNumericDisp* Display(const std::string& name, const std::string& rule, const std::string& unit,
                        int decimals, int x, int y) {
  auto* d = New<TPXNumericDisp>();
  Place(d, name, rule, x, y, 280, 50);
  d->SetFont(Font(16));
  d->SetShowName(true);
  d->SetUnitText(unit);
  d->SetShowUnit(!unit.empty());
  d->SetDecimals(decimals);
  d->SetFixedDecimals(true);
  return d;
}

/// A switch bar named name on rule with its captions, in mode and orientation.
TPXSwitch* SwitchBar(const std::string& name, const std::string& rule, int mode, int orientation,
                     const std::vector<std::string>& captions, int x, int y, int w, int h) {
  auto* s = New<TPXSwitch>();
  Place(s, name, rule, x, y, w, h);
  s->SetShowName(true);
  s->SetShowSource(true);
  s->SetMode(mode);
  s->SetOrientation(orientation);
  s->SetSwitchQty(static_cast<int>(captions.size()));
  for (size_t i = 0; i < captions.size(); ++i)
    s->SetSwitchCaption(static_cast<int>(i), captions[i]);
  s->SetWidth(w); // turning the bar resized it
  s->SetHeight(h);
  s->SetFont(Font(10));
  return s;
}

/// An analog display with its name, unit, read-out and scale numbers.
TPXAnalogDisp* Analog(const std::string& name, int mode, int orientation, int x, int y, int w,
                      int h) {
  auto* a = New<TPXAnalogDisp>();
  a->SetDenom(name);
  a->SetOutDenom(name);
  a->SetMode(mode);
  a->SetOrientation(orientation);
  a->SetFont(Font(10));
  a->SetShowName(true);
  a->SetShowOutName(true);
  a->SetShowNumeric(true);
  a->SetScaleLabeling(true);
  a->SetDecimal(1);
  a->SetLeft(x);
  a->SetTop(y);
  a->SetWidth(w);
  a->SetHeight(h);
  return a;
}

/// A bar graph with its name and marks.
TPXBargraph* Bar(const std::string& name, int mode, int orientation, int x, int y, int w, int h) {
  auto* b = New<TPXBargraph>();
  b->SetDenom(name);
  b->SetMode(mode);
  b->SetOrientation(orientation);
  b->SetShowName(true);
  b->SetShowMarks(true);
  b->SetLeft(x);
  b->SetTop(y);
  b->SetWidth(w);
  b->SetHeight(h);
  return b;
}

/// An LED named name on rule with colors lit colours, side pixels square.
TPXled* Led(const std::string& name, const std::string& rule, int colors, int x, int y, int side) {
  auto* led = New<TPXled>();
  Place(led, name, rule, x, y, side, side);
  led->SetShowName(true);
  led->SetColorQty(colors);
  TFontDesc font = Font(9, true);
  font.Color = 0x00808080; // grey: readable on the lit and the night colours
  led->SetFont(font);
  return led;
}

/// The LEDs and the picture of the sheet "Schalter": a lamp on the square wave, a running light
/// of four lamps and a lamp of three colours on the counter, and a pump that runs with the
/// square wave (pictures in examples/, next to the project).
void BuildLedsAndPicture() {
  Led("Takt", "#4", 1, 520, 20, 60)->SetFrameWidth(4);
  for (int j = 1; j <= 4; ++j) {
    // Lit while the counter modulo 4 is j: 2 sin((n - j + 1) pi / 2) is 2 there and at most
    // about 0 elsewhere.
    Led(std::to_string(j), "if(2*sin((#3-" + std::to_string(j - 1) + ")*pi()/2)>1;1;0)", 1,
        600 + 55 * (j - 1), 25, 50);
  }
  auto* colours = Led("Farbe", "2+sin(#3*pi()/2)", 3, 830, 20, 60);
  colours->SetFrameWidth(4);
  auto* pump = New<TPXPicture>();
  Place(pump, "Pumpe", "#4+1", 520, 100, 192, 152);
  TFontDesc font = Font(10); // the caption stays hidden: the pictures say what they show
  font.Color = 0x0000FF00;
  pump->SetFont(font);
  pump->SetPicQty(2);
  pump->SetIndexedFile(1, "pumpe_aus.png");
  pump->SetIndexedFile(2, "pumpe_ein.png");
}

/// Sheets that show what the program does with the simulator's channels (see
/// examples/run-demo.sh): a sine on #1, a random value on #2, a counter on #3, a square wave
/// between 0 and 1 on #4, a text on #10, a ramp on #11 and a square wave on #12. What the
/// switches send on #40 to #43, and the slider and the bar graph on #44 and #45, the simulator
/// prints. The sheet "Verlauf" records the sine into verlauf.csv beside the project.
void BuildDemo() {
  // The link comes back by itself after the simulator restarts, and values it stopped sending
  // are drawn greyed after five seconds.
  Settings->SetAutoReconnect(true);
  Settings->SetStaleSeconds(5);
  TUDPPort* port = TUDPPort::Factory();
  port->LocalIp = "127.0.0.1";
  port->LocalPort = "15005";
  port->ClientIp = "127.0.0.1";
  port->ClientPort = "15006";

  SheetFactory();
  SetSheetName(0, "Anlage");
  Display("Temperatur", "#1", "°C", 1, 20, 20);
  Display("Druck", "#2/10", " bar", 2, 320, 20);
  Display("Leistung", "#1*#2/100", " kW", 2, 620, 20);
  Display("Maximum", "max(#1;#2)", "°C", 1, 20, 90);
  auto* alarm = Display("Alarm", "if(#1>70;1;0)", "", 0, 320, 90);
  alarm->SetShowSource(true);
  alarm->SetFont(Font(11));
  auto* label = New<TPXRemoteLabel>();
  Place(label, "Meldung", "#10", 620, 90, 280, 50);
  label->SetFont(Font(12, true));
  label->SetBackColor(0x00E6F5E6);
  auto* setpoint = New<TPXNumericOut>();
  Place(setpoint, "Sollwert", "#20", 20, 165, 280, 50);
  setpoint->SetFont(Font(12));
  setpoint->SetShowName(true);
  setpoint->SetUnitText("°C");
  setpoint->SetShowUnit(true);
  auto* command = New<TPXStringSend>();
  Place(command, "Befehl", "#21", 320, 160, 280, 60);
  command->SetFont(Font(10));
  command->SetEditBackColor(0x00FFFFFF);
  command->SetShowName(true);
  command->SetShowSource(true);
  command->SetEditText("Start");

  SheetFactory();
  SetSheetName(1, "Relais");
  auto* relay = New<TPXInOut>();
  relay->SetSource("#3*2");
  relay->SetOutSource("#30");
  relay->SetLeft(20);
  relay->SetTop(20);
  relay->SetWidth(160);
  relay->SetHiddenAtRun(false);
  Display("Zähler", "#3", "", 0, 200, 20);
  Display("Doppelt", "#3*2", "", 0, 200, 90);

  SheetFactory();
  SetSheetName(2, "Anzeigen");
  auto* temperature = Analog("Temperatur", mdIn, orHorz, 20, 20, 420, 90);
  temperature->SetSource("#1");
  temperature->SetUnitText("°C");
  temperature->SetShowUnit(true);
  auto* pressure = Analog("Druck", mdIn, orVert, 460, 20, 130, 330);
  pressure->SetSource("#2/10");
  pressure->SetMaxScale(10);
  pressure->SetSpacing(5);
  pressure->SetUnitText(" bar");
  pressure->SetShowUnit(true);
  pressure->SetNeedleColor(0x00C06000);
  auto* slider = Analog("Sollwert", mdOut, orHorz, 20, 130, 420, 90);
  slider->SetOutSource("#44");
  slider->SetShowOutSource(true);
  slider->SetSpacing(10);
  slider->SetSubspacing(2);
  slider->SetScaleBckGndColor(0x00F5EFE6);
  auto* level = Bar("Pegel", mdIn, orVert, 610, 20, 90, 330);
  level->SetSource("#1");
  level->SetUnitText("%");
  level->SetShowUnit(true);
  level->SetEffectB(true);
  auto* valve = Bar("Ventil", mdInOut, orHorz, 20, 240, 420, 110);
  valve->SetSource("#2");
  valve->SetOutSource("#45");
  valve->SetShowSource(true);
  valve->SetStepQty(20);
  valve->SetLightColor(0x0000C000);

  SheetFactory();
  SetSheetName(3, "Schalter");
  SwitchBar("Betriebsart", "#40", swXor, orHorz, {"Aus", "Hand", "Auto", "Test"}, 20, 20, 360, 70);
  SwitchBar("Ventile", "#41", swSwitchbar, orHorz, {"V0", "V1", "V2", "V3", "V4"}, 20, 110, 360,
            70);
  SwitchBar("Relais", "#42", swDipSwitch, orVert, {"K0", "K1", "K2", "K3"}, 400, 20, 100, 190);
  auto* horn = New<TPXButton>();
  Place(horn, "Hupe", "#43", 20, 200, 160, 60);
  horn->SetShowName(true);
  horn->SetShowSource(true);
  horn->SetDoubleNotify(true);
  horn->SetFont(Font(12, true));
  BuildLedsAndPicture();

  SheetFactory();
  SetSheetName(4, "Verlauf");
  auto* recorder = New<TPXFileRec>();
  Place(recorder, "Sinus", "#1", 20, 20, 160, 40);
  recorder->SetFileName("verlauf.csv");
  recorder->SetTimestamp(true);
  recorder->SetCsvFile(true);
  auto* chart = New<TPXTimeChart>();
  Place(chart, "Temperatur", "#1", 20, 75, 440, 275);
  chart->SetUnitText("°C");
  chart->SetShowName(true);
  chart->SetShowUnit(true);
  chart->SetShowSource(true);
  chart->SetDutycycle(0.1);
  chart->SetScaleTMax(30);
  chart->SetScaleYMax(100);
  auto* multi = New<TPXMultiTimeChart>();
  Place(multi, "Vier Kurven", "#1", 480, 75, 440, 275);
  multi->SetCurveSource(1, "#2");
  multi->SetCurveSource(2, "#11");
  multi->SetCurveSource(3, "#12");
  multi->SetShowName(true);
  multi->SetScaleYMax(100);
  SheetChange(0);
}

std::string ReadAll(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

} // namespace

TEST_F(InstrumentTest, DemoProjectIsWhatTheProgramWrites) {
  BuildDemo();
  CompileAll();
  // Every instrument is green by the compile state of the rules it uses, as run mode shows it.
  ShowCompileStateAll();
  {
    const TScopeExit clear(ClearCompileStateAll);
    ASSERT_TRUE(CompileStateShown);
    ForAllElements([](TPXElement* e) {
      if (e->IsSubElement) return;
      EXPECT_EQ(e->Frame->PenColor(), ColorRuleValid) << e->Denom << " " << e->RuleText;
    });
  }
  const std::string written = PointDecimals(SaveText("demo.pexa"));
  if (qEnvironmentVariableIntValue("PEXARO_WRITE_DEMO") == 1) {
    ASSERT_TRUE(WriteFileAtomic(DemoFile, written));
  }
  EXPECT_EQ(ReadAll(DemoFile), written) << "run this test with PEXARO_WRITE_DEMO=1";
  // The file reads back into the same project.
  FileHandling->NewProject();
  ASSERT_TRUE(FileHandling->OpenProjectFile(DemoFile));
  EXPECT_EQ(SheetList.Count(), 5);
  // Saved into another folder, the files beside the demo keep being found: named with its folder.
  std::string moved = written;
  const std::string folder = DemoFile.substr(0, DemoFile.rfind('/') + 1);
  for (const std::string name : {"pumpe_aus.png", "pumpe_ein.png", "verlauf.csv"}) {
    const size_t at = moved.find('"' + name + '"');
    ASSERT_NE(at, std::string::npos) << name;
    moved.insert(at + 1, folder);
  }
  EXPECT_EQ(PointDecimals(SaveText("demo-again.pexa")), moved);
  // The pump's pictures lie next to the project and are found there.
  int pictures = 0;
  ForAllElements([&](TPXElement* e) {
    auto* pump = dynamic_cast<TPXPicture*>(e);
    if (!pump) return;
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(pump->Pictures[i]->OwnSize(), QSize(180, 140)) << pump->PicFiles[i];
    EXPECT_EQ(pump->size(), QSize(192, 152));
    ++pictures;
  });
  EXPECT_EQ(pictures, 1);
}
