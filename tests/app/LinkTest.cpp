// The link as the user meets it: connecting without the window waiting, progress and reasons,
// the reconnection after a lost device, the connection test, and the link settings saved with
// the project. Real pseudo-terminals and loopback sockets.
#include "AppFixture.h"
#include "TestSupport.h"

#include "app/uFileHandling.h"
#include "app/uLink.h"
#include "app/uMain.h"
#include "app/uSettings.h"
#include "app/uSheetSelect.h"
#include "app/uViewMode.h"
#include "ports/uComPort.h"
#include "ports/uInterfaceSheet.h"
#include "ports/uUDPPort.h"
#include "ports/uUdpSocket.h"
#include "protocol/uTerminal.h"
#include "widgets/uShape.h"
#include "widgets/uTabBar.h"

#include <QDir>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

/// A pseudo-terminal standing in for a USB adapter; Unplug closes it like a pulled cable.
struct TAdapter {
  // Opens the pseudo-terminal in raw mode so bytes pass through unchanged. The port under test
  // opens the slave's name in Path, while the test writes through Master. Path stays empty if
  // openpty fails.
  TAdapter() {
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&Master, &Slave, nullptr, &raw, nullptr) == 0) Path = ttyname(Slave);
  }
  ~TAdapter() { Unplug(); }
  // Closes both ends and marks them -1, so a later call from the destructor closes nothing a
  // second time.
  void Unplug() {
    if (Master >= 0) close(Master);
    if (Slave >= 0) close(Slave);
    Master = Slave = -1;
  }
  // Writing to the master makes the bytes arrive as input on the slave that the port reads. A
  // failed write records a test failure and the test goes on.
  void Write(const std::string& bytes) const {
    if (write(Master, bytes.data(), bytes.size()) < 0) ADD_FAILURE() << "write to the adapter";
  }
  // -1 marks an end that is closed or was never opened.
  int Master = -1, Slave = -1;
  std::string Path;
};

class LinkTest : public AppTest {
protected:
  // Closes the link at once, then starts a new project so the next test does not inherit this
  // test's link or settings. LinkSettingsTravelWithTheProject shows that NewProject turns
  // auto-reconnect back off.
  void TearDown() override {
    Link->DisconnectNow();
    FileHandling->NewProject();
  }
  static QString Status() { return MainForm->StatusLabel->text(); }
  static bool Settled() { return Link->Settled(); }
  // Reads under the decoder lock, so the read does not race the threads that decode what the ports
  // receive.
  static double Value(int channel) {
    const auto lock = LockDecoder();
    return Terminal->Kanal[channel].Value;
  }
  // The per-port box on the interface page carries the reason a port failed, and is empty while
  // the port is fine.
  static QString StatusLine(TPXPort* port) {
    return InterfaceSheet->BoxOf(port)->StatusLine->text();
  }
};

// Local port "0" leaves the choice of local port to the socket layer, and BoundPort later reports
// the port it got. The peer's port becomes the client port on 127.0.0.1.
TUDPPort* LoopbackPort(const std::string& peerPort) {
  TUDPPort* udp = TUDPPort::Factory();
  udp->LocalIp = udp->ClientIp = "127.0.0.1";
  udp->LocalPort = "0";
  udp->ClientPort = peerPort;
  return udp;
}

TEST_F(LinkTest, TheLongestStatusFitsBesideThePageTabsAtTheStartWidth) {
  const QSize before = MainForm->size();
  MainForm->resize(954, 509);
  // The tab bar's children rectangle is in the bar's own coordinates, so adding x() moves it into
  // the window's. The +1 is needed because QRect::right() is the last pixel inside the rectangle.
  const int tabsEnd = PageTabBar->x() + PageTabBar->childrenRect().right() + 1;
  MainForm->ShowLinkState(TLinkState::Reconnecting);
  const QRect box = MainForm->ConnectStatus3->geometry();
  EXPECT_GT(box.left(), tabsEnd) << "the box leaves the last page tab whole";
  EXPECT_LE(MainForm->StatusLabel->fontMetrics().horizontalAdvance(Status()),
            MainForm->StatusLabel->width())
      << "and still shows its whole text";
  // The screenshot is taken only when the variable is set, and nothing is asserted about it.
  if (const char* dir = std::getenv("PEXARO_SCREENSHOT_DIR"))
    MainForm->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("status-reconnect.png"));
  MainForm->ShowLinkState(TLinkState::Disconnected);
  EXPECT_EQ(MainForm->ConnectStatus3->width(), TMainForm::StatusBoxWidth);
  // The right edge matches the one in the reconnecting state, so the wider box grew only to the
  // left.
  EXPECT_EQ(MainForm->ConnectStatus3->geometry().right(), box.right());
  // Restores the size so later tests see the window as it was.
  MainForm->resize(before);
}

TEST_F(LinkTest, ConnectingShowsProgressWhileTheLinesSettleOnTheirThreads) {
  TAdapter a, b;
  // Each Factory call adds another serial port, so the link has two lines to settle.
  TComPort::Factory()->PortName = a.Path;
  TComPort::Factory()->PortName = b.Path;
  MainForm->SelectPage(tpRun);
  Link->Connect();
  // The window goes on at once; the lines settle meanwhile.
  EXPECT_EQ(Link->Phase(), TLink::TPhase::Connecting);
  // The count shows how many of the two lines have settled so far; none have right after Connect
  // returns.
  EXPECT_EQ(Status(), "Verbinden... 0/2");
  EXPECT_EQ(MainForm->ConnectStatus3->BrushColor(), 0x0000FFFF);
  // qWaitFor keeps the event loop running while it polls, so the lines' reports from their threads
  // are handled.
  ASSERT_TRUE(QTest::qWaitFor([] { return Link->IsConnected(); }));
  EXPECT_EQ(Status(), "Verbunden");
  EXPECT_EQ(MainForm->ConnectStatus3->width(), TMainForm::StatusBoxWidth);
  // The disconnect also finishes on the lines' threads, so the status is checked only once the
  // link has settled.
  Link->Disconnect();
  ASSERT_TRUE(QTest::qWaitFor(Settled));
  EXPECT_EQ(Status(), "Getrennt");
  EXPECT_FALSE(Link->IsConnected());
}

TEST_F(LinkTest, AFailedConnectNamesThePortAndItsReason) {
  TTempDir dir;
  TAdapter a;
  TComPort* good = TComPort::Factory();
  good->PortName = a.Path;
  TComPort* missing = TComPort::Factory();
  // A name in the fresh temporary directory names no device, which gives the "not present" reason.
  missing->PortName = dir.File("ttyUSB4");
  MainForm->SelectPage(tpRun);
  Link->Connect();
  ASSERT_TRUE(QTest::qWaitFor(Settled));
  EXPECT_FALSE(Link->IsConnected()); // all or nothing
  EXPECT_EQ(Status(), "Getrennt");
  // A failed connect switches to the interface page, where the reasons are shown.
  EXPECT_EQ(MainForm->ActivePage(), tpInterface);
  EXPECT_EQ(StatusLine(missing),
            QString::fromUtf8("Verbindung fehlgeschlagen: Gerät nicht vorhanden"));
  // The port that could open gets no reason line and is not left connected.
  EXPECT_EQ(StatusLine(good), "");
  EXPECT_FALSE(good->Connected);
}

TEST_F(LinkTest, ConnectionTestShowsEachPortsOutcomeWithoutWaiting) {
  TTempDir dir;
  TAdapter a;
  TComPort* good = TComPort::Factory();
  good->PortName = a.Path;
  TComPort* missing = TComPort::Factory();
  missing->PortName = dir.File("ttyACM1");
  // The button starts the test phase and returns at once; the outcomes arrive while qWaitFor runs
  // the event loop.
  MainForm->ButtonTestClick();
  EXPECT_EQ(Link->Phase(), TLink::TPhase::Testing);
  ASSERT_TRUE(QTest::qWaitFor(Settled));
  EXPECT_FALSE(Link->IsConnected());
  TPortBox* goodBox = InterfaceSheet->BoxOf(good);
  TPortBox* missingBox = InterfaceSheet->BoxOf(missing);
  // Once settled, the indicator is shown: green for the port that opened, red for the one that did
  // not.
  EXPECT_FALSE(goodBox->Indicator->isHidden());
  EXPECT_EQ(goodBox->Indicator->palette().color(QPalette::Window), QColor(0x00, 0x80, 0x00));
  EXPECT_EQ(missingBox->Indicator->palette().color(QPalette::Window), QColor(0xFF, 0x00, 0x00));
  EXPECT_EQ(StatusLine(missing),
            QString::fromUtf8("Verbindung fehlgeschlagen: Gerät nicht vorhanden"));
  // The good port opened only for the test and is no longer closing once the test has settled.
  EXPECT_FALSE(good->Closing());
}

// The adapter disappears and comes back under the same name (as its /dev/serial/by-id link
// does) while the UDP device of the same link stays healthy.
TEST_F(LinkTest, ALostDeviceIsReconnectedWhenItComesBack) {
  TTempDir dir;
  // The port opens this symlink name rather than the pty path, so a new pty behind the same name
  // is found again.
  const std::string name = dir.File("usb-Pexaro_Demo-if00");
  auto adapter = std::make_unique<TAdapter>();
  ASSERT_EQ(symlink(adapter->Path.c_str(), name.c_str()), 0);
  TComPort* com = TComPort::Factory();
  com->PortName = name;
  TUdpSocket peer;
  ASSERT_TRUE(peer.Bind("127.0.0.1", "0"));
  // The peer is bound to a free port. Its number, taken from network byte order with ntohs,
  // becomes the UDP port's client port.
  TUDPPort* udp = LoopbackPort(std::to_string(ntohs(peer.LocalAddress().sin_port)));
  Settings->SetAutoReconnect(true);
  // Setting auto-reconnect also checks the box on the interface sheet.
  EXPECT_TRUE(InterfaceSheet->CheckBoxReconnect->isChecked());
  MainForm->SelectPage(tpRun);
  Link->Connect();
  ASSERT_TRUE(QTest::qWaitFor([] { return Link->IsConnected(); }));
  // Only the screenshot branch moves to the interface page, which changes the page expected
  // further down.
  const QByteArray shots = qgetenv("PEXARO_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    // The README's pictures: the health of both ports under traffic, then the reconnection.
    MainForm->resize(1100, 520);
    MainForm->SelectPage(tpInterface);
    peer.SetRemote("127.0.0.1", std::to_string(udp->BoundPort()));
    // Three rounds of 40 messages on each port, with a refresh interval's wait after each, so the
    // pictured health reflects traffic.
    for (int tick = 0; tick < 3; ++tick) {
      for (int i = 0; i < 40; ++i) {
        peer.Send("#1F" + std::to_string(i) + ";#2F7;");
        adapter->Write("#3F" + std::to_string(i) + ";");
      }
      peer.Send("#4X;");
      QTest::qWait(TLink::RefreshInterval);
    }
    MainForm->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("interface.png"));
  }

  // Closing the pty and removing the name leaves nothing behind the name, so the reconnect
  // attempts fail until it is recreated.
  adapter->Unplug();
  ASSERT_EQ(unlink(name.c_str()), 0);
  // With auto-reconnect on, a lost line puts the link into Waiting rather than back to Idle.
  ASSERT_TRUE(QTest::qWaitFor([] { return Link->Phase() == TLink::TPhase::Waiting; }));
  EXPECT_EQ(Status(), QString::fromUtf8("Verbindung unterbrochen – neuer Versuch ..."));
  EXPECT_EQ(MainForm->ConnectStatus3->BrushColor(), 0x0000FFFF);
  EXPECT_GE(MainForm->ConnectStatus3->width(),
            MainForm->StatusLabel->fontMetrics().horizontalAdvance(Status()));
  // A lost line gives a different reason from the failed attempt awaited next.
  EXPECT_EQ(StatusLine(com), QString::fromUtf8("Verbindung verloren: Ein-/Ausgabefehler"));
  // The next attempt fails: the adapter is not there. The operator stays on the run page.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return StatusLine(com) == QString::fromUtf8("Verbindung fehlgeschlagen: Gerät nicht vorhanden");
  }));
  // Without screenshots the page stays tpRun: a failed reconnect attempt does not switch to the
  // interface page the way a failed connect does.
  EXPECT_EQ(MainForm->ActivePage(), shots.isEmpty() ? tpRun : tpInterface);
  EXPECT_FALSE(Link->IsConnected());
  if (!shots.isEmpty())
    MainForm->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("interface-reconnect.png"));

  // The new pty may have another path; the symlink puts it back under the same name.
  adapter = std::make_unique<TAdapter>();
  ASSERT_EQ(symlink(adapter->Path.c_str(), name.c_str()), 0);
  // The longer wait leaves room for further reconnect attempts.
  ASSERT_TRUE(QTest::qWaitFor([] { return Link->IsConnected(); }, 5000));
  EXPECT_EQ(Status(), "Verbunden");
  EXPECT_EQ(StatusLine(com), "");
  // Both devices are heard again.
  adapter->Write("#3F9;");
  // Outside the screenshot branch the peer has no remote yet, so it must be told where the UDP
  // port listens.
  peer.SetRemote("127.0.0.1", std::to_string(udp->BoundPort()));
  peer.Send("#2F7;");
  // Channel 3 comes over the serial line and channel 2 over UDP, so both devices are proved to be
  // heard.
  EXPECT_TRUE(QTest::qWaitFor([] { return Value(3) == 9 && Value(2) == 7; }));
}

TEST_F(LinkTest, DisconnectingEndsTheReconnection) {
  TAdapter adapter;
  TComPort::Factory()->PortName = adapter.Path;
  Settings->SetAutoReconnect(true);
  MainForm->SelectPage(tpRun);
  Link->Connect();
  ASSERT_TRUE(QTest::qWaitFor([] { return Link->IsConnected(); }));
  // The full-window view shows the state beside its bar; the longer text grows its box to the
  // left while the view is shown.
  TViewMode::EnterFullWindow();
  QFrame* view = MainForm->ViewStatus;
  adapter.Unplug();
  ASSERT_TRUE(QTest::qWaitFor([] { return Link->Phase() == TLink::TPhase::Waiting; }));
  EXPECT_EQ(MainForm->ViewStatusLabel->text(), Status());
  EXPECT_GE(MainForm->ViewStatusShape->width(),
            MainForm->ViewStatusLabel->fontMetrics().horizontalAdvance(Status()));
  EXPECT_GE(MainForm->ViewStatusShape->x(), 0);
  // The view's right edge touches the menu, so a longer text can only widen the view to the left.
  EXPECT_EQ(view->geometry().right() + 1, MainForm->FullWindowMenu->x());
  Link->Disconnect();
  // Phase is checked without waiting: Disconnect ends the reconnection within the call and stops
  // its timer.
  EXPECT_EQ(Link->Phase(), TLink::TPhase::Idle);
  EXPECT_FALSE(Link->ReconnectTimer.isActive());
  EXPECT_EQ(Status(), "Getrennt");
  EXPECT_EQ(MainForm->ConnectStatus3->width(), TMainForm::StatusBoxWidth);
  // Back in the disconnected state, the view returns to its fixed 105 by 29 box left of the menu.
  EXPECT_EQ(view->geometry(), QRect(MainForm->FullWindowMenu->x() - 105, 0, 105, 29));
  TViewMode::LeaveFullWindow();

  // Without the setting a lost device simply closes the link.
  Settings->SetAutoReconnect(false);
  TAdapter second;
  // Points the first listed port at the new adapter.
  static_cast<TComPort*>(PortList.At(0))->PortName = second.Path;
  Link->Connect();
  ASSERT_TRUE(QTest::qWaitFor([] { return Link->IsConnected(); }));
  second.Unplug();
  // Without auto-reconnect a lost line takes the link straight to Idle.
  ASSERT_TRUE(QTest::qWaitFor([] { return Link->Phase() == TLink::TPhase::Idle; }));
  EXPECT_EQ(Status(), "Getrennt");
}

TEST_F(LinkTest, LinkSettingsTravelWithTheProject) {
  TTempDir dir;
  Settings->SetAutoReconnect(true);
  Settings->SetStaleSeconds(12);
  ASSERT_TRUE(FileHandling->SaveProjectAsFile(dir.File("neu.pexa")));
  const std::string text = FileText(dir.File("neu.pexa"));
  // The two link settings are written on their own lines directly before the PXSHEET section.
  EXPECT_NE(text.find("\nautoReconnect true\nstaleAfter 12\nPXSHEET\n"), std::string::npos) << text;

  FileHandling->NewProject();
  EXPECT_FALSE(Settings->AutoReconnect);
  ASSERT_TRUE(FileHandling->OpenProjectFile(dir.File("neu.pexa")));
  EXPECT_TRUE(Settings->AutoReconnect);
  EXPECT_TRUE(Link->AutoReconnect);
  EXPECT_EQ(Settings->StaleSeconds, 12);
  // Opening the file passes the value on in milliseconds, 12 s giving 12000 ms, and also sets the
  // spin box.
  EXPECT_EQ(Terminal->StaleAfterMs.load(), 12000);
  EXPECT_EQ(InterfaceSheet->SpinStale->value(), 12);

  // A file of an earlier version names neither: both are off. A hostile value is bounded.
  struct TCase {
    const char* Lines;
    bool Reconnect;
    int Stale;
  } cases[] = {
      {"", false, 0}, {"staleAfter 99999999\n", false, 3600}, {"staleAfter -5\n", false, 0}};
  for (const TCase& c : cases) {
    // Each case rewrites the file as a minimal general section followed by its lines, then opens
    // it.
    std::ofstream(dir.File("alt.pexa")) << "PXGENERAL\nshowCompileState true\nconsoleActive true\n"
                                        << c.Lines;
    ASSERT_TRUE(FileHandling->OpenProjectFile(dir.File("alt.pexa"))) << c.Lines;
    EXPECT_EQ(Settings->AutoReconnect, c.Reconnect) << c.Lines;
    EXPECT_EQ(Settings->StaleSeconds, c.Stale) << c.Lines;
  }
}

} // namespace
