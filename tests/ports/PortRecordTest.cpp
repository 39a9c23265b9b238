// The port records of the project file: written in list order, read back into new ports.
#include "PortTestSupport.h"

#include "ports/uComPort.h"
#include "ports/uMqttPort.h"
#include "ports/uUDPPort.h"

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace {

class PortRecordTest : public PortFixture {
protected:
  // Each port type's record set is registered at most once per process, guarded by its ClassSet.
  // The sets must exist before the tests below make ports or load records.
  static void SetUpTestSuite() {
    if (!TComPort::ClassSet) RegisterComPortSet();
    if (!TUDPPort::ClassSet) RegisterUDPPortSet();
    if (!TMqttPort::ClassSet) RegisterMqttPortSet();
  }
  // Saves the whole project to ports.pexa in the fixture's temporary folder and returns the file's
  // text. A failed save is reported through EXPECT, not ASSERT, so the caller still gets whatever
  // the file holds, possibly nothing.
  std::string SaveText() {
    const std::string file = Dir.filePath("ports.pexa").toStdString();
    EXPECT_TRUE(FileLoad.SaveAll(file));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  QTemporaryDir Dir;
  // Puts CollectPortItems into FileLoad.ProjectItems while the fixture lives, so SaveAll and
  // LoadAll in these tests deal with the port records.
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
  // The parts must appear in this order, because each search starts where the previous part was
  // found. The COM port is made first, so "PXCOMPORT" and its fields must come before "PXUDPPORT";
  // a part that appears only earlier in the text fails the test.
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

  // Emptying the list first means a count of 2 after loading shows that loading makes new ports
  // rather than refilling the old ones.
  PortList.FreeAll();
  ASSERT_TRUE(FileLoad.LoadAll(file));
  ASSERT_EQ(PortList.Count(), 2);
  // The UDP port was made first, so after the round trip it must be at position 0 and the COM port
  // at position 1.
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
  // A loaded port carries its class's record set, the same one a port made by Factory gets.
  EXPECT_EQ(comBack->FileLoadSet, TComPort::ClassSet);
}

} // namespace

namespace {

TEST_F(PortRecordTest, EmptyParityKeepsTheDefault) {
  const std::string file = Dir.filePath("hand.pexa").toStdString();
  // A hand-written record with an empty parity: the parity stays 'N' while the other fields, such
  // as stopbit 2, are still read.
  std::ofstream(file) << "PXCOMPORT\nport \"/dev/ttyS1\"\nparity \"\"\nstopbit 2\n";
  ASSERT_TRUE(FileLoad.LoadAll(file));
  ASSERT_EQ(PortList.Count(), 1);
  auto* com = static_cast<TComPort*>(PortList.At(0));
  EXPECT_EQ(com->PortName, "/dev/ttyS1");
  EXPECT_EQ(com->Parity, 'N');
  EXPECT_EQ(com->StopBits, 2);
}

TEST_F(PortRecordTest, MqttPortWritesWhereItsPasswordIsAndReadsBack) {
  TMqttPort* fresh = TMqttPort::Factory();
  // The exact record of a fresh MQTT port, with its field order. Only where the password comes
  // from (none, with an empty source) is written, never a password.
  EXPECT_EQ(SaveText(),
            "PXMQTTPORT\nhost \"localhost\"\nport 1883\nclientId \"\"\nsubscribe \"pexaro/werte\"\n"
            "publish \"pexaro/befehle\"\nqos 1\nkeepAlive 30\nuser \"\"\npasswordFrom none\n"
            "passwordSource \"\"\ntls false\ncaFile \"\"\nfilterActive false\n"
            "filterBounds x=50 y=999\n");
  fresh->BrokerHost = "broker.anlage.example";
  // Port, QoS and keep-alive are set through setters, which the test of values out of range shows
  // are checked.
  fresh->SetBrokerPort(8883);
  fresh->ClientId = "leitstand-1";
  fresh->SubscribeTopic = "anlage/+/werte";
  fresh->PublishTopic = "anlage/befehle";
  fresh->SetQos(0);
  fresh->SetKeepAlive(120);
  fresh->UserName = "anna";
  fresh->PasswordFrom = sfFile;
  fresh->PasswordSource = "~/.config/pexaro/mqtt.pw";
  fresh->UseTls = true;
  fresh->CaFile = "/etc/ssl/anlage-ca.crt";
  fresh->SetFilter(true, 100, 199);
  const std::string file = Dir.filePath("mqtt.pexa").toStdString();
  ASSERT_TRUE(FileLoad.SaveAll(file));
  PortList.FreeAll();
  ASSERT_TRUE(FileLoad.LoadAll(file));
  ASSERT_EQ(PortList.Count(), 1);
  auto* back = dynamic_cast<TMqttPort*>(PortList.At(0));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->BrokerHost, "broker.anlage.example");
  EXPECT_EQ(back->BrokerPort, 8883);
  EXPECT_EQ(back->ClientId, "leitstand-1");
  EXPECT_EQ(back->SubscribeTopic, "anlage/+/werte");
  EXPECT_EQ(back->PublishTopic, "anlage/befehle");
  EXPECT_EQ(back->Qos, 0);
  EXPECT_EQ(back->KeepAlive, 120);
  EXPECT_EQ(back->UserName, "anna");
  EXPECT_EQ(back->PasswordFrom, sfFile);
  EXPECT_EQ(back->PasswordSource, "~/.config/pexaro/mqtt.pw");
  EXPECT_TRUE(back->UseTls);
  EXPECT_EQ(back->CaFile, "/etc/ssl/anlage-ca.crt");
  EXPECT_TRUE(back->FilterActive);
  EXPECT_EQ(back->FilterHigh, 199);
  EXPECT_EQ(back->FileLoadSet, TMqttPort::ClassSet);
}

TEST_F(PortRecordTest, MqttValuesOutOfRangeAreNotTaken) {
  const std::string file = Dir.filePath("hand.pexa").toStdString();
  // Each PXMQTTPORT line starts a new port. Port 70000 and port 0 both leave 1883, and qos 2
  // leaves 1. Keep-alive 1 becomes MinKeepAlive and 99999 becomes MaxKeepAlive. The unknown
  // "shell" leaves sfNone, while "ENV" is read as sfEnv regardless of case.
  std::ofstream(file) << "PXMQTTPORT\nport 70000\nqos 2\nkeepAlive 1\npasswordFrom shell\n"
                         "PXMQTTPORT\nport 0\nkeepAlive 99999\npasswordFrom ENV\n";
  ASSERT_TRUE(FileLoad.LoadAll(file));
  ASSERT_EQ(PortList.Count(), 2);
  auto* first = static_cast<TMqttPort*>(PortList.At(0));
  auto* second = static_cast<TMqttPort*>(PortList.At(1));
  EXPECT_EQ(first->BrokerPort, 1883);
  EXPECT_EQ(first->Qos, 1);
  EXPECT_EQ(first->KeepAlive, TMqttPort::MinKeepAlive);
  EXPECT_EQ(first->PasswordFrom, sfNone);
  EXPECT_EQ(second->BrokerPort, 1883);
  EXPECT_EQ(second->KeepAlive, TMqttPort::MaxKeepAlive);
  EXPECT_EQ(second->PasswordFrom, sfEnv);
}

} // namespace
