// pexaro-cli run: feeds a capture through the program's ports, decoder, rules and refresh on the
// capture's own time and tabulates what the instruments show and send.
#include "Run.h"

#include "Check.h"
#include "Shown.h"

#include "app/uFileHandling.h"
#include "core/uCaptureFormat.h"
#include "core/uFileIO.h"
#include "core/uSystemError.h"
#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "instruments/uPXChart.h"
#include "instruments/uPXFileRec.h"
#include "instruments/uPXled.h"
#include "ports/uMessageCutter.h"
#include "ports/uPorts.h"
#include "ports/uUDPPort.h"
#include "protocol/uCompile.h"
#include "protocol/uLists.h"


#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

std::string CsvField(const std::string& text) {
  std::string escaped;
  Capture::AppendEscaped(escaped, text);
  if (escaped.find_first_of(";\"") == std::string::npos) return escaped;
  std::string quoted = "\"";
  for (const char c : escaped) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

namespace {

/// "sheet;number;class;name" of an instrument: its place in the document and what it is.
std::string InstrumentColumns(int sheet, int number, const TPXElement& e) {
  return std::to_string(sheet) + ";" + std::to_string(number) + ";" +
         (e.FileLoadSet ? e.FileLoadSet->Tag : std::string("-")) + ";" + CsvField(e.Denom);
}

/// The instrument an element belongs to: itself, or the instrument a sub-element is part of.
const TPXElement* InstrumentOf(const TPXElement* e) {
  while (e && e->IsSubElement)
    e = dynamic_cast<const TPXElement*>(e->parentWidget());
  return e;
}

/// One port of the project as its receive thread would feed it: the same cutter, messages
/// decoded with the port's filter.
class TPortFeed : public TMessageSink {
public:
  TPortFeed(TPXPort& port, int64_t& messages) : Port(port), Messages(messages) {}
  void Feed(const Capture::TRecord& record) {
    if (record.Kind == Capture::KindRead) {
      Cutter.Feed(record.Bytes, *this);
      return;
    }
    Datagram = record.Bytes;
    BlankControlCharacters(Datagram.data(), Datagram.size());
    Cutter.Feed(Datagram, *this);
    Cutter.DropFragment(); // a message never continues in the next datagram
  }
  void Message(std::string_view msg) override {
    ++Messages;
    Port.DeliverMessage(msg);
  }
  void Overlong(std::string_view fragment) override { Port.ListOverlong(fragment); }

private:
  TPXPort& Port;
  int64_t& Messages;
  TMessageCutter Cutter;
  std::string Datagram;
};

} // namespace

THeadlessRun::THeadlessRun(std::function<bool(const std::string&)> row) : FRow(std::move(row)) {}

namespace {

/// Everything a run sets up and puts back: the instruments with their probes, the sampling
/// clocks of the charts, the sends recorded at the port list's hand-off.
class TRunState : public TPortSender {
public:
  TRunState(THeadlessRun& run, const std::function<bool(const std::string&)>& row)
      : Run(run), Row(row) {
    if (ElementSource) ElementSource->CollectElements(All);
    for (int s = 0; s < SheetList.Count(); ++s) {
      int number = 0;
      for (TPXElement* e : SheetList[s]->Elements) {
        if (e->IsSubElement) continue;
        const std::string columns = InstrumentColumns(s + 1, ++number, *e);
        Columns[e] = columns;
        if (auto probe = MakeShownProbe(*e)) Shown.push_back({columns, std::move(probe)});
        if (auto* chart = dynamic_cast<TPXChart*>(e)) Charts.push_back(chart);
      }
    }
    // The charts sample on the capture's time.
    for (TPXChart* chart : Charts)
      chart->SetSampleClock([this] { return SampleMs.load(); });
    Terminal->Ports = this;
    Terminal->Connected = true;
    // Connecting starts the streams; the recorder would write its file, which a run leaves
    // alone.
    for (TElementBase* e : All)
      if (e->Streaming && !dynamic_cast<TPXFileRec*>(e)) e->StreamStart();
  }

  ~TRunState() override {
    Terminal->Connected = false;
    for (TElementBase* e : All)
      if (e->Streaming && !dynamic_cast<TPXFileRec*>(e)) e->StreamStop();
    Terminal->Ports = nullptr;
    for (TPXChart* chart : Charts)
      chart->SetSampleClock(TCompareTimer::NowMs);
  }

  /// Fires, in time order, every sample and refresh due before timeUs (a line arriving at the
  /// moment of a tick comes first).
  bool AdvanceBefore(int64_t timeUs) {
    for (;;) {
      int64_t next = NextRefreshMs;
      for (TPXChart* chart : Charts)
        next = std::min(next, chart->SampleTimer->NextDue());
      if (next >= timeUs / 1000 + (timeUs % 1000 != 0 ? 1 : 0)) {
        NowMs = timeUs / 1000;
        // While the line is fed, the charts' clock stays short of their next sample, so their
        // own threads cannot take it with half of what arrives at that moment.
        SampleMs = std::min(NowMs.load(), next - 1);
        return true;
      }
      NowMs = next;
      SampleMs = next;
      // Also when a chart's own thread saw the clock first and is taking the sample: RunDue
      // waits for it, so no line after this moment reaches that sample.
      for (TPXChart* chart : Charts)
        chart->SampleTimer->RunDue();
      if (next == NextRefreshMs) {
        if (!Tick()) return false;
        NextRefreshMs += THeadlessRun::RefreshMs;
      }
    }
  }

  /// The refresh, then one row per instrument with what it shows.
  bool Tick() {
    const int64_t tick = Run.Ticks + 1;
    Terminal->RefreshTick();
    // The lamps show their colours through a queued call, not through the refresh.
    TPXled::ShowWaiting();
    const std::string head = std::to_string(tick) + ";" + std::to_string(NowMs.load()) + ";";
    for (auto& shown : Shown) {
      if (!Emit(head + shown.Columns + ";" + shown.Probe->Kind() + ";" +
                CsvField(shown.Probe->Read())))
        return false;
    }
    Run.Ticks = tick;
    return true;
  }

  bool Emit(const std::string& line) {
    ++Run.Rows;
    if (Row(line)) return true;
    Stopped = true;
    return false;
  }

  /// The port list's hand-off: a message counts as sent when a port of the project admits
  /// its channel (every port takes it whole here); it becomes a row of the instrument that
  /// writes the channel (the first in document order).
  bool SendAll(int channel, const std::string& msg) override {
    bool admitted = false;
    for (int i = 0; i < PortList.Count() && !admitted; ++i)
      admitted = ChannelFilter(*PortList.At(i), channel);
    if (!admitted || Stopped) return admitted;
    std::string columns = ";;-;";
    const auto& writers = Terminal->Kanal[channel].Writers;
    if (writers.Count() > 0) {
      const auto found = Columns.find(InstrumentOf(dynamic_cast<const TPXElement*>(writers[0])));
      if (found != Columns.end()) columns = found->second;
    }
    Emit(std::to_string(Run.Ticks + 1) + ";" + std::to_string(NowMs.load()) + ";" + columns +
         ";Sendung;" + CsvField(msg));
    return true;
  }

  /// The time of the last refresh that shows a line arriving at timeUs.
  static int64_t ShowingRefreshMs(int64_t timeUs) {
    const int64_t ms = timeUs / 1000 + (timeUs % 1000 != 0 ? 1 : 0);
    const int64_t r = THeadlessRun::RefreshMs;
    return std::max(r, (ms + r - 1) / r * r);
  }

  bool Stopped = false;

private:
  struct TShownRow {
    std::string Columns;
    std::unique_ptr<TShownProbe> Probe;
  };
  THeadlessRun& Run;
  const std::function<bool(const std::string&)>& Row;
  std::vector<TElementBase*> All;
  std::unordered_map<const TPXElement*, std::string> Columns;
  std::vector<TShownRow> Shown;
  std::vector<TPXChart*> Charts;
  std::atomic<int64_t> NowMs{0};
  /// The charts' sampling clock: NowMs, except while a line is fed at the moment of a sample.
  std::atomic<int64_t> SampleMs{0};
  int64_t NextRefreshMs = THeadlessRun::RefreshMs;
};

} // namespace

bool THeadlessRun::Run(Capture::TReader& reader) {
  Ticks = Rows = Messages = 0;
  Error.clear();
  if (!FRow(Header)) return false;
  std::vector<std::unique_ptr<TPortFeed>> feeds;
  for (int i = 0; i < PortList.Count(); ++i)
    feeds.push_back(std::make_unique<TPortFeed>(*PortList.At(i), Messages));

  TRunState state(*this, FRow);
  Capture::TRecord record;
  int64_t last = 0;
  while (reader.Next(record)) {
    if (record.Port > static_cast<int>(feeds.size())) {
      Error = "line " + std::to_string(reader.Line) + ": port " + std::to_string(record.Port) +
              " is not in the project (it has " + std::to_string(feeds.size()) + ")";
      return false;
    }
    if (!state.AdvanceBefore(record.TimeUs)) break;
    feeds[static_cast<size_t>(record.Port - 1)]->Feed(record);
    last = record.TimeUs;
  }
  if (!reader.Error.empty()) {
    Error = reader.Error;
    return false;
  }
  // The run ends with the refresh that shows the last line.
  state.AdvanceBefore((TRunState::ShowingRefreshMs(last) + 1) * 1000);
  if (state.Stopped) Error = "stopped";
  return !state.Stopped;
}

// ---- the command ----

namespace {

/// The reference rows, read as the run compares them.
class TReference {
public:
  ~TReference() {
    if (File) std::fclose(File);
    std::free(Buffer);
  }
  bool Open(const std::string& name) {
    errno = 0;
    const int fd = OpenRegularFile(name);
    File = fd >= 0 ? fdopen(fd, "r") : nullptr;
    return File != nullptr;
  }
  /// The reference is the file name (the same file under any name).
  bool Is(const std::string& name) const {
    struct stat a {
    }, b{};
    return File && fstat(fileno(File), &a) == 0 && stat(name.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  }
  /// The next row; false at the end.
  bool Next(std::string& line) {
    const ssize_t n = getline(&Buffer, &Size, File);
    if (n < 0) return false;
    line.assign(Buffer, static_cast<size_t>(n));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
      line.pop_back();
    return true;
  }

private:
  std::FILE* File = nullptr;
  char* Buffer = nullptr;
  size_t Size = 0;
};

/// Splits a row into its fields at the ";" outside double quotes, without the quotes.
std::vector<std::string> SplitRow(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

/// "tick 12 (4800 ms), instrument 1.3 PXNUMERICDISP "Leistung", Anzeige" from a row.
std::string DescribeRow(const std::string& line) {
  const std::vector<std::string> f = SplitRow(line);
  if (f.size() < 8) return "row '" + line + "'";
  return "tick " + f[0] + " (" + f[1] + " ms), instrument " + f[2] + "." + f[3] + " " + f[4] +
         " \"" + f[5] + "\", " + f[6];
}

std::string ValueOf(const std::string& line) {
  const std::vector<std::string> f = SplitRow(line);
  return f.size() >= 8 ? f[7] : line;
}

/// The first difference, in the words of the report.
std::string Difference(const std::string& expected, const std::string& got, bool expectedEnds,
                       bool gotEnds) {
  if (expectedEnds) return DescribeRow(got) + ": expected no more rows, got '" + ValueOf(got) + "'";
  if (gotEnds) return DescribeRow(expected) + ": expected '" + ValueOf(expected) + "', got no row";
  const std::string where = DescribeRow(expected);
  if (where != DescribeRow(got))
    return where + ": expected '" + ValueOf(expected) + "', got the row " + DescribeRow(got) +
           ": '" + ValueOf(got) + "'";
  return where + ": expected '" + ValueOf(expected) + "', got '" + ValueOf(got) + "'";
}

} // namespace

int RunProject(int argc, char** argv, const char* program) {
  std::string project, replay, out, expect;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string* value = arg == "--replay"   ? &replay
                         : arg == "--out"    ? &out
                         : arg == "--expect" ? &expect
                                             : nullptr;
    if (value && i + 1 < argc) {
      *value = argv[++i];
    } else if (!value && project.empty() && (arg.empty() || arg[0] != '-')) {
      project = arg;
    } else {
      std::fprintf(stderr, "pexaro-cli: unexpected argument '%s'\n", argv[i]);
      return 2;
    }
  }
  if (project.empty() || replay.empty()) {
    std::fputs("pexaro-cli: run PROJECT --replay FILE [--out OUT.csv] [--expect REF.csv]\n",
               stderr);
    return 2;
  }

  // Numbers in the table are the same on every machine: a reference made under one locale
  // holds under another (the decimal comma of the program's own language).
  SetDecimalSeparator(',');
  TWindowlessApp app(program);
  TCheckWorld world;
  if (!world.Files().OpenProjectFile(project)) return 1;
  CompileAll();

  Capture::TReader reader;
  if (!reader.Open(replay)) {
    std::fprintf(stderr, "pexaro-cli: %s: %s\n", replay.c_str(), reader.Error.c_str());
    return 1;
  }
  TReference reference;
  if (!expect.empty() && !reference.Open(expect)) {
    std::fprintf(stderr, "pexaro-cli: %s: %s\n", expect.c_str(),
                 SystemErrorText(errno ? errno : errNotRegularFile).c_str());
    return 1;
  }
  std::FILE* table = out.empty() && expect.empty() ? stdout : nullptr;
  if (!out.empty() && reference.Is(out)) {
    // Writing would empty the reference before it is read.
    std::fprintf(stderr, "pexaro-cli: --out and --expect name the same file\n");
    return 2;
  }
  if (!out.empty()) {
    table = std::fopen(out.c_str(), "we");
    if (!table) {
      std::fprintf(stderr, "pexaro-cli: %s: %s\n", out.c_str(), SystemErrorText(errno).c_str());
      return 1;
    }
  }

  std::string difference, expected;
  bool referenceEnded = false;
  THeadlessRun run([&](const std::string& line) {
    if (table) {
      std::fputs(line.c_str(), table);
      std::fputc('\n', table);
    }
    if (expect.empty() || !difference.empty()) return true;
    referenceEnded = !reference.Next(expected);
    if (referenceEnded || expected != line)
      difference = Difference(expected, line, referenceEnded, false);
    // With a table to write, the run goes on to its end.
    return difference.empty() || table;
  });
  const bool ran = run.Run(reader);
  if (!expect.empty() && difference.empty() && ran && reference.Next(expected))
    difference = Difference(expected, "", false, true);
  int status = 0;
  std::fflush(stdout); // the table before any message on standard error
  if (table && table != stdout && std::fclose(table) != 0) {
    std::fprintf(stderr, "pexaro-cli: %s: %s\n", out.c_str(), SystemErrorText(errno).c_str());
    status = 1;
  }
  if (!ran && difference.empty()) {
    std::fprintf(stderr, "pexaro-cli: %s: %s\n", replay.c_str(), run.Error.c_str());
    return 1;
  }
  if (!difference.empty()) {
    std::fprintf(stderr, "pexaro-cli: first difference at %s\n", difference.c_str());
    return 1;
  }
  std::FILE* summary = table == stdout ? stderr : stdout;
  std::fprintf(summary, "%lld ticks, %lld rows, %lld messages%s\n",
               static_cast<long long>(run.Ticks), static_cast<long long>(run.Rows),
               static_cast<long long>(run.Messages), expect.empty() ? "" : ", as expected");
  return status;
}
