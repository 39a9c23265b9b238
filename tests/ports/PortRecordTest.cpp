// The port records of the project file: written in list order, read back into new ports.
#include "PortTestSupport.h"

#include "ports/uComPort.h"
#include "ports/uUDPPort.h"

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace {

class PortRecordTest : public PortFixture {
protected:
  static void SetUpTestSuite() {
    if (!TComPort::ClassSet) RegisterComPortSet();
    if (!TUDPPort::ClassSet) RegisterUDPPortSet();
  }
  std::string SaveText() {
    const std::string file = Dir.filePath("ports.pexa").toStdString();
    EXPECT_TRUE(FileLoad.SaveAll(file));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  QTemporaryDir Dir;
  TSwapGuard<decltype(FileLoad.ProjectItems)> Items{FileLoad.ProjectItems, CollectPortItems};
};

TEST_F(PortRecordTest, FreshPortsWriteTheirDefaults) {
  TComPort::Factory();
  TUDPPort::Factory();
  const std::string text = SaveText();
  const char* expected[] = {
      "PXCOMPORT",    "port \"COM5\"",       "baudrate 115200",     "databit 8",
      "parity \"N\"", "stopbit 0",           "filterActive",        "filterBounds x=50 y=999",
      "PXUDPPORT",    "ip \"192.168.10.1\"", "clientPort \"15005\""};
  size_t pos = 0;
  for (const char* part : expected) {
    const size_t found = text.find(part, pos);
    ASSERT_NE(found, std::string::npos) << part << " in\n" << text;
    pos = found;
  }
}

TEST_F(PortRecordTest, ReadsPortsBackInOrder) {
  TUDPPort* udp = TUDPPort::Factory();
  udp->LocalIp = "127.0.0.1";
  udp->ClientPort = "16000";
  udp->SetFilter(true, 100, 200);
  TComPort* com = TComPort::Factory();
  com->PortName = "/dev/ttyUSB1";
  com->Parity = 'M';
  com->DataBits = 7;
  com->StopBits = 2;
  com->BaudRate = 9600;
  const std::string file = Dir.filePath("ports.pexa").toStdString();
  ASSERT_TRUE(FileLoad.SaveAll(file));

  PortList.FreeAll();
  ASSERT_TRUE(FileLoad.LoadAll(file));
  ASSERT_EQ(PortList.Count(), 2);
  auto* udpBack = dynamic_cast<TUDPPort*>(PortList.At(0));
  auto* comBack = dynamic_cast<TComPort*>(PortList.At(1));
  ASSERT_TRUE(udpBack && comBack);
  EXPECT_EQ(udpBack->LocalIp, "127.0.0.1");
  EXPECT_EQ(udpBack->ClientPort, "16000");
  EXPECT_TRUE(udpBack->FilterActive);
  EXPECT_EQ(udpBack->FilterLow, 100);
  EXPECT_EQ(udpBack->FilterHigh, 200);
  EXPECT_EQ(comBack->PortName, "/dev/ttyUSB1");
  EXPECT_EQ(comBack->Parity, 'M');
  EXPECT_EQ(comBack->DataBits, 7);
  EXPECT_EQ(comBack->StopBits, 2);
  EXPECT_EQ(comBack->BaudRate, 9600);
  EXPECT_EQ(comBack->FileLoadSet, TComPort::ClassSet);
}

} // namespace

namespace {

TEST_F(PortRecordTest, EmptyParityKeepsTheDefault) {
  const std::string file = Dir.filePath("hand.pexa").toStdString();
  std::ofstream(file) << "PXCOMPORT\nport \"/dev/ttyS1\"\nparity \"\"\nstopbit 2\n";
  ASSERT_TRUE(FileLoad.LoadAll(file));
  ASSERT_EQ(PortList.Count(), 1);
  auto* com = static_cast<TComPort*>(PortList.At(0));
  EXPECT_EQ(com->PortName, "/dev/ttyS1");
  EXPECT_EQ(com->Parity, 'N');
  EXPECT_EQ(com->StopBits, 2);
}

} // namespace
