// Serial port on a pseudo-terminal pair: raw traffic, line settings, sending while reading, and
// a lost device. Message cutting is tested with the UDP port's in MessageCutterTest.
#include "PortTestSupport.h"

#include "ports/uComPort.h"
#include "ports/uLineSpeed.h"
#include "protocol/uDebugLog.h"

#include <termios.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

class ComPortTest : public PortFixture {
protected:
  TComPort* OpenPort(PtyPair& pty) {
    TComPort* port = TComPort::Factory();
    port->PortName = pty.SlavePath;
    port->Connect();
    return port;
  }
};

TEST_F(ComPortTest, CopiesRawBytesAndMessagesToTheTerminalPage) {
  RecordingCollector collector;
  PtyPair pty;
  TComPort* port = OpenPort(pty);
  port->StartReceiving();
  PortList.SelectTerminalPort(1);
  pty.Write("ab#1F1;c#2F");
  pty.Write("2;");
  ASSERT_TRUE(QTest::qWaitFor([&] { return collector.Messages().size() == 2; }));
  EXPECT_EQ(collector.Raw(), "ab#1F1;c#2F2;");
  EXPECT_EQ(collector.Messages(), (std::vector<std::string>{"'#1F1;'", "'#2F2;'"}));
}

struct LineCase {
  char Parity;
  int DataBits;
  int StopBits;
  tcflag_t Set;
  tcflag_t Clear;
};

TEST(SerialLineTest, SettingsForEveryParityAndSize) {
  const LineCase cases[] = {
      {'N', 8, 1, CS8, PARENB | CSTOPB | CRTSCTS},
      {'E', 7, 2, CS7 | PARENB | CSTOPB, PARODD | CMSPAR},
      {'O', 8, 1, CS8 | PARENB | PARODD, CMSPAR | CSTOPB},
      {'M', 8, 1, CS8 | PARENB | PARODD | CMSPAR, CSTOPB},
      {'S', 7, 2, CS7 | PARENB | CMSPAR | CSTOPB, PARODD},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.Parity);
    termios tio{};
    tio.c_cflag = CRTSCTS | PARODD;
    tio.c_iflag = IXON | IXOFF;
    TSerialDevice::ApplyLineSettings(tio, c.DataBits, c.Parity, c.StopBits);
    EXPECT_EQ(tio.c_cflag & CSIZE, c.Set & CSIZE);
    EXPECT_EQ(tio.c_cflag & c.Set & ~CSIZE, c.Set & ~CSIZE);
    EXPECT_EQ(tio.c_cflag & c.Clear, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
  }
}

TEST_F(ComPortTest, OpensTheDeviceWithItsSettings) {
  // A pseudo-terminal keeps only part of the line settings: speed and stop bits.
  PtyPair pty;
  TComPort* port = TComPort::Factory();
  port->PortName = pty.SlavePath;
  port->StopBits = 2;
  port->BaudRate = 9600;
  port->Connect();
  ASSERT_TRUE(port->Connected);
  termios tio{};
  ASSERT_EQ(tcgetattr(pty.Slave, &tio), 0);
  EXPECT_NE(tio.c_cflag & CSTOPB, 0u);
  EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));
}

TEST_F(ComPortTest, OpensAtAnyRateTheDriverTakes) {
  // 7200 and 14400 are offered on the interface page; the others are usual for
  // microcontroller boards. None of the first three has a speed constant.
  const int rates[] = {7200, 14400, 250000, 1000000, 2000000, 921600};
  PtyPair pty;
  TComPort* port = TComPort::Factory();
  port->PortName = pty.SlavePath;
  for (const int rate : rates) {
    port->BaudRate = rate;
    port->Connect();
    EXPECT_TRUE(port->Connected) << rate;
    EXPECT_EQ(ReadLineSpeed(pty.Slave), rate);
    port->Disconnect();
  }
}

TEST_F(ComPortTest, FailsOnADeviceItCannotOpen) {
  const char* names[] = {"/nonexistent/ttyX", "COM0x"};
  for (const char* name : names) {
    TComPort* port = TComPort::Factory();
    port->PortName = name;
    port->Connect();
    EXPECT_FALSE(port->Connected) << name;
    EXPECT_FALSE(port->Send("#1F1;"));
  }
  // A rate that cannot be set: red, with the port and the reason in the debug log.
  std::vector<std::string> trace;
  SetDebugTraceSink([&trace](std::string_view text) { trace.emplace_back(text); });
  const TScopeExit noSink([] { SetDebugTraceSink(nullptr); });
  PtyPair pty;
  TComPort* port = TComPort::Factory();
  port->PortName = pty.SlavePath;
  port->BaudRate = 0; // no line speed at all
  port->Connect();
  EXPECT_FALSE(port->Connected);
  const std::string reason = "ungültige Schnittstellen-Einstellung";
  EXPECT_EQ(trace, (std::vector<std::string>{"COM: " + pty.SlavePath + ": " + reason,
                                             pty.SlavePath +
                                                 " | 0: Verbindung fehlgeschlagen: " + reason}));
}

TEST_F(ComPortTest, NamesAndDescription) {
  const std::pair<const char*, const char*> paths[] = {{"COM1", "/dev/ttyS0"},
                                                       {"COM5", "/dev/ttyS4"},
                                                       {"/dev/ttyUSB0", "/dev/ttyUSB0"},
                                                       {"COM0", "COM0"},
                                                       {"COMX", "COMX"}};
  for (const auto& [name, path] : paths)
    EXPECT_EQ(TComPort::DevicePath(name), path);
  TComPort* port = TComPort::Factory();
  EXPECT_EQ(port->Description(), "COM5 | 115200");
  EXPECT_EQ(port->Parity, 'N');
  EXPECT_EQ(port->StopBits, 0);
  EXPECT_EQ(port->FilterLow, 50);
  EXPECT_EQ(port->FilterHigh, 999);
}

TEST_F(ComPortTest, SendsWholeMessagesWhileReading) {
  PtyPair pty;
  TComPort* port = OpenPort(pty);
  port->StartReceiving();
  const std::string a = "#10S" + std::string(40, 'a') + ";";
  const std::string b = "#11S" + std::string(40, 'b') + ";";
  constexpr int perSender = 150;
  constexpr int incoming = 300;
  std::thread feeder([&] {
    for (int i = 1; i <= incoming; ++i)
      pty.Write("#20F" + std::to_string(i) + ";");
  });
  int failedA = 0, failedB = 0; // each written by its own sender only
  std::thread senderA([&] {
    for (int i = 0; i < perSender; ++i)
      failedA += port->Send(a) ? 0 : 1;
  });
  std::thread senderB([&] {
    for (int i = 0; i < perSender; ++i)
      failedB += port->Send(b) ? 0 : 1;
  });
  const size_t expected = 2 * perSender * a.size();
  const std::string out = pty.ReadAtLeast(expected, 20000);
  feeder.join();
  senderA.join();
  senderB.join();
  EXPECT_EQ(failedA + failedB, 0);
  ASSERT_EQ(out.size(), expected);
  for (size_t pos = 0; pos < out.size(); pos += a.size()) {
    const std::string piece = out.substr(pos, a.size());
    ASSERT_TRUE(piece == a || piece == b) << "interleaved at " << pos << ": " << piece;
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return ValueOf(20) == incoming; }));
}

TEST_F(ComPortTest, ADeviceThatStopsReadingNeverHoldsUpASender) {
  PtyPair pty; // its far end reads nothing until told below
  TComPort* port = OpenPort(pty);
  port->StartReceiving();
  // Sends are taken until the port's queue is full (the terminal's own buffer holding what the
  // port could write), then refused: "not sent" (yellow) at once instead of a wait for the
  // device. The old port waited up to 1 s in each send once the terminal was full; how long a
  // send takes now is measured by bench_ports (BM_SendToADeafDevice).
  std::string expected;
  int n = 0;
  const auto fill = [&] { // the first message refused
    for (int i = 0; i < 100000; ++i) {
      const std::string msg = "#10F" + std::to_string(++n) + ";";
      if (!PortList.SendAll(10, msg)) return msg;
      expected += msg;
    }
    return std::string();
  };
  const std::string refused = fill();
  ASSERT_FALSE(refused.empty()) << "the queue never filled";
  EXPECT_GT(expected.size() + refused.size(), TSendQueue::Capacity) << "refused before it was full";

  // The far end reads what the terminal holds: the port writes on and takes sends again.
  std::string out = pty.ReadAtLeast(1, 5000);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    if (!PortList.SendAll(10, refused)) return false;
    expected += refused;
    return true;
  }));
  EXPECT_FALSE(fill().empty());

  // Reading again, the far end gets every message that was taken, whole and in order.
  out += pty.ReadAtLeast(expected.size() - out.size(), 20000);
  EXPECT_TRUE(out == expected) << out.size() << " of " << expected.size() << " bytes";

  // Full again: a disconnect gives a device that does not read a moment (DrainMs) and closes.
  EXPECT_FALSE(fill().empty());
  port->Disconnect();
  EXPECT_FALSE(port->Connected);
  EXPECT_FALSE(port->Send("#10F1;"));
}

TEST_F(ComPortTest, ALostDeviceClosesTheLinkAndAReconnectWorks) {
  std::atomic<int> reported{0};
  const TSwapGuard<std::function<void()>> onLost(PortList.OnLost, [&reported] { ++reported; });
  auto pty = std::make_unique<PtyPair>();
  TComPort* port = TComPort::Factory();
  port->PortName = pty->SlavePath;
  ASSERT_TRUE(PortList.ConnectAll());
  PortList.StartAll();
  EXPECT_FALSE(PortList.AnyLost());
  // A fragment cut off by the loss is dropped, not closed and decoded.
  RecordingCollector collector;
  PortList.SelectTerminalPort(1);
  pty->Write("#5F12");
  ASSERT_TRUE(QTest::qWaitFor([&] { return collector.Raw() == "#5F12"; }));
  pty->CloseMaster();
  ASSERT_TRUE(QTest::qWaitFor([&] { return reported == 1; }));
  EXPECT_TRUE(PortList.AnyLost());
  EXPECT_EQ(ValueOf(5), 0);
  PortList.DisconnectAll();
  EXPECT_FALSE(port->Connected);
  EXPECT_FALSE(PortList.AnyLost());
  PortList.SelectTerminalPort(0); // the collector is not needed any more

  pty = std::make_unique<PtyPair>();
  port->PortName = pty->SlavePath;
  ASSERT_TRUE(PortList.ConnectAll());
  PortList.StartAll();
  pty->Write("#3F3;");
  EXPECT_TRUE(QTest::qWaitFor([&] { return ValueOf(3) == 3; }));
  // The port's thread ends before OnLost is put back: closing the pseudo-terminal with the
  // thread still running would report a loss into the guard's restore.
  PortList.DisconnectAll();
}

} // namespace
