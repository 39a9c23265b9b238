// The simulated device over a pseudo-terminal, end to end: pexaro-sim runs as its own process,
// a serial port of the program opens the terminal it created, a numeric display shows what it
// sends, and the messages of a numeric output and a string sender reach it.
#include "InstrumentFixture.h"
#include "TestSupport.h"

#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXNumericOut.h"
#include "instruments/uPXStringSend.h"
#include "ports/uComPort.h"
#include "ports/uPorts.h"
#include "protocol/uCompile.h"

#include <QCoreApplication>
#include <QProcess>

TEST_F(InstrumentTest, SimulatorOverAPseudoTerminal) {
  QProcess sim; // killed by its destructor if the test stops early
  sim.start(QStringLiteral(PEXARO_SIM),
            {"pty", "--channels", "5", "--wave", "counter", "--rate", "20"});
  ASSERT_TRUE(sim.waitForStarted(5000));
  // It names the terminal on standard error: "pexaro-sim: pseudo-terminal, open /dev/pts/N".
  std::string said, path;
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::processEvents();
    said += sim.readAllStandardError().toStdString();
    path = SimPtyPath(said);
    return !path.empty();
  })) << said;

  TComPort* port = TComPort::Factory();
  port->PortName = path;
  auto* display = Add<TPXNumericDisp>();
  display->SetSource("#5");
  auto* out = Add<TPXNumericOut>();
  out->SetSource("#20");
  out->ValueEdit->setText("12,3");
  auto* send = Add<TPXStringSend>();
  send->SetSource("#21");
  send->SetEditText("Start");
  CompileAll();
  Terminal->Ports = &PortList;
  ASSERT_TRUE(PortList.ConnectAll()) << path;
  Terminal->Connected = true;
  PortList.StartAll();

  // The counter's values are shown at the refresh tick.
  EXPECT_TRUE(WaitFor([&] {
    Terminal->RefreshTick();
    bool ok = false;
    return display->ValueLabel->text().toInt(&ok) > 0 && ok;
  })) << display->ValueLabel->text().toStdString();

  // What the program sends, the device prints, one message per line.
  EXPECT_EQ(out->SendValue(), soSent);
  EXPECT_EQ(send->SendText(), soSent);
  std::string printed;
  EXPECT_TRUE(WaitFor([&] {
    QCoreApplication::processEvents();
    printed += sim.readAllStandardOutput().toStdString();
    return printed.find("#21SStart;\n") != std::string::npos;
  })) << printed;
  EXPECT_NE(printed.find("#20F12,3;\n"), std::string::npos) << printed;

  Terminal->Connected = false;
  PortList.DisconnectAll();
  sim.terminate();
  EXPECT_TRUE(sim.waitForFinished(5000));
}
