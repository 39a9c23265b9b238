// Shared set-up of the instrument tests.
#include "InstrumentFixture.h"

#include "app/uFileHandling.h"
#include "app/uSettings.h"
#include "document/uSheet.h"
#include "instruments/uInstrumentClasses.h"
#include "ports/uComPort.h"
#include "ports/uMqttPort.h"
#include "ports/uUDPPort.h"
#include "propertypanel/uPropertyEditor.h"
#include "propertypanel/uPropertyForm.h"
#include "protocol/uCore.h"

#include <QDir>

#include <fstream>
#include <regex>
#include <sstream>

// The rows follow the order the header gives. A rule list with an empty third rule still counts as
// valid.
const std::vector<TFourRulesCase> FourRulesCases = {
    {{"", "", "", ""}, ColorRuleEmpty},
    {{"#5", "#5+2", "", "#5+6"}, ColorRuleValid},
    {{"", "", "#5+", ""}, ColorRuleInvalid},
    {{"#5", "#5+2", "#5+4", "#5+6"}, ColorRuleValid},
};

// Nothing is written unless the variable is set and non-empty. QImage::save picks the file format
// from the suffix of name.
void InstrumentTest::KeepPicture(const QImage& picture, const QString& name) {
  if (const QByteArray dir = qgetenv("PEXARO_SCREENSHOT_DIR"); !dir.isEmpty())
    picture.save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
}

// These are shared by every test in the process: they are built on the first SetUp and kept, so
// later tests reuse one window.
QWidget* InstrumentTest::MainWindow = nullptr;
QWidget* InstrumentTest::RunSheet = nullptr;

// The one-time block builds the first sheet inside RunSheet before the measure canvas. It sets up
// the property form and editor before each class builds its listing, and builds the listings
// before the registry sets are registered.
void InstrumentTest::SetUp() {
  if (!MainWindow) {
    // The program's long-lived objects, created once as start-up does.
    InitCore(); // a fresh channel store, as start-up creates it
    MainWindow = new QWidget;
    MainWindow->resize(800, 600);
    RunSheet = new QWidget(MainWindow);
    RunSheet->setGeometry(0, 0, 800, 600);
    CreateFirstSheet(RunSheet);
    CreateMeasureCanvas();
    auto* panelHost = new QWidget(MainWindow);
    panelHost->setGeometry(400, 0, 400, 600);
    PropertyForm = new TPropertyForm(panelHost);
    TPropertyEditor::EEInit();
    for (const TInstrumentClass& c : InstrumentClasses())
      c.BuildListing();
    RegisterSheetSet();
    Settings = new TSettings;
    Settings->RegisterSet();
    RegisterComPortSet();
    RegisterUDPPortSet();
    RegisterMqttPortSet();
    for (const TInstrumentClass& c : InstrumentClasses())
      c.RegisterSet();
    FileHandling = new TFileHandling(MainWindow, MainWindow);
    MainWindow->show();
  }
  // The hooks are set again for each test. Any message the file handling would show becomes a test
  // failure instead of a dialog.
  FileHandling->ShowMessage = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
  FileHandling->ClosePropertyPanel = [] { TPropertyEditor::HidePanel(); };
  // Every test starts from an empty project.
  FileHandling->NewProject();
  Terminal->Connected = false;
  // Sends go to this test's own recording ports. TearDown clears the pointer again because Ports
  // ends with the fixture.
  Terminal->Ports = &Ports;
}

void InstrumentTest::TearDown() {
  Terminal->Connected = false;
  // Ports a test opened stop receiving before its instruments go, even after a failed check.
  PortList.FreeAll();
  Terminal->Ports = nullptr;
  FileHandling->NewProject();
}

void InstrumentTest::Connect(bool accept) {
  Ports.Accept = accept;
  Terminal->Connected = true;
}

// The lock is held across the whole decode, as on a receive thread. The call returns only whether
// the terminal handled the message; what was forwarded is read from Ports.
bool InstrumentTest::Decode(const std::string& msg) {
  std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
  return Terminal->Decode(msg, nullptr).Handled;
}

// The file is read in binary so its line ends come back exactly as written.
std::string InstrumentTest::SaveText(const std::string& name) {
  const std::string file = Temp(name);
  EXPECT_TRUE(FileHandling->SaveProjectAsFile(file));
  std::ifstream f(file, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Only whole lines of the form key, space, optional minus, digits, comma, digits and an optional
// exponent change. For example "size 12,5" becomes "size 12.5" and "rate -3,25E-4" becomes "rate
// -3.25E-4". Other lines pass unchanged. Every line gets a "\n", so text without a final line end
// gains one.
std::string InstrumentTest::PointDecimals(const std::string& text) {
  static const std::regex real(R"(^([A-Za-z0-9]+ -?[0-9]+),([0-9]+(E[-+]?[0-9]+)?)$)");
  std::istringstream in(text);
  std::string out, line;
  while (std::getline(in, line))
    out += std::regex_replace(line, real, "$1.$2") + "\n";
  return out;
}

// An ASSERT here ends only this helper; the calling test goes on unless it checks for a fatal
// failure.
void InstrumentTest::SaveAndReopen(const std::string& name) {
  const std::string file = Temp(name);
  ASSERT_TRUE(FileHandling->SaveProjectAsFile(file));
  FileHandling->NewProject();
  ASSERT_TRUE(FileHandling->OpenProjectFile(file));
}
