// The capture file's lines: every byte value written and read back unchanged, readable text
// kept as it is, and the reader's answer to broken lines.
#include "core/uCaptureFormat.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

std::string Escaped(std::string_view bytes) {
  std::string out;
  Capture::AppendEscaped(out, bytes);
  return out;
}

void WriteText(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

} // namespace

// What stands as it is and what is escaped.
TEST(CaptureFormat, EscapesWhatIsNotPrintable) {
  struct TCase {
    std::string Bytes, Written;
  };
  const TCase cases[] = {
      {"#1F12,3;", "#1F12,3;"},
      {"a b", "a b"},
      {"ab ", "ab\\x20"}, // a blank at the end of the line
      {" ", "\\x20"},
      {"a\\b", "a\\\\b"},
      {"\r\n", "\\x0D\\x0A"},
      {std::string("\0\x7F", 2), "\\x00\\x7F"},
      {"Anlage läuft", "Anlage läuft"},             // UTF-8 text stays readable
      {"\xC2\x85", "\\xC2\\x85"},                   // U+0085, a control character
      {"\xC3", "\\xC3"},                            // cut off
      {"\xC0\x80", "\\xC0\\x80"},                   // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},          // surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // beyond U+10FFFF
      {"\xE2\x80\xA8", "\\xE2\\x80\\xA8"},          // line separator
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},     // U+1F600
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Escaped(c.Bytes), c.Written);
    std::string back;
    ASSERT_TRUE(Capture::Unescape(c.Written, back)) << c.Written;
    EXPECT_EQ(back, c.Bytes) << c.Written;
  }
  for (const char* broken : {"\\", "a\\x4", "\\x4G", "\\y41", "\\x"}) {
    std::string back;
    EXPECT_FALSE(Capture::Unescape(broken, back)) << broken;
  }
}

// Every byte value, alone and in random runs, goes through a line of a file and comes back;
// no written line holds a control character.
TEST(CaptureFormat, EveryByteValueRoundTripsThroughAFile) {
  std::vector<std::string> pieces;
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
    pieces.emplace_back(1, static_cast<char>(b));
  }
  pieces.push_back(all);
  pieces.emplace_back(); // a datagram without bytes
  std::mt19937 random(27);
  for (int k = 0; k < 200; ++k) {
    std::string piece(random() % 64, '\0');
    for (char& c : piece)
      c = static_cast<char>(random() % 256);
    pieces.push_back(piece);
  }
  std::string text = Capture::HeaderLines(0) + Capture::PortLine(1, "UDP 127.0.0.1 /15006");
  for (size_t i = 0; i < pieces.size(); ++i)
    Capture::AppendLine(text, static_cast<int64_t>(i * 1000), 1 + static_cast<int>(i % 2),
                        i % 3 ? Capture::KindDatagram : Capture::KindRead, pieces[i]);
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    ASSERT_TRUE(c >= 0x20 || c == '\n') << "control character at " << i;
  }
  TTempDir dir;
  WriteText(dir.File("m.txt"), text);
  Capture::TReader reader;
  ASSERT_TRUE(reader.Open(dir.File("m.txt"))) << reader.Error;
  Capture::TRecord r;
  for (size_t i = 0; i < pieces.size(); ++i) {
    ASSERT_TRUE(reader.Next(r)) << i << ": " << reader.Error;
    EXPECT_EQ(r.TimeUs, static_cast<int64_t>(i * 1000));
    EXPECT_EQ(r.Port, 1 + static_cast<int>(i % 2));
    EXPECT_EQ(r.Kind, i % 3 ? Capture::KindDatagram : Capture::KindRead);
    EXPECT_EQ(r.Bytes, pieces[i]) << "piece " << i;
  }
  EXPECT_FALSE(reader.Next(r));
  EXPECT_EQ(reader.Error, "");
  ASSERT_EQ(reader.Ports.size(), 1u);
  EXPECT_EQ(reader.Ports[0], "UDP 127.0.0.1 /15006");
}

// A file is refused at the line that breaks the format, and says why.
TEST(CaptureFormat, ReaderNamesTheBrokenLine) {
  struct TCase {
    std::string Text, Error;
  };
  const std::string head = std::string(Capture::FirstLine) + "\n# Notiz\n";
  const TCase cases[] = {
      {"Pexaro\n",
       "line 1: not a Pexaro capture (the first line is not \"# Pexaro-Mitschnitt 1\")"},
      {"", "line 1: not a Pexaro capture (the first line is not \"# Pexaro-Mitschnitt 1\")"},
      {head + "12 1 D #1F1;\nx 1 D\n", "line 4: expected the time in microseconds"},
      {head + "12 0 D #1F1;\n", "line 3: expected a port number from 1 to 999"},
      {head + "12 1000 D #1F1;\n", "line 3: expected a port number from 1 to 999"},
      {head + "12 1 X #1F1;\n", "line 3: expected the kind D or S"},
      {head + "12 1 D\t#1F1;\n", "line 3: expected a blank after the kind"},
      {head + "12 1 D #1F1\\;\n", "line 3: broken escape (\\\\ or \\xHH)"},
      {head + "12 1 D a\n11 1 D b\n", "line 4: the time goes back"},
  };
  TTempDir dir;
  for (const TCase& c : cases) {
    WriteText(dir.File("m.txt"), c.Text);
    Capture::TReader reader;
    Capture::TRecord r;
    if (reader.Open(dir.File("m.txt")))
      while (reader.Next(r)) {
      }
    EXPECT_EQ(reader.Error, c.Error) << c.Text;
  }
  // Lines edited on another system (CR LF) and empty lines are read as written.
  WriteText(dir.File("crlf.txt"), head + "\r\n5 2 S #1F1;\r\n");
  Capture::TReader reader;
  Capture::TRecord r;
  ASSERT_TRUE(reader.Open(dir.File("crlf.txt")));
  ASSERT_TRUE(reader.Next(r)) << reader.Error;
  EXPECT_EQ(r.Bytes, "#1F1;");
  EXPECT_EQ(r.Port, 2);
  EXPECT_EQ(r.Kind, Capture::KindRead);
  // Not a file: refused with the reason.
  Capture::TReader folder;
  EXPECT_FALSE(folder.Open(dir.Path()));
  EXPECT_EQ(folder.Error, "keine gewöhnliche Datei");
}
