// Serial port on a pseudo-terminal pair: message cutting, line settings, sending while
// reading, and a lost device.
#include "PortTestSupport.h"

#include "ports/uComPort.h"

#include <termios.h>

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

struct StreamCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::pair<int, double>> Values;
  std::vector<std::pair<int, std::string>> Texts;
};

TEST_F(ComPortTest, CutsTheByteStreamIntoMessages) {
  const StreamCase cases[] = {
      {"text outside messages is dropped", "xx#1F10;yy#2F5;", {{1, 10}, {2, 5}}, {}},
      {"fragment over 255 characters dropped", "#" + std::string(300, 'A') + "#3F7;", {{3, 7}}, {}},
      {"# inside a message does not restart it", "#11F1#12F2;", {{11, 0}, {12, 0}}, {}},
      {"number and text", "#4F1,5;#5SEins;", {{4, 1.5}}, {{5, "Eins"}}},
      {"255 characters are one message",
       "#6S" + std::string(251, 'x') + ";",
       {},
       {{6, std::string(251, 'x')}}},
      {"256 characters are dropped", "#7S" + std::string(252, 'x') + ";", {}, {{7, ""}}},
  };
  PtyPair pty;
  ASSERT_FALSE(pty.SlavePath.empty());
  TComPort* port = OpenPort(pty);
  ASSERT_TRUE(port->Connected);
  port->StartReceiving();
  int sync = 0;
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.Name);
    pty.Write(c.Bytes);
    // A closing message on its own channel tells that everything before it was read.
    pty.Write("#999F" + std::to_string(++sync) + ";");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ValueOf(999) == sync; }));
    for (const auto& [channel, value] : c.Values)
      EXPECT_DOUBLE_EQ(ValueOf(channel), value) << channel;
    for (const auto& [channel, text] : c.Texts)
      EXPECT_EQ(TextOf(channel), text) << channel;
  }
}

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

TEST_F(ComPortTest, FailsOnADeviceItCannotOpen) {
  const char* names[] = {"/nonexistent/ttyX", "COM0x"};
  for (const char* name : names) {
    TComPort* port = TComPort::Factory();
    port->PortName = name;
    port->Connect();
    EXPECT_FALSE(port->Connected) << name;
    EXPECT_FALSE(port->Send("#1F1;"));
  }
  PtyPair pty;
  TComPort* port = TComPort::Factory();
  port->PortName = pty.SlavePath;
  port->BaudRate = 12345; // no such line speed on this system
  port->Connect();
  EXPECT_FALSE(port->Connected);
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

TEST_F(ComPortTest, ALostDeviceClosesTheLinkAndAReconnectWorks) {
  auto pty = std::make_unique<PtyPair>();
  TComPort* port = TComPort::Factory();
  port->PortName = pty->SlavePath;
  ASSERT_TRUE(PortList.ConnectAll());
  PortList.StartAll();
  EXPECT_FALSE(PortList.AnyLost());
  pty->CloseMaster();
  ASSERT_TRUE(QTest::qWaitFor([] { return PortList.AnyLost(); }));
  PortList.DisconnectAll();
  EXPECT_FALSE(port->Connected);
  EXPECT_FALSE(PortList.AnyLost());

  pty = std::make_unique<PtyPair>();
  port->PortName = pty->SlavePath;
  ASSERT_TRUE(PortList.ConnectAll());
  PortList.StartAll();
  pty->Write("#3F3;");
  EXPECT_TRUE(QTest::qWaitFor([&] { return ValueOf(3) == 3; }));
}

} // namespace
