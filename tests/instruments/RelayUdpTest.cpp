// The relay forwarding over a real UDP link on loopback: a device sends to the program's port,
// the relay's message comes back to the device from the receive thread.
#include "InstrumentFixture.h"
#include "TestSupport.h"

#include "instruments/uPXInOut.h"
#include "ports/uUDPPort.h"
#include "ports/uUdpSocket.h"
#include "protocol/uCompile.h"

#include <netinet/in.h>

namespace {

// Reads the port the socket is bound to, converts it from network byte order and returns it as the
// decimal string that the port's text fields take.
std::string PortOf(const TUdpSocket& s) {
  return std::to_string(ntohs(s.LocalAddress().sin_port));
}

// Binding to port 0 lets the system pick an unused port. Its number is returned so the program's
// port can bind it later.
std::string FreePort() {
  TUdpSocket s;
  EXPECT_TRUE(s.Bind("127.0.0.1", "0"));
  return PortOf(s);
}

} // namespace

TEST_F(InstrumentTest, RelayForwardsOverLoopbackUdp) {
  TUdpSocket device;
  ASSERT_TRUE(device.Bind("127.0.0.1", "0"));
  TUDPPort* port = TUDPPort::Factory();
  port->LocalIp = "127.0.0.1";
  port->LocalPort = FreePort();
  port->ClientIp = "127.0.0.1";
  port->ClientPort = PortOf(device);
  // The device's remote is the program's local port, so each device.Send reaches the relay, and
  // the relay answers to ClientPort, which is the device's own port.
  ASSERT_TRUE(device.SetRemote("127.0.0.1", port->LocalPort));

  auto* numbers = Add<TPXInOut>();
  numbers->SetSource("#5*2");
  numbers->SetOutSource("#7");
  auto* texts = Add<TPXInOut>();
  texts->SetSource("#6");
  texts->SetOutSource("#8");
  CompileAll();
  const TSwapGuard sender(Terminal->Ports, &PortList);
  ASSERT_TRUE(PortList.ConnectAll());
  Terminal->Connected = true;
  PortList.StartAll();

  // Waits for one datagram, with 3000 as the timeout argument. A timeout or error gives an empty
  // string, so a missing reply fails the comparison instead of building a string from a negative
  // length.
  auto receive = [&device] {
    char buf[300];
    sockaddr_in from{};
    const long n = device.Receive(buf, sizeof buf, 3000, from);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  };
  struct TCase {
    const char* Sent;
    const char* Back;
  };
  const TCase cases[] = {
      {"#5F3;", "#7F6;"},
      {"#5F1.25;", "#7F2,5;"},
      {"#6SHallo Welt;", "#8SHallo Welt;"},
      {"#6F4;", "#8F4;"},
  };
  // Each case waits for its reply before the next one is sent, so every reply pairs with its own
  // message. The expected replies go through Loc before being compared.
  for (const auto& c : cases) {
    ASSERT_TRUE(device.Send(std::string(c.Sent)));
    EXPECT_EQ(receive(), Loc(c.Back)) << c.Sent;
  }
  Terminal->Connected = false;
  PortList.DisconnectAll();
}
