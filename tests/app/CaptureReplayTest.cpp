// A known simulator run captured with the terminal page's "Mitschnitt" buttons, then played back
// twice: headless through pexaro-cli run, and live through pexaro-sim replay into the same
// port. Both end with every instrument showing what it showed at the end of the run.
#include "AppFixture.h"
#include "Shown.h"
#include "TestSupport.h"

#include "app/uFileHandling.h"
#include "app/uLink.h"
#include "app/uMain.h"
#include "app/uSheetSelect.h"
#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "monitor/uTermCapture.h"
#include "monitor/uTermSheet.h"
#include "ports/uPorts.h"
#include "ports/uUDPPort.h"
#include "protocol/uTerminal.h"

#include <QProcess>
#include <QTest>

#include <fstream>
#include <map>
#include <sstream>

namespace {

/// Five displays of two channels the simulator counts on (#1 even, #2 odd numbers) and a text.
const char* const Project = R"PEXA(PXGENERAL
PXUDPPORT
ip "127.0.0.1"
port "0"
clientIp "127.0.0.1"
clientPort "9"
PXSHEET
name "Probe"
PXNUMERICDISP
denom "Doppelt"
source "#1*2"
decimal 1
fixedDecimal true
PXREMOTELABEL
denom "Meldung"
source "#10"
PXLED
denom "Lampe"
source "if(#2>100;2;1)"
colorQty 2
PXANALOGDISP
denom "Zeiger"
source "#1/4"
PXBarGraph
denom "Balken"
inSource "#2/3"
)PEXA";

/// What every instrument of the sheet shows now, by its number on the sheet.
std::map<int, std::string> ShownNow() {
  std::map<int, std::string> shown;
  int number = 0;
  for (TPXElement* e : CurrentSheet->Elements) {
    if (e->IsSubElement) continue;
    ++number;
    if (auto probe = MakeShownProbe(*e)) shown[number] = probe->Read();
  }
  return shown;
}

/// Runs pexaro-sim with args until it ends; false when it did not end well within a minute.
bool RunSim(const QStringList& args) {
  QProcess sim;
  sim.start(QStringLiteral(PEXARO_SIM), args);
  return sim.waitForFinished(60000) && sim.exitCode() == 0;
}

/// The rows of the last refresh in a table of pexaro-cli run: number on the sheet -> value.
std::map<int, std::string> LastTick(const std::string& table) {
  std::map<int, std::string> last;
  std::istringstream lines(table);
  std::string line, tick;
  std::getline(lines, line); // the header
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ';');)
      f.push_back(field);
    if (f.size() < 8 || f[6] == "Sendung") continue;
    if (f[0] != tick) last.clear();
    tick = f[0];
    last[std::stoi(f[3])] = f[7];
  }
  return last;
}

class CaptureReplayTest : public AppTest {
protected:
  void TearDown() override {
    Link->Disconnect();
    Term->Capture->StopClick();
  }
  /// Waits until channel holds value (the last of a run), then refreshes the displays.
  void AwaitValue(int channel, double value) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
          return Terminal->Kanal[channel].Value == value;
        },
        30000));
    Terminal->RefreshTick();
    QTest::qWait(0); // the lamp's queued colour
  }
};

} // namespace

TEST_F(CaptureReplayTest, ACapturedRunReplaysToTheSameStates) {
  TTempDir dir;
  const std::string project = dir.File("probe.pexa");
  std::ofstream(project) << Project;
  ASSERT_TRUE(FileHandling->OpenProjectFile(project));
  auto* port = static_cast<TUDPPort*>(PortList.At(0));

  // Capture a run: "Mitschnitt starten" on the terminal page's ribbon, the file named in the
  // dialog, then connect and let the simulator send.
  const std::string capture = dir.File("lauf.txt");
  std::string offered;
  const TSwapGuard ask(Term->Capture->AskFileName, [&](const std::string& name) {
    offered = name;
    return capture;
  });
  MainForm->SelectPage(tpTerminal);
  QTest::mouseClick(MainForm->ButtonCaptureStart, Qt::LeftButton);
  ASSERT_TRUE(Term->Capture->Running());
  EXPECT_FALSE(MainForm->ButtonCaptureStart->isEnabled());
  EXPECT_TRUE(MainForm->ButtonCaptureStop->isEnabled());
  EXPECT_EQ(offered.rfind(dir.Path() + "/mitschnitt-", 0), 0u) << offered;
  MainForm->ButtonConnectClick();
  // The ports open on their own threads; on a busy machine that takes longer than the link
  // waits at once.
  ASSERT_TRUE(QTest::qWaitFor([] { return Terminal->Connected.load(); }));
  const QString peer = QStringLiteral("127.0.0.1:%1").arg(port->BoundPort());
  ASSERT_TRUE(
      RunSim({"udp", "--listen", "127.0.0.1:0", "--peer", peer, "--channels", "10", "--wave",
              "text", "--text", "Meldung {n}", "--count", "5", "--rate", "100", "--quiet"}));
  ASSERT_TRUE(RunSim({"udp", "--listen", "127.0.0.1:0", "--peer", peer, "--channels", "1,2",
                      "--wave", "counter", "--count", "300", "--rate", "600", "--quiet"}));
  AwaitValue(2, 299);
  const std::map<int, std::string> live = ShownNow();
  ASSERT_EQ(live.size(), 5u);
  EXPECT_EQ(live.at(1), Loc("596,0"));
  EXPECT_EQ(live.at(2), "Meldung 5");
  EXPECT_EQ(live.at(3), "2");
  QTest::mouseClick(MainForm->ButtonCaptureStop, Qt::LeftButton);
  ASSERT_FALSE(Term->Capture->Running());
  EXPECT_TRUE(MainForm->ButtonCaptureStart->isEnabled());
  Link->Disconnect();

  // Headless: the last refresh of pexaro-cli run shows what the program showed. Its numbers
  // have a decimal comma wherever it runs.
  QProcess run;
  run.start(QStringLiteral(PEXARO_CLI),
            {"run", QString::fromStdString(project), "--replay", QString::fromStdString(capture)});
  ASSERT_TRUE(run.waitForFinished(60000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  std::map<int, std::string> headless = LastTick(run.readAllStandardOutput().toStdString());
  std::map<int, std::string> expected = live;
  for (auto& [number, text] : expected)
    for (char& c : text)
      if (c == '.') c = ',';
  EXPECT_EQ(headless, expected);

  // Live again: every value and channel back to its start, then pexaro-sim replays the
  // capture into the same port, a little faster than it was taken.
  MainForm->ResetAllValues();
  {
    std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
    for (TKanal& k : Terminal->Kanal) {
      k.Value = 0;
      k.Text.clear();
    }
  }
  Terminal->RefreshTick();
  ASSERT_NE(ShownNow(), live);
  MainForm->ButtonConnectClick();
  // The ports open on their own threads; on a busy machine that takes longer than the link
  // waits at once.
  ASSERT_TRUE(QTest::qWaitFor([] { return Terminal->Connected.load(); }));
  ASSERT_TRUE(
      RunSim({"replay", QString::fromStdString(capture), "udp", "--listen", "127.0.0.1:0", "--peer",
              QStringLiteral("127.0.0.1:%1").arg(port->BoundPort()), "--speed", "2", "--quiet"}));
  AwaitValue(2, 299);
  EXPECT_EQ(ShownNow(), live);
}
