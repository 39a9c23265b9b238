// The capture file: what arrived on the ports, one line per read or datagram with its arrival
// time and port, in plain text that keeps every byte value; written by the capture, read by the
// replay of the simulator and by the headless run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// The format, line by line (README "Mitschnitt"):
///   # Pexaro-Mitschnitt 1                       first line: the format and its version
///   # Beginn 2024-05-16 14:03:12                 further lines starting with "#" are notes
///   # Schnittstelle 1: UDP 127.0.0.1 /15006      the ports, numbered as in the port list
///   120034 1 D #1F12,3;#2F5;                     microseconds since the start, port, kind, bytes
///   130001 2 S xx#3F1;\x0D\x0A
/// Kind D is one datagram (its boundaries matter: a message never spans two), S one read from
/// a serial line (a message may go on in the next one). The bytes follow after one blank;
/// printable ASCII stands as it is, a backslash is written "\\", every other byte "\xHH" (two
/// upper-case hexadecimal digits), except whole UTF-8 characters from U+00A0 on, which stand as
/// they are so that German texts stay readable; a blank at the end of the line is written
/// "\x20" so that no editor can strip it. No bytes: the line ends after the kind. Times never
/// decrease from one line to the next.
namespace Capture {

constexpr const char* FirstLine = "# Pexaro-Mitschnitt 1";
constexpr char KindDatagram = 'D';
constexpr char KindRead = 'S';
/// The longest line a reader takes (a datagram of 64 KiB, every byte escaped, fits).
constexpr size_t MaxLineLength = 1 << 20;

/// One line of data.
struct TRecord {
  int64_t TimeUs = 0; ///< since the start of the capture
  int Port = 0;       ///< 1-based
  char Kind = KindDatagram;
  std::string Bytes;
};

/// Appends bytes in the escaped form of the format.
void AppendEscaped(std::string& out, std::string_view bytes);
/// Appends one data line, line break included.
void AppendLine(std::string& out, int64_t timeUs, int port, char kind, std::string_view bytes);
/// Turns the escaped form back into bytes; false (out undefined) for a broken escape.
bool Unescape(std::string_view text, std::string& out);
/// The note lines at the start of a capture begun at the wall-clock time start.
std::string HeaderLines(std::time_t start);
/// The note line naming port number (1-based) with its description.
std::string PortLine(int number, const std::string& description);
/// The note line saying that bytes in pieces reads or datagrams could not be kept.
std::string LostLine(int64_t bytes, int64_t pieces);
/// "mitschnitt-2024-05-16_14-03-12.txt" for the local time when.
std::string DefaultFileName(std::time_t when);

/// Reads a capture file line by line, checking each; nothing is read ahead of the caller.
class TReader {
public:
  TReader() = default;
  ~TReader();
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;

  /// Opens a regular file and checks its first line; false with Error set otherwise.
  bool Open(const std::string& fileName);
  /// The next data line (notes are skipped, port descriptions kept in Ports); false at the end
  /// of the file or on an error (Error is then set, with the line number).
  bool Next(TRecord& record);

  /// Why the last Open or Next failed; empty at a clean end.
  std::string Error;
  /// Line number of the line read last.
  int64_t Line = 0;
  /// Descriptions of the ports named so far, index = number - 1 (empty where none was named).
  std::vector<std::string> Ports;

private:
  bool Fail(const std::string& why);
  std::FILE* File = nullptr;
  char* Buffer = nullptr;
  size_t BufferSize = 0;
  int64_t LastTime = 0;
};

} // namespace Capture
