// The terminal and console pages in the main window: their ribbon controls and indicators,
// the console flag in the project file, and real traffic from a pseudo-terminal, a loopback
// UDP peer and the simulator reaching both pages through the connection loop.
#include "AppFixture.h"
#include "TestSupport.h"

#include "app/uFileHandling.h"
#include "app/uLink.h"
#include "app/uMain.h"
#include "app/uSheetSelect.h"
#include "monitor/uConsoleSheet.h"
#include "monitor/uTermBox.h"
#include "monitor/uTermSheet.h"
#include "ports/uComPort.h"
#include "ports/uUDPPort.h"
#include "ports/uUdpSocket.h"
#include "protocol/uTerminal.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The indicators' outline colours ($00BBGGRR).
constexpr int32_t Grey = 0x00828282, Yellow = 0x0000FFFF, Green = 0x0000FF00;

/// Ticks or unticks a check box as a click of the user does.
void SetBox(QCheckBox* box, bool on) {
  if (box->isChecked() != on) box->click();
}

/// Waits until the terminal's clear or port selection has continued.
bool Settle() {
  return QTest::qWaitFor([] { return !Term->Waiting(); });
}

/// The codes in the terminal box, oldest first.
std::string Shown() {
  std::string s;
  for (int i = 0; i < TermBox->CharCount(); ++i)
    s += static_cast<char>(TermBox->CharAt(i).Code);
  return s;
}

/// The message list as "column 1|column 2" rows.
std::vector<std::string> Rows() {
  std::vector<std::string> rows;
  const QTableWidget* list = TerminalSheet->CommandList;
  for (int r = 0; r < list->rowCount(); ++r)
    rows.push_back((list->item(r, 0)->text() + "|" + list->item(r, 1)->text()).toStdString());
  return rows;
}

QStringList ConsoleLines() {
  return ConsoleSheet->Memo1->toPlainText().split(QLatin1Char('\n'));
}

/// A raw pseudo-terminal; the program opens SlavePath, the test writes the master.
struct TPty {
  TPty() {
    termios raw{};
    cfmakeraw(&raw);
    char name[128] = {};
    if (openpty(&Master, &Slave, name, &raw, nullptr) == 0) SlavePath = name;
  }
  ~TPty() {
    if (Master >= 0) close(Master);
    if (Slave >= 0) close(Slave);
  }
  void Write(const std::string& bytes) const {
    ASSERT_EQ(write(Master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  int Master = -1, Slave = -1;
  std::string SlavePath;
};

/// The terminal page shown and active, following the first port, and the link connected.
void WatchAndConnect() {
  MainForm->SelectPage(tpTerminal);
  SetBox(MainForm->CheckBox1, true);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(PortList.At(0)->TerminalSelected);
  MainForm->ButtonConnectClick();
  // The serial line settles on its port's thread meanwhile.
  ASSERT_TRUE(QTest::qWaitFor([] { return Terminal->Connected.load(); }));
}

/// Both pages inactive and empty before and after each test.
class MonitorTest : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Cons->Clear();
  }
  void TearDown() override {
    Link->Disconnect();
    SetBox(MainForm->CheckBox1, false);
    SetBox(MainForm->CheckBox2, false);
    Settle();
    Term->ClearViews();
    Term->SelectedPort = 0;
  }
};

} // namespace

TEST_F(MonitorTest, ConsoleActiveTravelsWithTheProject) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (bool active : {true, false}) {
    SetBox(MainForm->CheckBox2, active);
    EXPECT_EQ(Cons->Active, active);
    const std::string file = dir.filePath(QStringLiteral("konsole.pexa")).toStdString();
    ASSERT_TRUE(FileHandling->SaveProjectAsFile(file));
    QFile written(QString::fromStdString(file));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains(active ? "\nconsoleActive true\n" : "\nconsoleActive false\n"))
        << text.toStdString();

    // Opening it brings back the box, the flag and the indicator.
    SetBox(MainForm->CheckBox2, !active);
    ASSERT_TRUE(FileHandling->OpenProjectFile(file));
    EXPECT_EQ(MainForm->CheckBox2->isChecked(), active);
    EXPECT_EQ(Cons->Active, active);
    EXPECT_EQ(MainForm->StatusFrame1->PenColor(), active ? Yellow : Grey);
  }
}

TEST_F(MonitorTest, IndicatorsShowPageStateAndLink) {
  struct TCase {
    const char* Name;
    QCheckBox* Box;
    TShape* Frame;
  };
  const TCase pages[] = {{"terminal", MainForm->CheckBox1, MainForm->StatusFrame},
                         {"console", MainForm->CheckBox2, MainForm->StatusFrame1}};
  for (const TCase& page : pages) {
    SCOPED_TRACE(page.Name);
    EXPECT_EQ(page.Frame->PenColor(), Grey);
    SetBox(page.Box, true);
    EXPECT_EQ(page.Frame->PenColor(), Yellow);
    Link->Connect(); // no port: the link opens at once
    ASSERT_TRUE(Terminal->Connected);
    EXPECT_EQ(page.Frame->PenColor(), Green);
    Link->Disconnect();
    EXPECT_EQ(page.Frame->PenColor(), Yellow);
    SetBox(page.Box, false);
    EXPECT_EQ(page.Frame->PenColor(), Grey);
  }
}

TEST_F(MonitorTest, PagesFillThePortChoiceAndScrollTheConsole) {
  TComPort::Factory()->PortName = "/dev/ttyUSB3";
  TUDPPort* udp = TUDPPort::Factory();
  udp->LocalIp = udp->ClientIp = "127.0.0.1";
  udp->ClientPort = "15009";
  SetBox(MainForm->CheckBox1, true);
  MainForm->SelectPage(tpTerminal);
  const QComboBox* choice = MainForm->ComboPortChoice;
  ASSERT_EQ(choice->count(), 2);
  EXPECT_EQ(choice->itemText(0), QStringLiteral("1: /dev/ttyUSB3 | 115200"));
  EXPECT_EQ(choice->itemText(1), QStringLiteral("2: UDP 127.0.0.1 /15009"));
  EXPECT_TRUE(choice->isVisible());
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(PortList.At(0)->TerminalSelected);

  // Entering the console page shows the end of its text.
  SetBox(MainForm->CheckBox2, true);
  for (int i = 0; i < 100; ++i)
    Cons->AddText("SZeile " + std::to_string(i) + "\\n");
  ConsoleSheet->Memo1->verticalScrollBar()->setValue(0);
  MainForm->SelectPage(tpConsole);
  QApplication::processEvents();
  const QScrollBar* bar = ConsoleSheet->Memo1->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(MonitorTest, ClearButtonsAndAnotherPortEmptyTheViews) {
  TComPort::Factory()->PortName = "/dev/ttyUSB3";
  TComPort::Factory()->PortName = "/dev/ttyUSB4";
  SetBox(MainForm->CheckBox1, true);
  SetBox(MainForm->CheckBox2, true);
  MainForm->SelectPage(tpTerminal);
  ASSERT_TRUE(Settle());

  Cons->AddText("SHallo\\nWelt");
  MainForm->ButtonClear1Click();
  EXPECT_EQ(ConsoleLines(), QStringList{QString()});

  const auto fill = [] {
    Term->LogChar('a');
    Term->Flush();
    Term->LogMessage("'#1F1;'", false);
    return QTest::qWaitFor([] { return Term->MessageCounter > 0; });
  };
  ASSERT_TRUE(fill());
  MainForm->ButtonClearClick();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TermBox->CharCount(), 0);
  EXPECT_EQ(TerminalSheet->CommandList->rowCount(), 0);

  // The user picks the second port: both views are emptied and that port is followed.
  ASSERT_TRUE(fill());
  MainForm->ComboPortChoice->setCurrentIndex(1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TermBox->CharCount(), 0);
  EXPECT_EQ(TerminalSheet->CommandList->rowCount(), 0);
  EXPECT_FALSE(PortList.At(0)->TerminalSelected);
  EXPECT_TRUE(PortList.At(1)->TerminalSelected);
}

TEST_F(MonitorTest, SerialBytesAndMessagesReachBothPages) {
  TPty pty;
  ASSERT_FALSE(pty.SlavePath.empty());
  TComPort::Factory()->PortName = pty.SlavePath;
  SetBox(MainForm->CheckBox2, true);
  WatchAndConnect();

  const std::string bytes = "ab\r\n#1F5;#0SHallo;\x7f";
  pty.Write(bytes);
  ASSERT_TRUE(QTest::qWaitFor([&] { return TermBox->CharCount() == int(bytes.size()); }))
      << Shown();
  EXPECT_EQ(Shown(), bytes);
  EXPECT_TRUE(TermBox->CharAt(2).Special);
  EXPECT_EQ(TermBox->CharAt(3).Picture, u'\u240A');
  EXPECT_EQ(TermBox->CharAt(int(bytes.size()) - 1).Picture, u'\u2421');

  // Channel 1 has no reader; channel 0 goes to the active console.
  ASSERT_TRUE(QTest::qWaitFor([] { return Term->MessageCounter == 2; }));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 | '#1F5;'|", "2 | '#0SHallo;'|x"}));
  EXPECT_EQ(ConsoleLines(), QStringList{QStringLiteral("Hallo")});

  // The 10 ms loop runs only while the terminal collects, so an idle link stays asleep.
  EXPECT_TRUE(Link->LoopTimer.isActive());
  SetBox(MainForm->CheckBox1, false);
  EXPECT_FALSE(Link->LoopTimer.isActive());
  SetBox(MainForm->CheckBox1, true);
  EXPECT_TRUE(Link->LoopTimer.isActive());
}

TEST_F(MonitorTest, UdpDatagramsReachTheTerminalInOrder) {
  TUdpSocket peer;
  ASSERT_TRUE(peer.Bind("127.0.0.1", "0"));
  TUDPPort* port = TUDPPort::Factory();
  port->LocalIp = port->ClientIp = "127.0.0.1";
  port->LocalPort = "0";
  port->ClientPort = std::to_string(ntohs(peer.LocalAddress().sin_port));
  WatchAndConnect();
  ASSERT_TRUE(peer.SetRemote("127.0.0.1", std::to_string(port->BoundPort())));

  // Each datagram ends with a backslash; control characters arrive as blanks.
  ASSERT_TRUE(peer.Send("#2F7;"));
  ASSERT_TRUE(QTest::qWaitFor([] { return TermBox->CharCount() == 6; }));
  ASSERT_TRUE(peer.Send("x\ty"));
  ASSERT_TRUE(QTest::qWaitFor([] { return TermBox->CharCount() == 10; }));
  EXPECT_EQ(Shown(), "#2F7;\\x y\\");

  // A run of messages is listed in arrival order; the list keeps the last 51.
  constexpr int Count = 120;
  for (int i = 1; i <= Count; ++i)
    ASSERT_TRUE(peer.Send("#5F" + std::to_string(i) + ";"));
  ASSERT_TRUE(QTest::qWaitFor([] { return Term->MessageCounter == Count + 1; }))
      << Term->MessageCounter;
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 51u);
  for (size_t r = 0; r < rows.size(); ++r) {
    const int n = Count - 50 + static_cast<int>(r);
    EXPECT_EQ(rows[r], std::to_string(n + 1) + " | '#5F" + std::to_string(n) + ";'|");
  }
}

TEST_F(MonitorTest, SimulatorConsoleLinesArriveInOrder) {
  QProcess sim; // killed by its destructor if the test stops early
  sim.start(QStringLiteral(PEXARO_SIM), {"pty", "--channels", "0", "--wave", "text", "--text",
                                         "Zeile {n}\\n", "--rate", "50", "--quiet"});
  ASSERT_TRUE(sim.waitForStarted(5000));
  std::string said, path;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    said += sim.readAllStandardError().toStdString();
    path = SimPtyPath(said);
    return !path.empty();
  })) << said;
  TComPort::Factory()->PortName = path;
  SetBox(MainForm->CheckBox2, true);
  MainForm->SelectPage(tpConsole);
  MainForm->ButtonConnectClick();
  ASSERT_TRUE(QTest::qWaitFor([] { return Terminal->Connected.load(); }));

  ASSERT_TRUE(QTest::qWaitFor([] { return ConsoleLines().size() >= 5; }))
      << ConsoleLines().join('|').toStdString();
  Link->Disconnect();
  // Line after line the next number, and the view ends with the empty line the last one began.
  const QStringList lines = ConsoleLines();
  const int first = lines.front().mid(6).toInt();
  for (int i = 0; i + 1 < lines.size(); ++i)
    EXPECT_EQ(lines[i], QStringLiteral("Zeile %1").arg(first + i)) << lines.join('|').toStdString();
  EXPECT_EQ(lines.back(), QString());
  sim.terminate();
  EXPECT_TRUE(sim.waitForFinished(5000));
}
