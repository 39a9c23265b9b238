// The port list as one link: all-or-nothing connect, the channel filter on sending, the
// terminal port choice, the connection test, and list changes during a send.
#include "PortTestSupport.h"

#include "ports/uComPort.h"
#include "ports/uInterfaceSheet.h"
#include "ports/uUDPPort.h"

#include <thread>

namespace {

class PortListTest : public PortFixture {
protected:
  TUDPPort* LoopbackPort(LoopbackPeer& peer) {
    TUDPPort* port = TUDPPort::Factory();
    port->LocalIp = "127.0.0.1";
    port->LocalPort = FreeUdpPort();
    port->ClientIp = "127.0.0.1";
    port->ClientPort = peer.Port();
    return port;
  }
  /// Datagrams that reach peer before the marker message.
  static std::vector<std::string> ReceivedBefore(LoopbackPeer& peer, const std::string& marker) {
    std::vector<std::string> got;
    for (int i = 0; i < 10; ++i) {
      const std::string datagram = peer.Receive(2000);
      if (datagram.empty() || datagram == marker) break;
      got.push_back(datagram);
    }
    return got;
  }
  static QColor IndicatorColor(TPXPort* port) {
    return InterfaceSheet->BoxOf(port)->Indicator->palette().color(QPalette::Window);
  }
};

TEST(ChannelFilterTest, AdmitsChannels) {
  struct Case {
    bool Active;
    int Low, High, Channel;
    bool Admitted;
  } cases[] = {
      {false, 100, 200, 500, true}, {true, 100, 200, 0, true},    {true, 100, 200, 49, true},
      {true, 100, 200, 50, false},  {true, 100, 200, 100, true},  {true, 100, 200, 200, true},
      {true, 100, 200, 201, false}, {true, 100, 200, 999, false},
  };
  for (const Case& c : cases) {
    TChannelFilter filter;
    filter.FilterActive = c.Active;
    filter.FilterLow = c.Low;
    filter.FilterHigh = c.High;
    EXPECT_EQ(ChannelFilter(filter, c.Channel), c.Admitted) << c.Channel;
  }
}

TEST_F(PortListTest, EmptyListConnectsAndSendsNothing) {
  EXPECT_TRUE(PortList.ConnectAll());
  EXPECT_FALSE(PortList.SendAll(1, "#1F1;"));
  EXPECT_FALSE(PortList.AnyLost());
}

TEST_F(PortListTest, OneUnreachablePortKeepsTheLinkClosed) {
  TInterfaceSheet sheet(nullptr);
  LoopbackPeer peer;
  TUDPPort* unreachable = TUDPPort::Factory();
  unreachable->LocalIp = "192.0.2.1"; // not an address of this machine: bind fails
  unreachable->LocalPort = FreeUdpPort();
  TUDPPort* good = LoopbackPort(peer);
  EXPECT_FALSE(PortList.ConnectAll());
  EXPECT_FALSE(unreachable->Connected);
  EXPECT_FALSE(good->Connected);
  EXPECT_EQ(IndicatorColor(unreachable), QColor(255, 0, 0));
  EXPECT_EQ(IndicatorColor(good), QColor(0, 128, 0));
  // The good port was closed again: its address can be bound anew.
  TUdpSocket probe;
  EXPECT_TRUE(probe.Bind("127.0.0.1", good->LocalPort));
}

TEST_F(PortListTest, SendAllFollowsTheChannelFilter) {
  LoopbackPeer peerA, peerB;
  TUDPPort* a = LoopbackPort(peerA);
  TUDPPort* b = LoopbackPort(peerB);
  a->SetFilter(true, 50, 99);
  ASSERT_TRUE(PortList.ConnectAll());
  PortList.StartAll();
  struct Case {
    int Channel;
    bool BFiltered, ToA, ToB, Sent;
  } cases[] = {
      {10, false, true, true, true},    {70, false, true, true, true},
      {150, false, false, true, true},  {70, true, true, false, true},
      {250, true, false, false, false},
  };
  const std::string marker = "#1F0;";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Channel);
    b->SetFilter(c.BFiltered, 100, 200);
    const std::string msg = "#" + std::to_string(c.Channel) + "F1;";
    EXPECT_EQ(PortList.SendAll(c.Channel, msg), c.Sent);
    PortList.SendAll(1, marker);
    EXPECT_EQ(ReceivedBefore(peerA, marker).size(), c.ToA ? 1u : 0u);
    EXPECT_EQ(ReceivedBefore(peerB, marker).size(), c.ToB ? 1u : 0u);
  }
}

TEST_F(PortListTest, EverySendToIdleReadersArrives) {
  // A serial and a UDP port, connected and receiving, with nothing arriving: each send is taken
  // and reaches both devices whole while their readers wait for data. How long a send takes
  // there is measured by bench_ports (BM_SendWhileReadersIdle).
  PtyPair pty;
  TComPort* serial = TComPort::Factory();
  serial->PortName = pty.SlavePath;
  LoopbackPeer peer;
  LoopbackPort(peer);
  ASSERT_TRUE(PortList.ConnectAll());
  PortList.StartAll();
  for (int i = 1; i <= 200; ++i) {
    const std::string msg = "#1F" + std::to_string(i) + ";";
    ASSERT_TRUE(PortList.SendAll(1, msg)) << i;
    // Each message is read at both ends before the next is sent, so both readers are back
    // waiting for data when it comes.
    ASSERT_EQ(pty.ReadAtLeast(msg.size(), 5000), msg);
    ASSERT_EQ(peer.Receive(2000), msg);
  }
}

TEST_F(PortListTest, SentNeedsAPortThatWrote) {
  LoopbackPeer peer;
  LoopbackPort(peer);
  // Not connected: the port is in the list but writes nothing.
  EXPECT_FALSE(PortList.SendAll(1, "#1F1;"));
  EXPECT_FALSE(PortList.SendAll(60, "#60F1;"));
}

TEST_F(PortListTest, SelectsTheTerminalPortByPosition) {
  TPXPort* ports[] = {TUDPPort::Factory(), TUDPPort::Factory(), TUDPPort::Factory()};
  const std::pair<int, int> cases[] = {{2, 1}, {1, 0}, {3, 2}, {0, -1}};
  for (const auto& [n, selected] : cases) {
    PortList.SelectTerminalPort(n);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ports[i]->TerminalSelected, i == selected) << n;
  }
}

TEST_F(PortListTest, ConnectionTestShowsEachPortAndLeavesTheLinkDown) {
  TInterfaceSheet sheet(nullptr);
  LoopbackPeer peer;
  TUDPPort* unreachable = TUDPPort::Factory();
  unreachable->LocalIp = "192.0.2.1";
  TUDPPort* good = LoopbackPort(peer);

  Store->Connected = true; // while the link is up the test does nothing
  PortList.TestAll();
  EXPECT_TRUE(InterfaceSheet->BoxOf(unreachable)->Indicator->isHidden());
  EXPECT_TRUE(InterfaceSheet->BoxOf(good)->Indicator->isHidden());

  Store->Connected = false;
  PortList.TestAll();
  EXPECT_EQ(IndicatorColor(unreachable), QColor(255, 0, 0));
  EXPECT_EQ(IndicatorColor(good), QColor(0, 128, 0));
  EXPECT_FALSE(good->Connected);
  EXPECT_FALSE(PortList.TestRunning());
}

TEST_F(PortListTest, ListChangesDuringSendsFromAReceiveThread) {
  LoopbackPeer peer;
  TUDPPort* first = LoopbackPort(peer);
  first->Connect();
  std::atomic<bool> done{false};
  std::thread sender([&] {
    for (int i = 0; i < 2000 && !done; ++i) {
      std::lock_guard<std::mutex> lock(Store->DecoderLock); // as a relay in Decode
      PortList.SendAll(1, "#1F1;");
    }
  });
  for (int i = 0; i < 50; ++i) {
    TUDPPort* port = LoopbackPort(peer);
    port->Connect();
    port->StartReceiving();
    PortList.Remove(port);
  }
  done = true;
  sender.join();
  EXPECT_EQ(PortList.Count(), 1);
  EXPECT_EQ(PortList.At(0), first);
}

} // namespace
