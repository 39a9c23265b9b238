// Writing and reading the lines of a capture file.
#include "core/uCaptureFormat.h"

#include "core/uFileIO.h"
#include "core/uSystemError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace Capture {

namespace {

// Upper-case digits only, as the format prescribes for \xHH.
constexpr char Hex[] = "0123456789ABCDEF";

void AppendHexEscape(std::string& out, unsigned char b) {
  // The high four bits pick the first digit, the low four the second: byte 0x0D gives \x0D.
  const char esc[4] = {'\\', 'x', Hex[b >> 4], Hex[b & 15]};
  out.append(esc, 4);
}

/// Length of the UTF-8 character at p that may stand unescaped (U+00A0 and above, well formed,
/// no line or paragraph separator), 0 when it must be escaped byte by byte.
size_t PrintableUtf8(const unsigned char* p, size_t left) {
  const unsigned char b = p[0];
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
  // Lead bytes C0, C1 and F5 to FF, and the continuation bytes 80 to BF, all reach the final else.
  // Example: "ä" is C3 A4, A4 lies in 80..BF, so 2 is returned; C2 85 is refused because lo is A0.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    if (b == 0xC2) lo = 0xA0; // U+0080 .. U+009F are control characters
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) lo = 0xA0; // overlong
    if (b == 0xED) hi = 0x9F; // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) lo = 0x90; // overlong
    if (b == 0xF4) hi = 0x8F; // beyond U+10FFFF
  } else {
    return 0;
  }
  // A character cut off by the end of the bytes fails left < n and is then escaped byte by byte.
  if (left < n || p[1] < lo || p[1] > hi) return 0;
  for (size_t i = 2; i < n; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  // U+2028 and U+2029 break lines in some editors.
  if (n == 3 && b == 0xE2 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9)) return 0;
  return n;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/// Reads the decimal number at the start of text up to a blank or the end; false when there
/// are no digits or it is too large.
bool TakeNumber(std::string_view& text, int64_t maximum, int64_t& value) {
  size_t i = 0;
  value = 0;
  // Digits end at the first non-digit and the caller checks what follows. Example: "12 1 D" with
  // maximum 999 gives 12 and leaves " 1 D".
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    if (value > maximum) return false;
    ++i;
  }
  if (i == 0) return false;
  text.remove_prefix(i);
  return true;
}

std::string LocalTime(std::time_t when, const char* format) {
  std::tm parts{};
  localtime_r(&when, &parts);
  char text[64];
  // strftime returns 0 when the text does not fit the 64 bytes, giving an empty string; the
  // formats used here need 19 characters.
  const size_t n = std::strftime(text, sizeof text, format, &parts);
  return std::string(text, n);
}

} // namespace

void AppendEscaped(std::string& out, std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  size_t i = 0;
  while (i < size) {
    const unsigned char b = p[i];
    if (b > 0x20 && b < 0x7F && b != '\\') {
      // Runs of plain characters are copied in one step.
      size_t j = i + 1;
      while (j < size && p[j] > 0x20 && p[j] < 0x7F && p[j] != '\\')
        ++j;
      out.append(bytes.data() + i, j - i);
      i = j;
      continue;
    }
    if (b == ' ') {
      // A blank stays a blank except as the last byte: "a b " is written a b\x20.
      if (i + 1 < size)
        out += ' ';
      else
        AppendHexEscape(out, b);
      ++i;
      continue;
    }
    if (b == '\\') {
      out += "\\\\";
      ++i;
      continue;
    }
    // Bytes from 0x80 stand as they are only as part of a whole printable UTF-8 character; control
    // bytes, 0x7F and stray bytes fall through to \xHH.
    if (const size_t n = b >= 0x80 ? PrintableUtf8(p + i, size - i) : 0) {
      out.append(bytes.data() + i, n);
      i += n;
      continue;
    }
    AppendHexEscape(out, b);
    ++i;
  }
}

void AppendLine(std::string& out, int64_t timeUs, int port, char kind, std::string_view bytes) {
  char head[48];
  // For example time 120034, port 1, kind D and bytes #1F12 give "120034 1 D #1F12"; 48 bytes hold
  // the longest 64-bit time and an int port.
  const int n =
      std::snprintf(head, sizeof head, "%lld %d %c", static_cast<long long>(timeUs), port, kind);
  out.append(head, static_cast<size_t>(n));
  if (!bytes.empty()) {
    out += ' ';
    AppendEscaped(out, bytes);
  }
  out += '\n';
}

bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    const size_t slash = text.find('\\', i);
    if (slash == std::string_view::npos) {
      out.append(text.data() + i, text.size() - i);
      break;
    }
    out.append(text.data() + i, slash - i);
    if (slash + 1 >= text.size()) return false;
    if (text[slash + 1] == '\\') {
      out += '\\';
      i = slash + 2;
      continue;
    }
    // slash + 4 > size means fewer than two characters follow the x; "\x0D\x0A" yields the bytes
    // 13 and 10.
    if (text[slash + 1] != 'x' || slash + 4 > text.size()) return false;
    const int high = HexValue(text[slash + 2]), low = HexValue(text[slash + 3]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i = slash + 4;
  }
  return true;
}

std::string HeaderLines(std::time_t start) {
  return std::string(FirstLine) + "\n# Beginn " + LocalTime(start, "%Y-%m-%d %H:%M:%S") + "\n";
}

std::string PortLine(int number, const std::string& description) {
  std::string line = "# Schnittstelle " + std::to_string(number) + ": ";
  // A description is the user's text; a line break in it must not end the note.
  for (const char c : description)
    line += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  return line + "\n";
}

std::string LostLine(int64_t bytes, int64_t pieces) {
  return "# Verloren: " + std::to_string(bytes) + " Bytes aus " + std::to_string(pieces) +
         " Lesevorgängen oder Datagrammen\n";
}

std::string DefaultFileName(std::time_t when) {
  return "mitschnitt-" + LocalTime(when, "%Y-%m-%d_%H-%M-%S") + ".txt";
}

// ---- TReader ----

TReader::~TReader() {
  if (File) std::fclose(File);
  // getline allocates and grows Buffer with the C allocator, hence free rather than delete.
  std::free(Buffer); // getline's buffer
}

bool TReader::Fail(const std::string& why) {
  Error = Line > 0 ? "line " + std::to_string(Line) + ": " + why : why;
  return false;
}

bool TReader::Open(const std::string& fileName) {
  errno = 0;
  const int fd = OpenRegularFile(fileName);
  // With errno still 0 the refusal is reported as errNotRegularFile.
  if (fd < 0) return Fail(SystemErrorText(errno ? errno : errNotRegularFile));
  File = fdopen(fd, "r");
  if (!File) {
    const int error = errno;
    close(fd);
    return Fail(SystemErrorText(error));
  }
  const ssize_t n = getline(&Buffer, &BufferSize, File);
  Line = 1;
  // An empty or unreadable file gives n = -1 and an empty first line, which fails the comparison
  // below.
  std::string_view first(Buffer ? Buffer : "", n > 0 ? static_cast<size_t>(n) : 0);
  // Both line-end characters are stripped, so a header saved with CRLF still matches.
  while (!first.empty() && (first.back() == '\n' || first.back() == '\r'))
    first.remove_suffix(1);
  if (first != FirstLine)
    return Fail("not a Pexaro capture (the first line is not \"" + std::string(FirstLine) + "\")");
  return true;
}

bool TReader::Next(TRecord& record) {
  // Cleared first so that a plain end of file returns false with Error empty.
  Error.clear();
  if (!File) return false;
  for (;;) {
    errno = 0;
    const ssize_t n = getline(&Buffer, &BufferSize, File);
    if (n < 0) {
      // getline returns -1 both at the end and on a read error; ferror tells them apart.
      if (std::ferror(File)) return Fail(SystemErrorText(errno ? errno : EIO));
      return false;
    }
    ++Line;
    std::string_view text(Buffer, static_cast<size_t>(n));
    if (text.size() > MaxLineLength) return Fail("line too long");
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1); // edited on another system
    if (text.empty()) continue;
    if (text[0] == '#') {
      // "# Schnittstelle N: description" names a port; other notes are for the reader.
      constexpr std::string_view portNote = "# Schnittstelle ";
      if (text.substr(0, portNote.size()) != portNote) continue;
      std::string_view rest = text.substr(portNote.size());
      int64_t number = 0;
      // A malformed port note is skipped like any other note, not treated as an error. Example: "#
      // Schnittstelle 3: UDP" grows Ports to three entries and sets Ports[2] to "UDP"; a later
      // note for the same number replaces it.
      if (!TakeNumber(rest, 999, number) || number < 1 || rest.substr(0, 2) != ": ") continue;
      if (Ports.size() < static_cast<size_t>(number)) Ports.resize(static_cast<size_t>(number));
      Ports[static_cast<size_t>(number - 1)] = std::string(rest.substr(2));
      continue;
    }
    int64_t time = 0, port = 0;
    if (!TakeNumber(text, INT64_MAX / 10, time) || text.substr(0, 1) != " ")
      return Fail("expected the time in microseconds");
    text.remove_prefix(1);
    if (!TakeNumber(text, 999, port) || port < 1 || text.substr(0, 1) != " ")
      return Fail("expected a port number from 1 to 999");
    text.remove_prefix(1);
    if (text.empty() || (text[0] != KindDatagram && text[0] != KindRead))
      return Fail("expected the kind D or S");
    record.Kind = text[0];
    text.remove_prefix(1);
    // Exactly one blank separates kind and bytes; any further blank belongs to the bytes, and a
    // line ending right after the kind gives no bytes.
    if (!text.empty() && text[0] != ' ') return Fail("expected a blank after the kind");
    if (!text.empty()) text.remove_prefix(1);
    if (!Unescape(text, record.Bytes)) return Fail("broken escape (\\\\ or \\xHH)");
    // Equal times pass; only a decrease is refused. LastTime starts at 0, and the first record's
    // time cannot be negative.
    if (time < LastTime) return Fail("the time goes back");
    LastTime = time;
    record.TimeUs = time;
    record.Port = static_cast<int>(port);
    return true;
  }
}

} // namespace Capture
