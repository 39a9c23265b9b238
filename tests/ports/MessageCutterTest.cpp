// The serial, the UDP and the MQTT port cut the same byte sequences into the same messages: the
// real ports, a pseudo-terminal, loopback UDP and a broker on loopback, fed each case piece by
// piece.
#include "MqttBroker.h"
#include "PortTestSupport.h"

#include "ports/uComPort.h"
#include "ports/uMqttPort.h"
#include "ports/uUDPPort.h"

#include <optional>

namespace {

/// What one port made of a case: the terminal page's message list ("x" marks none here, as
/// no rule reads the channels) and the channels it stored.
struct Outcome {
  std::vector<std::string> Listed;
  std::vector<std::pair<int, double>> Values;
  std::vector<std::pair<int, std::string>> Texts;
};

struct CutCase {
  const char* Name;
  /// Each piece arrives on its own: one read of the serial port, one datagram of the UDP port.
  std::vector<std::string> Pieces;
  Outcome Both;
  /// Where a datagram (and an MQTT message, which is cut like one) differs from a read: a
  /// message never continues in the next datagram, and a datagram's control characters become
  /// blanks.
  std::optional<Outcome> Udp = std::nullopt;
};

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

class MessageCutterTest : public PortFixture {
protected:
  void SetUp() override {
    PortFixture::SetUp();
    Serial = TComPort::Factory();
    Serial->PortName = Pty.SlavePath;
    Udp = TUDPPort::Factory();
    Udp->LocalIp = Udp->ClientIp = "127.0.0.1";
    Udp->LocalPort = FreeUdpPort();
    Udp->ClientPort = Peer.Port();
    ASSERT_TRUE(Broker.Running()) << Broker.Problem;
    Mqtt = TMqttPort::Factory();
    Mqtt->BrokerHost = "127.0.0.1";
    Mqtt->BrokerPort = Broker.Port();
    Device = std::make_unique<TMqttPeer>(Broker.Port(), "");
  }

  /// Connects port, hands it the pieces one by one (each only after the port has read the one
  /// before) and disconnects once it has read them all; what is still being collected then is
  /// dropped with the connection.
  void Feed(TPXPort* port, const std::vector<std::string>& pieces, RecordingCollector& collector) {
    port->Connect();
    ASSERT_TRUE(port->Connected);
    port->StartReceiving();
    PortList.SelectTerminalPort(PortList.IndexOf(port) + 1);
    std::string raw;
    for (const std::string& piece : pieces) {
      if (port == Serial) {
        Pty.Write(piece);
        raw += piece;
      } else {
        if (port == Udp)
          Peer.SendTo(Udp->LocalPort, piece);
        else
          ASSERT_TRUE(Device->Publish(Mqtt->SubscribeTopic, piece));
        for (const char c : piece)
          raw += static_cast<unsigned char>(c) < 32 ? ' ' : c;
        raw += '\\';
      }
      ASSERT_TRUE(QTest::qWaitFor([&] { return collector.Raw() == raw; })) << collector.Raw();
    }
    // The thread ends after the read in progress, so everything read has been cut.
    port->Disconnect();
    PortList.SelectTerminalPort(0);
  }

  void ClearChannels() {
    std::lock_guard<std::mutex> lock(Store->DecoderLock);
    for (TKanal& kanal : Store->Kanal) {
      kanal.Value = 0;
      kanal.Text.clear();
    }
  }

  PtyPair Pty;
  LoopbackPeer Peer;
  TComPort* Serial = nullptr;
  TUDPPort* Udp = nullptr;
  TMqttBroker Broker;
  std::unique_ptr<TMqttPeer> Device;
  TMqttPort* Mqtt = nullptr;
};

TEST_F(MessageCutterTest, BothPortsCutTheSameMessages) {
  const std::string x251(251, 'x'), x252(252, 'x');
  const CutCase cases[] = {
      {"bytes outside messages are dropped",
       {"xx#1F10;yy#2F5;zz#22F6;"},
       {{Quoted("#1F10;"), Quoted("#2F5;"), Quoted("#22F6;")}, {{1, 10}, {2, 5}, {22, 6}}, {}}},
      {"a number and a text",
       {"#3F1,5;#4SEins;"},
       {{Quoted("#3F1,5;"), Quoted("#4SEins;")}, {{3, 1.5}}, {{4, "Eins"}}}},
      {"an empty message, and an empty piece", {"#;", ""}, {{Quoted("#;")}, {}, {}}},
      {"no terminator: nothing", {"#5F12"}, {{}, {{5, 0}}, {}}},
      {"a # inside a message does not restart it",
       {"#6F1#7F2;"},
       {{Quoted("#6F1#7F2;")}, {{6, 0}, {7, 0}}, {}}},
      {"exactly 255 characters are a message",
       {"#8S" + x251 + ";"},
       {{Quoted("#8S" + x251 + ";")}, {}, {{8, x251}}}},
      {"256 characters: the first 255 are over-long, the message after them is kept",
       {"#9S" + x252 + ";#10F3;"},
       {{Quoted("#9S" + x252), Quoted("#10F3;")}, {{10, 3}}, {{9, ""}}}},
      {"over-long without a terminator: the next # starts afresh",
       {"#" + std::string(300, 'A') + "#11F7;"},
       {{Quoted("#" + std::string(254, 'A')), Quoted("#11F7;")}, {{11, 7}}, {}}},
      {"a message split in two pieces",
       {"#12F1", "2;"},
       {{Quoted("#12F12;")}, {{12, 12}}, {}},
       Outcome{{}, {{12, 0}}, {}}},
      {"a # in the next piece does not restart the message",
       {"#13F2", "#14F3;"},
       {{Quoted("#13F2#14F3;")}, {{13, 0}, {14, 0}}, {}},
       Outcome{{Quoted("#14F3;")}, {{13, 0}, {14, 3}}, {}}},
      {"255 characters counted across pieces",
       {"#15F1" + std::string(200, '0'), std::string(100, '0') + ";#16F7;"},
       {{Quoted("#15F1" + std::string(250, '0')), Quoted("#16F7;")}, {{15, 0}, {16, 7}}, {}},
       Outcome{{Quoted("#16F7;")}, {{15, 0}, {16, 7}}, {}}},
      {"bytes around messages in both pieces",
       {"a#17F4;b", "c#18F5;d"},
       {{Quoted("#17F4;"), Quoted("#18F5;")}, {{17, 4}, {18, 5}}, {}}},
      {"a message ends at exactly 255 characters across pieces",
       {"#21F1" + std::string(200, '0'), std::string(49, '0') + ";"},
       {{Quoted("#21F1" + std::string(249, '0') + ";")}, {{21, 1e249}}, {}},
       Outcome{{}, {{21, 0}}, {}}},
      {"control characters",
       {"#19Sa\tb;#20F1\n2;"},
       {{Quoted("#19Sa\tb;"), Quoted("#20F1\n2;")}, {{20, 0}}, {{19, "a\tb"}}},
       Outcome{{Quoted("#19Sa b;"), Quoted("#20F1 2;")}, {{20, 0}}, {{19, "a b"}}}},
  };
  for (const CutCase& c : cases) {
    for (TPXPort* port :
         {static_cast<TPXPort*>(Serial), static_cast<TPXPort*>(Udp), static_cast<TPXPort*>(Mqtt)}) {
      SCOPED_TRACE(std::string(c.Name) + (port == Serial ? " (serial)"
                                          : port == Udp  ? " (UDP)"
                                                         : " (MQTT)"));
      const Outcome& expected = port != Serial && c.Udp ? *c.Udp : c.Both;
      ClearChannels();
      RecordingCollector collector;
      Feed(port, c.Pieces, collector);
      EXPECT_EQ(collector.Messages(), expected.Listed);
      for (const auto& [channel, value] : expected.Values)
        EXPECT_DOUBLE_EQ(ValueOf(channel), value) << channel;
      for (const auto& [channel, text] : expected.Texts)
        EXPECT_EQ(TextOf(channel), text) << channel;
    }
  }
}

} // namespace
