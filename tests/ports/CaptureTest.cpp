// The capture's writer: every piece from every receive thread in the file, in order, with its
// port; an existing file kept unless replacing it was asked for; a writer that cannot keep up
// loses a stretch, counts it and notes it in the file, and never holds a receive thread up.
#include "PortTestSupport.h"

#include "core/uCaptureFormat.h"
#include "core/uSystemError.h"
#include "ports/uCapture.h"
#include "ports/uUDPPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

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
  EXPECT_EQ(error, SystemErrorText(EEXIST));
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
  constexpr int Count = 400; // 25 MiB, more than one hand-over buffer
  for (int i = 0; i < Count; ++i)
    capture.Arrived(*A, piece, Capture::KindRead);

  std::string text;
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
