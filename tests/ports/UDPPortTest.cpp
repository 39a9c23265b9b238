// UDP port on loopback: the remote-address rule, raw traffic, sending, bind failures and
// receive errors. Message cutting is tested with the serial port's in MessageCutterTest.
#include "PortTestSupport.h"

#include "ports/uInterfaceSheet.h"
#include "ports/uUDPPort.h"
#include "protocol/uDebugLog.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace {

class UDPPortTest : public PortFixture {
protected:
  /// A port on 127.0.0.1 whose remote is the peer; connected and receiving.
  TUDPPort* OpenPort(const std::string& clientIp = "127.0.0.1") {
    TUDPPort* port = TUDPPort::Factory();
    port->LocalIp = "127.0.0.1";
    port->LocalPort = FreeUdpPort();
    port->ClientIp = clientIp;
    port->ClientPort = Peer.Port();
    port->Connect();
    port->StartReceiving();
    return port;
  }
  LoopbackPeer Peer;
};

TEST_F(UDPPortTest, CopiesRawTrafficWithADatagramSeparator) {
  RecordingCollector collector;
  TUDPPort* port = OpenPort();
  PortList.SelectTerminalPort(1);
  Peer.SendTo(port->LocalPort, "xy#1F1;");
  Peer.SendTo(port->LocalPort, ""); // an empty datagram still ends with a separator
  Peer.SendTo(port->LocalPort, "a\rb");
  ASSERT_TRUE(QTest::qWaitFor([&] { return collector.Raw().size() == 13; }));
  EXPECT_EQ(collector.Raw(), "xy#1F1;\\\\a b\\");
  EXPECT_EQ(collector.Messages(), std::vector<std::string>{"'#1F1;'"});
}

TEST_F(UDPPortTest, IgnoresDatagramsFromOtherAddresses) {
  RecordingCollector collector;
  // The remote is another loopback address; the peer's datagrams come from 127.0.0.1.
  TUDPPort* port = OpenPort("127.0.0.2");
  ASSERT_TRUE(port->Connected);
  PortList.SelectTerminalPort(1);
  Peer.SendTo(port->LocalPort, "#1F1;");
  // Then the device itself: once its datagram is in, the one before it has been dealt with.
  TUdpSocket device;
  ASSERT_TRUE(device.Bind("127.0.0.2", "0"));
  ASSERT_TRUE(device.SetRemote("127.0.0.1", port->LocalPort));
  ASSERT_TRUE(device.Send("#2F2;"));
  // The value may be stored before the terminal's copy of the datagram has its separator.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ValueOf(2) == 2 && collector.Raw().size() >= 6; }));
  EXPECT_EQ(ValueOf(1), 0);
  EXPECT_EQ(collector.Raw(), "#2F2;\\");
}

TEST_F(UDPPortTest, SendsOneDatagramToTheRemote) {
  TUDPPort* port = OpenPort();
  EXPECT_TRUE(port->Send("#5F1,5;"));
  EXPECT_EQ(Peer.Receive(2000), "#5F1,5;");
  port->Disconnect();
  EXPECT_FALSE(port->Send("#5F1,5;"));
}

TEST_F(UDPPortTest, BindFailureLeavesThePortClosedWithARedIndicator) {
  TInterfaceSheet sheet(nullptr);
  TUDPPort* first = OpenPort();
  ASSERT_TRUE(first->Connected);
  struct Case {
    const char* Name;
    std::string Ip, Port, ClientIp;
  } cases[] = {
      {"address the machine does not have", "192.0.2.1", FreeUdpPort(), "127.0.0.1"},
      {"port in use", "127.0.0.1", first->LocalPort, "127.0.0.1"},
      {"invalid remote address", "127.0.0.1", FreeUdpPort(), "300.1.1.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TUDPPort* port = TUDPPort::Factory();
    port->LocalIp = c.Ip;
    port->LocalPort = c.Port;
    port->ClientIp = c.ClientIp;
    port->Connect();
    EXPECT_FALSE(port->Connected);
    ASSERT_TRUE(InterfaceSheet->BoxOf(port));
    EXPECT_FALSE(InterfaceSheet->BoxOf(port)->Indicator->isHidden());
    EXPECT_EQ(InterfaceSheet->BoxOf(port)->Indicator->palette().color(QPalette::Window),
              QColor(255, 0, 0));
    PortList.Remove(port);
  }
}

/// The descriptor of the UDP socket bound to 127.0.0.1:port in this process, or -1.
int SocketBoundTo(int port) {
  for (int fd = 0; fd < 1024; ++fd) {
    sockaddr_in addr{};
    socklen_t size = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0 &&
        addr.sin_family == AF_INET && ntohs(addr.sin_port) == port)
      return fd;
  }
  return -1;
}

/// Stands in for the pause after a receive error: counts the pauses and lets the thread go on
/// only as far as the test allows.
class TPauseGate {
public:
  std::function<void(int)> Pause() {
    return [this](int ms) {
      std::unique_lock<std::mutex> lock(FLock);
      FLengths.push_back(ms);
      FChanged.notify_all();
      FChanged.wait(lock, [&] { return FOpen || FLengths.size() <= FAllowed; });
    };
  }
  /// Lets n more pauses end.
  void Allow(size_t n) {
    std::lock_guard<std::mutex> lock(FLock);
    FAllowed += n;
    FChanged.notify_all();
  }
  /// Lets every pause end from now on.
  void Open() {
    std::lock_guard<std::mutex> lock(FLock);
    FOpen = true;
    FChanged.notify_all();
  }
  /// Waits until the nth pause has begun; its length, or -1 when it did not begin in time.
  int WaitForPause(size_t n) {
    std::unique_lock<std::mutex> lock(FLock);
    if (!FChanged.wait_for(lock, std::chrono::seconds(5), [&] { return FLengths.size() >= n; }))
      return -1;
    return FLengths[n - 1];
  }
  size_t Pauses() {
    std::lock_guard<std::mutex> lock(FLock);
    return FLengths.size();
  }

private:
  std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<int> FLengths;
  size_t FAllowed = 0;
  bool FOpen = false;
};

TEST_F(UDPPortTest, ALastingReceiveErrorIsTracedOnceAndPaused) {
  // On loopback an unconnected UDP socket (the port's, as it must accept any source port of
  // the device) reports no ICMP error at all, so the test makes the error last: a pipe whose
  // writing end is closed takes the socket's place under the running thread, so it is always
  // ready and every receive fails with ENOTSOCK.
  std::mutex lock;
  std::vector<std::string> trace;
  SetDebugTraceSink([&](std::string_view text) {
    std::lock_guard<std::mutex> guard(lock);
    trace.emplace_back(text);
  });
  const TScopeExit noSink([] { SetDebugTraceSink(nullptr); });
  const auto traced = [&](const std::string& start) {
    std::lock_guard<std::mutex> guard(lock);
    int n = 0;
    for (const std::string& t : trace)
      n += t.rfind(start, 0) == 0 ? 1 : 0;
    return n;
  };
  TPauseGate gate;
  TUDPPort* port = TUDPPort::Factory();
  port->LocalIp = port->ClientIp = "127.0.0.1";
  port->LocalPort = FreeUdpPort();
  port->ClientPort = Peer.Port();
  port->ErrorPause = gate.Pause();
  // The thread ends before the gate goes, also after a failed assertion.
  const TScopeExit closeFirst([&] {
    gate.Open();
    port->Disconnect();
  });
  port->Connect();
  port->StartReceiving();
  ASSERT_TRUE(port->Connected);
  const int fd = SocketBoundTo(port->BoundPort());
  ASSERT_GE(fd, 0);
  const int socketFd = dup(fd);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  ASSERT_EQ(dup2(pipeFds[0], fd), fd);
  close(pipeFds[1]);
  // The thread sleeps until something arrives: a datagram (to the socket, still open as
  // socketFd) wakes it, and it finds the pipe in the socket's place.
  Peer.SendTo(port->LocalPort, "#1F1;");

  // Every failed receive is followed by a pause of 10 ms before the next one: the thread
  // stands in the first pause after one failure, and after three more pauses in the fifth
  // after five failures.
  EXPECT_EQ(gate.WaitForPause(1), TPortThread::ErrorPauseMs);
  EXPECT_EQ(port->FailedReceives(), 1);
  gate.Allow(4);
  for (size_t n = 2; n <= 5; ++n)
    EXPECT_EQ(gate.WaitForPause(n), TPortThread::ErrorPauseMs) << n;
  EXPECT_EQ(port->FailedReceives(), 5);
  EXPECT_EQ(traced("UDP:Fehler beim Empfangen; "), 1) << "a lasting error is traced once";
  EXPECT_TRUE(port->Connected) << "a UDP port never reports itself lost";
  EXPECT_FALSE(port->IsLost());

  // The socket comes back while the thread pauses: messages arrive again and the end of the
  // run is traced with the number of failures.
  ASSERT_EQ(dup2(socketFd, fd), fd);
  Peer.SendTo(port->LocalPort, "#1F5;");
  gate.Allow(1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ValueOf(1) == 5; }));
  EXPECT_EQ(traced("UDP:Empfang wieder möglich nach 5 Fehlern"), 1);
  EXPECT_EQ(gate.Pauses(), 5u);
  for (int f : {socketFd, pipeFds[0]})
    close(f);
}

// With no descriptor left for the port thread's wake-up, that thread could never be told to
// end: the connect fails with the reason, and nothing waits.
TEST_F(UDPPortTest, NoDescriptorForTheWakeUpFailsTheConnectWithItsReason) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers need descriptors of their own to check every object";
#endif
  TUDPPort* port = TUDPPort::Factory();
  port->LocalIp = "127.0.0.1";
  port->LocalPort = FreeUdpPort();
  port->ClientIp = "127.0.0.1";
  port->ClientPort = Peer.Port();
  {
    // Every descriptor below a lowered limit taken, as when a process reaches its limit.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> taken;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
      taken.push_back(fd);
    port->Connect();
    for (int fd : taken)
      close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
  }
  EXPECT_FALSE(port->Connected);
  EXPECT_EQ(port->LastError, EMFILE);
  port->Disconnect();
  port->Connect(); // descriptors free again
  EXPECT_TRUE(port->Connected);
  port->Disconnect();
}

TEST_F(UDPPortTest, FreshPortDefaults) {
  TUDPPort* port = TUDPPort::Factory();
  EXPECT_EQ(port->Description(), "UDP 192.168.10.2 /15005");
  EXPECT_EQ(port->LocalPort, "15005");
  EXPECT_NE(port->LocalIp, port->ClientIp);
}

} // namespace
