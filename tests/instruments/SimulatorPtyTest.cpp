// The simulated device over a pseudo-terminal, end to end: pexaro-sim runs as its own process,
// a serial port of the program opens the terminal it created, a numeric display shows what it
// sends, and the messages of the output instruments reach it.
#include "InstrumentFixture.h"
#include "TestSupport.h"

#include "instruments/uPXButton.h"
#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXNumericOut.h"
#include "instruments/uPXStringSend.h"
#include "instruments/uPXSwitch.h"
#include "ports/uComPort.h"
#include "ports/uPorts.h"
#include "protocol/uCompile.h"

#include <QProcess>
#include <QTest>

namespace {

/// pexaro-sim on a pseudo-terminal of its own (killed by the destructor if a test stops early).
class TPtySimulator {
public:
  TPtySimulator() {
    Process.start(QStringLiteral(PEXARO_SIM),
                  {"pty", "--channels", "5", "--wave", "counter", "--rate", "20"});
  }
  /// The terminal it names on standard error: "pexaro-sim: pseudo-terminal, open /dev/pts/N".
  std::string Path() {
    if (!Process.waitForStarted(5000)) return {};
    std::string said, path;
    (void)QTest::qWaitFor([&] {
      said += Process.readAllStandardError().toStdString();
      path = SimPtyPath(said);
      return !path.empty();
    });
    return path;
  }
  /// Waits until it has printed text; everything printed so far.
  std::string WaitForPrinted(const std::string& text) {
    (void)QTest::qWaitFor([&] {
      Printed += Process.readAllStandardOutput().toStdString();
      return Printed.find(text) != std::string::npos;
    });
    return Printed;
  }
  void Stop() {
    Process.terminate();
    EXPECT_TRUE(Process.waitForFinished(5000));
  }

  QProcess Process;
  std::string Printed;
};

/// Opens a serial port on path and connects the link as the program does (the caller hands the
/// port list to the channel store).
void ConnectSerial(const std::string& path) {
  TComPort* port = TComPort::Factory();
  port->PortName = path;
  CompileAll();
  ASSERT_TRUE(PortList.ConnectAll()) << path;
  Terminal->Connected = true;
  PortList.StartAll();
}

void Disconnect() {
  Terminal->Connected = false;
  PortList.DisconnectAll();
}

} // namespace

TEST_F(InstrumentTest, SimulatorOverAPseudoTerminal) {
  TPtySimulator sim;
  const std::string path = sim.Path();
  ASSERT_FALSE(path.empty());

  auto* display = Add<TPXNumericDisp>();
  display->SetSource("#5");
  auto* out = Add<TPXNumericOut>();
  out->SetSource("#20");
  out->ValueEdit->setText("12,3");
  auto* send = Add<TPXStringSend>();
  send->SetSource("#21");
  send->SetEditText("Start");
  const TSwapGuard ports(Terminal->Ports, &PortList);
  ConnectSerial(path);

  // The counter's values are shown at the refresh tick.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    Terminal->RefreshTick();
    bool ok = false;
    return display->ValueLabel->text().toInt(&ok) > 0 && ok;
  })) << display->ValueLabel->text().toStdString();

  // What the program sends, the device prints, one message per line.
  EXPECT_EQ(out->SendValue(), soSent);
  EXPECT_EQ(send->SendText(), soSent);
  const std::string printed = sim.WaitForPrinted("#21SStart;\n");
  EXPECT_NE(printed.find("#21SStart;\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("#20F12,3;\n"), std::string::npos) << printed;

  Disconnect();
  sim.Stop();
}

// A switch bar and a push button saved, reopened and operated with the mouse: the device prints
// each of their messages.
TEST_F(InstrumentTest, SwitchesReachTheSimulator) {
  TPtySimulator sim;
  const std::string path = sim.Path();
  ASSERT_FALSE(path.empty());
  {
    auto* bar = Add<TPXSwitch>();
    bar->SetSource("#40");
    bar->SetMode(swSwitchbar);
    bar->SetSwitchQty(3);
    auto* button = Add<TPXButton>();
    button->SetSource("#43");
    button->SetDoubleNotify(true);
    button->SetLeft(200);
  }
  SaveAndReopen("switches.pexa");
  TPXSwitch* bar = nullptr;
  TPXButton* button = nullptr;
  for (TPXElement* e : CurrentSheet->Elements.Items) {
    if (auto* s = dynamic_cast<TPXSwitch*>(e)) bar = s;
    if (auto* b = dynamic_cast<TPXButton*>(e)) button = b;
  }
  ASSERT_TRUE(bar && button);
  const TSwapGuard ports(Terminal->Ports, &PortList);
  ConnectSerial(path);

  QTest::mouseClick(bar->Switches[2], Qt::LeftButton);
  QTest::mouseClick(bar->Switches[0], Qt::LeftButton);
  QTest::mousePress(button->Button, Qt::LeftButton);
  QTest::mouseRelease(button->Button, Qt::LeftButton, {}, QPoint(-30, -30));
  const std::string printed = sim.WaitForPrinted("#43F0;\n");
  EXPECT_NE(printed.find("#40F21;\n#40F00;\n#43F1;\n#43F0;\n"), std::string::npos) << printed;

  Disconnect();
  sim.Stop();
}
