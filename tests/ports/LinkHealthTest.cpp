// Why a port fails or was lost, in German, and the health figures its thread counts: real
// pseudo-terminals and loopback sockets.
#include "PortTestSupport.h"

#include <gmock/gmock.h>

#include "core/uSystemError.h"
#include "ports/uComPort.h"
#include "ports/uSerialDevice.h"
#include "ports/uUDPPort.h"
#include "protocol/uDebugLog.h"

#include <netdb.h>

#include <fstream>

namespace {

// Adds nothing to the port fixture.
class LinkHealthTest : public PortFixture {};

// The factory creates and registers the port; only its device name is set.
TComPort* SerialPort(const std::string& name) {
  TComPort* port = TComPort::Factory();
  port->PortName = name;
  return port;
}

TUDPPort* UdpPort(const std::string& localIp, const std::string& localPort,
                  const std::string& clientIp, const std::string& clientPort) {
  TUDPPort* port = TUDPPort::Factory();
  port->LocalIp = localIp;
  port->LocalPort = localPort;
  port->ClientIp = clientIp;
  port->ClientPort = clientPort;
  return port;
}

TEST_F(LinkHealthTest, AFailedConnectSaysWhyInGermanOnThePortAndInTheLog) {
  TTempDir dir;
  std::ofstream(dir.File("datei")) << "kein Gerät";
  PtyPair busy;
  // Holding the slave open here is what makes the later open report that the device is busy.
  TSerialDevice other; // another program holds this line
  ASSERT_TRUE(other.Open(busy.SlavePath, 9600, 8, 'N', 1));
  // This peer holds a local port, so binding to it fails as address in use.
  LoopbackPeer taken;

  struct TCase {
    const char* Name;
    std::function<TPXPort*()> Make;
    const char* Reason;
  };
  // Each case makes one port whose connect fails in its own way, with the German reason it must
  // give.
  const TCase cases[] = {
      {"device missing", [&] { return SerialPort(dir.File("ttyUSB7")); },
       "Verbindung fehlgeschlagen: Gerät nicht vorhanden"},
      {"not a serial line", [&] { return SerialPort(dir.File("datei")); },
       "Verbindung fehlgeschlagen: keine serielle Schnittstelle"},
      {"device busy", [&] { return SerialPort(busy.SlavePath); },
       "Verbindung fehlgeschlagen: Gerät belegt"},
      {"address in use", [&] { return UdpPort("127.0.0.1", taken.Port(), "127.0.0.1", "1"); },
       "Verbindung fehlgeschlagen: Adresse wird bereits verwendet"},
      {"name not resolved",
       [&] { return UdpPort("127.0.0.1", "0", "pexaro-test.invalid", FreeUdpPort()); },
       "Verbindung fehlgeschlagen: Name nicht auflösbar"},
      // Binding to an address of the documentation range only asks the system; nothing is sent.
      {"address not ours", [&] { return UdpPort("192.0.2.1", "0", "127.0.0.1", "1"); },
       "Verbindung fehlgeschlagen: Adresse gehört nicht zu diesem Rechner"},
      {"port not a number", [&] { return UdpPort("127.0.0.1", "0", "127.0.0.1", "fünf"); },
       "Verbindung fehlgeschlagen: ungültige Adresse oder Portnummer"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> trace;
    // A fresh trace per case, so the last line belongs to this connect.
    SetDebugTraceSink([&trace](std::string_view text) { trace.emplace_back(text); });
    TPXPort* port = c.Make();
    port->Connect();
    EXPECT_FALSE(port->Connected);
    EXPECT_EQ(port->ReasonText(), c.Reason);
    ASSERT_FALSE(trace.empty());
    // The log line is the port's description, ": " and the same reason.
    EXPECT_EQ(trace.back(), port->Description() + ": " + c.Reason);
    port->Disconnect();
    SetDebugTraceSink(nullptr);
    // The port is removed so that the next case starts with no ports left over.
    PortList.Remove(port);
  }
}

TEST(SystemErrorTextTest, ResolverAndLineReasons) {
  // ResolveError keeps resolver codes apart from errno values.
  EXPECT_EQ(SystemErrorText(ResolveError(EAI_NONAME)), "Name nicht auflösbar");
  EXPECT_EQ(SystemErrorText(errLineSpeed), "Baudrate vom Treiber nicht angenommen");
  EXPECT_EQ(SystemErrorText(EBUSY), "Gerät belegt");
  // A resolver error without words of our own comes in the C library's German.
  EXPECT_EQ(SystemErrorText(ResolveError(EAI_MEMORY)), "Fehler beim Anfordern von Hauptspeicher");
}

TEST_F(LinkHealthTest, ALostDeviceNamesItselfAndItsReason) {
  PtyPair pty;
  TComPort* port = SerialPort(pty.SlavePath);
  std::atomic<int> lost{0};
  PortList.OnLost = [&lost] { ++lost; };
  ASSERT_TRUE(PortList.ConnectAll());
  PortList.StartAll();
  // Closing the master side makes reads on the slave fail.
  pty.CloseMaster(); // the adapter is pulled
  ASSERT_TRUE(WaitFor([&] { return port->IsLost(); }));
  // The list reports a lost port exactly once.
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(port->ReasonText(), "Verbindung verloren: Ein-/Ausgabefehler");
  PortList.DisconnectAll();
  // Clearing the reason leaves empty text.
  port->ClearReason();
  EXPECT_EQ(port->ReasonText(), "");
}

TEST_F(LinkHealthTest, PortsOpenWithoutTheCallerWaiting) {
  std::vector<std::unique_ptr<PtyPair>> lines;
  for (int i = 0; i < 4; ++i) {
    lines.push_back(std::make_unique<PtyPair>());
    SerialPort(lines.back()->SlavePath);
  }
  std::atomic<int> reports{0};
  PortList.OnChanged = [&reports] { ++reports; };
  // Starts opening the ports and returns before any of them has opened.
  PortList.BeginConnectAll();
  // The serial lines settle on their own threads; the caller goes on at once.
  EXPECT_FALSE(PortList.AllOpened());
  ASSERT_TRUE(WaitFor([] { return PortList.AllOpened(); }));
  EXPECT_EQ(PortList.OpenedCount(), 4);
  // Opened is true after waiting for all four.
  EXPECT_TRUE(PortList.FinishConnectAll());
  PortList.StartAll();
  for (int i = 0; i < PortList.Count(); ++i)
    EXPECT_TRUE(PortList.At(i)->Send("#1F1;"));
  for (const auto& line : lines)
    EXPECT_EQ(line->ReadAtLeast(5, 2000), "#1F1;");
  PortList.BeginDisconnectAll();
  ASSERT_TRUE(WaitFor([] { return PortList.AllClosed(); }));
  PortList.FinishDisconnectAll();
  // Opened, running and closed, four ports.
  EXPECT_EQ(reports, 12);
  PortList.OnChanged = nullptr;
}

TEST_F(LinkHealthTest, HealthCountsMessagesBytesAndMalformed) {
  LoopbackPeer peer;
  TUDPPort* port = UdpPort("127.0.0.1", "0", "127.0.0.1", peer.Port());
  ASSERT_TRUE(PortList.ConnectAll());
  PortList.StartAll();
  // 13 bytes of messages plus 300 that are outside any message: 313 bytes.
  const std::string datagram = "#1F1;#2F2;#x;" + std::string(300, 'a');
  const std::string overlong = "#" + std::string(300, 'b');
  peer.SendTo(std::to_string(port->BoundPort()), datagram);
  peer.SendTo(std::to_string(port->BoundPort()), overlong);
  // "#x;" has no type letter, the second datagram is too long for a message.
  ASSERT_TRUE(WaitFor([&] { return port->Health.Malformed.load() == 2; }));
  EXPECT_EQ(port->Health.Messages.load(), 3u);
  // Bytes count everything received, valid or not: 313 + 301 = 614.
  EXPECT_EQ(port->Health.Bytes.load(), datagram.size() + overlong.size());
  // Sampling one second ahead gives the rate a time span that is not zero.
  port->SampleHealth(std::chrono::steady_clock::now() + std::chrono::seconds(1));
  const THealthFigures& f = port->HealthFigures();
  EXPECT_TRUE(f.Valid);
  EXPECT_GT(f.MessagesPerSecond, 0);
  EXPECT_EQ(f.Malformed, 2u);
  EXPECT_THAT(HealthText(*port), ::testing::HasSubstr(" Nachr./s · "));
  EXPECT_THAT(HealthText(*port), ::testing::EndsWith(" B/s · 2 fehlerhaft · 0 verworfen"));
  PortList.DisconnectAll();
  // A disconnected port shows no figures.
  EXPECT_EQ(HealthText(*port), "");
}

TEST_F(LinkHealthTest, TheSystemsDroppedDatagramsAreCounted) {
  TUdpSocket receiver;
  ASSERT_TRUE(receiver.Bind("127.0.0.1", "0"));
  // A small receive buffer, so most of the 500 datagrams are dropped while nothing reads.
  receiver.SetReceiveBuffer(1024);
  LoopbackPeer peer;
  // ntohs turns the bound port from network order into a number.
  const std::string port = std::to_string(ntohs(receiver.LocalAddress().sin_port));
  // Far more than the small buffer holds, and nobody reads meanwhile (bounded: 500 datagrams).
  for (int i = 0; i < 500; ++i)
    peer.SendTo(port, "#1F" + std::to_string(i) + ";");
  // The system tells the count with the next datagram it queues after it dropped some.
  TDatagramBatch batch(8, 512);
  // Draining what was queued carries no drop count, since that count comes only with a datagram
  // queued after the drops.
  for (int i = 0; i < 100 && receiver.ReceiveMany(batch) > 0; ++i)
    EXPECT_FALSE(batch.HasDropCount());
  peer.SendTo(port, "#1F1;");
  ASSERT_TRUE(WaitFor([&] { return receiver.ReceiveMany(batch) > 0; }));
  // The next datagram carries how many were dropped.
  ASSERT_TRUE(batch.HasDropCount());
  EXPECT_GT(batch.DropCount(), 0u);
}

} // namespace
