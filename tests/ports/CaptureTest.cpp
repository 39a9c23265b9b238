// The capture's writer: every piece from every receive thread in the file, in order, with its
// port; an existing file kept unless replacing it was asked for; a writer that cannot keep up
// loses a stretch, counts it and notes it in the file, and never holds a receive thread up.
#include "PortTestSupport.h"

#include "core/uCaptureFormat.h"
#include "ports/uCapture.h"
#include "ports/uComPort.h"
#include "ports/uUDPPort.h"
#include "protocol/uCompile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>

#include <algorithm>
#include <fstream>
#include <thread>

namespace {

class CaptureTest : public PortFixture {
protected:
  /// Two ports (never connected: the test hands their bytes over itself), numbered 1 and 2.
  void NumberPorts(TCapture& capture) {
    A = TUDPPort::Factory();
    B = TUDPPort::Factory();
    capture.SetPorts({A, B}, {"A", "B"});
  }
  std::vector<Capture::TRecord> ReadAll(const std::string& name) {
    Capture::TReader reader;
    EXPECT_TRUE(reader.Open(name)) << reader.Error;
    std::vector<Capture::TRecord> records;
    Capture::TRecord r;
    while (reader.Next(r))
      records.push_back(r);
    EXPECT_EQ(reader.Error, "");
    Ports = reader.Ports;
    return records;
  }
  TUDPPort* A = nullptr;
  TUDPPort* B = nullptr;
  std::vector<std::string> Ports;
};

/// The piece number i as its bytes: every byte value occurs, the number stands first.
std::string Piece(int i) {
  std::string bytes = std::to_string(i) + ":";
  for (int k = 0; k < i % 40; ++k)
    bytes += static_cast<char>((i * 7 + k) % 256);
  return bytes;
}

} // namespace

TEST_F(CaptureTest, KeepsEveryPieceOfEveryThreadInOrder) {
  TTempDir dir;
  TCapture capture;
  std::string error;
  ASSERT_TRUE(capture.Start(dir.File("m.txt"), false, error)) << error;
  NumberPorts(capture);
  constexpr int Count = 20000;
  std::thread other([&] {
    for (int i = 0; i < Count; ++i)
      capture.Arrived(*B, Piece(i), Capture::KindRead);
  });
  for (int i = 0; i < Count; ++i)
    capture.Arrived(*A, Piece(i), Capture::KindDatagram);
  other.join();
  const TCaptureSummary summary = capture.Stop();
  EXPECT_TRUE(summary.Complete());
  EXPECT_EQ(summary.Pieces, 2 * Count);

  const std::vector<Capture::TRecord> records = ReadAll(dir.File("m.txt"));
  ASSERT_EQ(records.size(), 2u * Count);
  EXPECT_EQ(Ports, (std::vector<std::string>{"A", "B"}));
  int next[3] = {0, 0, 0};
  int64_t time = 0;
  for (const Capture::TRecord& r : records) {
    ASSERT_TRUE(r.Port == 1 || r.Port == 2);
    EXPECT_EQ(r.Kind, r.Port == 1 ? Capture::KindDatagram : Capture::KindRead);
    EXPECT_EQ(r.Bytes, Piece(next[r.Port]++)) << "port " << r.Port;
    EXPECT_GE(r.TimeUs, time);
    time = r.TimeUs;
  }
}

TEST_F(CaptureTest, ReplacesAFileOnlyWhenAsked) {
  TTempDir dir;
  const std::string name = dir.File("m.txt");
  std::ofstream(name) << "bleibt\n";
  TCapture capture;
  std::string error;
  EXPECT_FALSE(capture.Start(name, false, error));
  EXPECT_EQ(error, "Datei existiert bereits");
  EXPECT_EQ(FileText(name), "bleibt\n");
  EXPECT_FALSE(capture.Start(dir.File("fehlt/m.txt"), true, error));
  EXPECT_EQ(error, "Datei oder Ordner nicht gefunden");
  ASSERT_TRUE(capture.Start(name, true, error)) << error;
  EXPECT_FALSE(capture.Start(name, true, error)); // one at a time
  capture.Stop();
  EXPECT_EQ(FileText(name).rfind(Capture::FirstLine, 0), 0u);
}

// The file is a pipe nobody reads yet: the writer blocks, the hand-over fills up, later pieces
// are lost. Every Arrived returns at once all the same; the loss is counted and noted in the
// file after the last piece kept.
TEST_F(CaptureTest, AWriterThatFallsBehindLosesAStretchAndSaysSo) {
  TTempDir dir;
  const std::string fifo = dir.File("m.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reading = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reading, 0);
  TCapture capture;
  std::string error;
  ASSERT_TRUE(capture.Start(fifo, true, error)) << error;
  NumberPorts(capture);
  const std::string piece(64 * 1024, 'x');
  // The first piece alone is more than the pipe holds: once its line has begun in the pipe,
  // the writer has taken it and waits for a reader. Then the others come: the filling buffer
  // takes what fits, the rest is lost.
  fcntl(reading, F_SETPIPE_SZ, 4096);
  std::string text;
  capture.Arrived(*A, piece, Capture::KindRead);
  ASSERT_TRUE(WaitFor([&] {
    char buffer[4096];
    const ssize_t n = read(reading, buffer, sizeof buffer);
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
    return text.find(" 1 S ") != std::string::npos;
  })) << "the writer never took the first piece";
  constexpr int Count = 600; // 37.5 MiB, more than a hand-over buffer holds
  static_assert(Count * 64 * 1024 > 2 * TCapture::HandOverBytes);
  for (int i = 1; i < Count; ++i)
    capture.Arrived(*A, piece, Capture::KindRead);

  std::thread drain([&] {
    fcntl(reading, F_SETFL, 0); // blocking from here: read until the writer closes
    char buffer[65536];
    for (ssize_t n; (n = read(reading, buffer, sizeof buffer)) != 0;)
      if (n > 0) text.append(buffer, static_cast<size_t>(n));
  });
  const TCaptureSummary summary = capture.Stop();
  drain.join();
  close(reading);

  EXPECT_GT(summary.LostPieces, 0);
  EXPECT_EQ(summary.Pieces + summary.LostPieces, Count);
  EXPECT_EQ(summary.LostBytes, summary.LostPieces * 64 * 1024);
  EXPECT_FALSE(summary.Complete());
  const std::string note = Capture::LostLine(summary.LostBytes, summary.LostPieces);
  const size_t at = text.find(note);
  ASSERT_NE(at, std::string::npos);
  const std::string kept = dir.File("kept.txt");
  std::ofstream(kept, std::ios::binary) << text;
  const std::vector<Capture::TRecord> records = ReadAll(kept);
  EXPECT_EQ(static_cast<int64_t>(records.size()), summary.Pieces);
  // The note stands after the pieces kept before the loss.
  EXPECT_EQ(text.find(" 1 S ", at), std::string::npos);
}

namespace {

/// Counts the numbers that reach channel 5 (under DecoderLock, like every element).
class TCountingElement : public TElementBase {
public:
  void SetValue(double value) override {
    TElementBase::SetValue(value);
    ++Stored;
  }
  long long Stored = 0;
};

/// A capture into dir/m.txt installed as the ports' sink for the fixture's lifetime.
class PortCaptureTest : public CaptureTest {
protected:
  void SetUp() override {
    CaptureTest::SetUp();
    PortList.CaptureSink = &Capture;
    std::string error;
    ASSERT_TRUE(Capture.Start(Dir.File("m.txt"), false, error)) << error;
    Counter.RuleText = "#5";
    CompileElement(Counter);
    Store->AddReader(5, &Counter);
  }
  void TearDown() override {
    PortList.DisconnectAll();
    PortList.CaptureSink = nullptr;
    Capture.Stop();
    CaptureTest::TearDown();
  }
  /// Numbers every port of the list for the capture.
  void NumberListedPorts() {
    std::vector<const TPXPort*> ports;
    for (int i = 0; i < PortList.Count(); ++i)
      ports.push_back(PortList.At(i));
    Capture.SetPorts(ports, std::vector<std::string>(ports.size(), "port"));
  }
  long long Stored() {
    std::lock_guard<std::mutex> lock(Store->DecoderLock);
    return Counter.Stored;
  }
  /// Waits until the count stood still for 300 ms (at most 60 s).
  void WaitUntilQuiet() {
    long long last = -1;
    for (int still = 0, rounds = 0; still < 30 && rounds < 6000; ++rounds) {
      const long long now = Stored();
      still = now == last ? still + 1 : 0;
      last = now;
      QTest::qWait(10);
    }
  }
  TTempDir Dir;
  TCapture Capture;
  TCountingElement Counter;
};

/// A UDP port on 127.0.0.1 whose device is the peer (any source port of 127.0.0.1).
TUDPPort* ReceivingUdpPort(const std::string& peerPort) {
  TUDPPort* port = TUDPPort::Factory();
  port->LocalIp = "127.0.0.1";
  port->LocalPort = FreeUdpPort();
  port->ClientIp = "127.0.0.1";
  port->ClientPort = peerPort;
  return port;
}

/// The bytes of pexaro-sim's counter on channel 5: "#5F0;#5F1;..." for count messages.
std::string CounterBytes(long long count) {
  std::string bytes;
  for (long long i = 0; i < count; ++i)
    bytes += "#5F" + std::to_string(i) + ";";
  return bytes;
}

} // namespace

// Every byte value through real ports: a datagram as it came (control characters, which the
// port blanks before it cuts, included), and serial reads in order.
TEST_F(PortCaptureTest, EveryByteValueOfRealPortsIsKept) {
  LoopbackPeer peer;
  TUDPPort* udp = ReceivingUdpPort(peer.Port());
  PtyPair pty;
  TComPort* serial = TComPort::Factory();
  serial->PortName = pty.SlavePath;
  ASSERT_TRUE(PortList.ConnectAll());
  NumberListedPorts();
  PortList.StartAll();
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  const std::string datagram = "#5F1;" + all;
  peer.SendTo(udp->LocalPort, datagram);
  pty.Write(all + "#5F2;");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Stored() == 2; }));
  PortList.DisconnectAll();
  EXPECT_TRUE(Capture.Stop().Complete());

  const std::vector<Capture::TRecord> records = ReadAll(Dir.File("m.txt"));
  std::string serialBytes;
  int datagrams = 0;
  for (const Capture::TRecord& r : records) {
    if (r.Port == 1) {
      EXPECT_EQ(r.Kind, Capture::KindDatagram);
      EXPECT_EQ(r.Bytes, datagram);
      ++datagrams;
    } else {
      EXPECT_EQ(r.Port, 2);
      EXPECT_EQ(r.Kind, Capture::KindRead);
      serialBytes += r.Bytes;
    }
  }
  EXPECT_EQ(datagrams, 1);
  EXPECT_EQ(serialBytes, all + "#5F2;");
}

// The flood of the link benchmark (150 000 messages a second, 10 to a datagram) into a UDP
// port, and a pseudo-terminal as fast as the simulator writes: the capture keeps every
// datagram the port took and every byte it read.
TEST_F(PortCaptureTest, FloodOfTheLinkBenchmarkLosesNothing) {
  LoopbackPeer unused; // the simulator's replies are not needed
  TUDPPort* udp = ReceivingUdpPort(unused.Port());
  ASSERT_TRUE(PortList.ConnectAll());
  NumberListedPorts();
  PortList.StartAll();
  constexpr long long Count = 300000;
  QProcess flood;
  flood.start(QStringLiteral(PEXARO_SIM),
              {"udp", "--listen", "127.0.0.1:0", "--peer",
               QString::fromStdString("127.0.0.1:" + udp->LocalPort), "--channels", "5", "--wave",
               "counter", "--count", QString::number(Count), "--rate", "150000", "--batch", "10",
               "--quiet"});
  ASSERT_TRUE(flood.waitForFinished(60000));
  WaitUntilQuiet();
  const long long decoded = Stored();
  PortList.DisconnectAll();
  const TCaptureSummary summary = Capture.Stop();
  EXPECT_TRUE(summary.Complete()) << summary.LostPieces << " lost, " << summary.Error;
  long long messages = 0;
  for (const Capture::TRecord& r : ReadAll(Dir.File("m.txt")))
    messages += static_cast<long long>(std::count(r.Bytes.begin(), r.Bytes.end(), '#'));
  EXPECT_EQ(messages, decoded); // what the socket may have dropped never reached the port
  EXPECT_GT(decoded, Count / 2);
  RecordProperty("udp_decoded", std::to_string(decoded));
}

TEST_F(PortCaptureTest, SerialFloodLosesNothing) {
  PtyPair pty;
  TComPort* serial = TComPort::Factory();
  serial->PortName = pty.SlavePath;
  ASSERT_TRUE(PortList.ConnectAll());
  NumberListedPorts();
  PortList.StartAll();
  // As fast as the port reads: the terminal holds the writer up, so nothing is dropped on the
  // way in, and the capture must hold exactly what was written.
  const std::string written = CounterBytes(200000);
  pty.Write(written);
  WaitUntilQuiet();
  EXPECT_EQ(Stored(), 200000);
  PortList.DisconnectAll();
  EXPECT_TRUE(Capture.Stop().Complete());
  std::string bytes;
  for (const Capture::TRecord& r : ReadAll(Dir.File("m.txt")))
    bytes += r.Bytes;
  EXPECT_TRUE(bytes == written) << bytes.size() << " of " << written.size() << " bytes";
}

// pexaro-sim replay over a pseudo-terminal: it waits until the port has opened the terminal,
// and what it sends, every byte value included, arrives whole before it closes.
TEST_F(PortCaptureTest, ReplayOverAPseudoTerminalArrivesWhole) {
  std::string sent, text = std::string(Capture::FirstLine) + "\n";
  for (int i = 0; i < 64; ++i) {
    std::string piece = "#5F" + std::to_string(i) + ";";
    for (int b = 4 * i; b < 4 * i + 4; ++b)
      piece += static_cast<char>(b);
    Capture::AppendLine(text, i * 1000, 1, Capture::KindRead, piece);
    sent += piece;
  }
  std::ofstream(Dir.File("alt.txt"), std::ios::binary) << text;
  QProcess sim;
  sim.start(QStringLiteral(PEXARO_SIM),
            {"replay", QString::fromStdString(Dir.File("alt.txt")), "pty", "--fast", "--quiet"});
  std::string said, path;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    said += sim.readAllStandardError().toStdString();
    path = SimPtyPath(said);
    return !path.empty();
  })) << said;
  QTest::qWait(200); // nothing is sent before the terminal is opened
  TComPort* serial = TComPort::Factory();
  serial->PortName = path;
  ASSERT_TRUE(PortList.ConnectAll());
  NumberListedPorts();
  PortList.StartAll();
  ASSERT_TRUE(sim.waitForFinished(10000));
  EXPECT_EQ(sim.exitCode(), 0);
  PortList.DisconnectAll();
  EXPECT_TRUE(Capture.Stop().Complete());
  std::string received;
  for (const Capture::TRecord& r : ReadAll(Dir.File("m.txt")))
    received += r.Bytes;
  EXPECT_EQ(received, sent);
  // The "#" (35) among the bytes after message 8 opens a message that takes message 9 in.
  EXPECT_EQ(Stored(), 63);
}
