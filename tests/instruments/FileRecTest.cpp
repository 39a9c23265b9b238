// The file recorder: the exact content of its files, numbering and recording time across
// reconnections, a reset starting a new file, where the file goes, the display of a file that
// cannot be written, and a burst through a real UDP port reaching the file whole.
#include "InstrumentFixture.h"
#include "TestSupport.h"

#include "document/uProjectPath.h"
#include "instruments/uPXFileRec.h"
#include "instruments/uPXNumericDisp.h"
#include "ports/uUDPPort.h"
#include "ports/uUdpSocket.h"
#include "protocol/uCompareTimer.h"
#include "protocol/uCompile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

std::string ReadFile(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

/// The lines of a text, each without its line feed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

/// The message that gives channel 5 the value text (either separator).
std::string Message(const std::string& value) {
  return "#5F" + value + ";";
}

} // namespace

class FileRecTest : public InstrumentTest {
protected:
  void SetUp() override {
    // The tests run on UTC, whatever the machine's zone, so that a header naming the zone would
    // show the same "UTC" everywhere.
    if (const char* tz = std::getenv("TZ")) SavedZone = tz;
    setenv("TZ", "UTC", 1);
    tzset();
    InstrumentTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    ProjectPath = Dir.path().toStdString() + "/";
  }
  void TearDown() override {
    InstrumentTest::TearDown(); // closes any file still open
    ProjectPath.clear();
    if (SavedZone)
      setenv("TZ", SavedZone->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  /// A recorder of channel 5 on the test clocks, compiled and in the refresh list.
  TPXFileRec* Recorder(const std::string& file = "record.dat") {
    auto* r = Add<TPXFileRec>();
    r->SetSource("#5");
    r->SetFileName(file);
    r->TickCount = [this] { return Now; };
    r->CurrentTime = [this] { return When; };
    CompileAll();
    return r;
  }
  /// At time ms, what the link does on connect and disconnect.
  void Connect(TPXFileRec* r, int64_t ms) {
    Now = ms;
    r->StreamStart();
  }
  void Disconnect(TPXFileRec* r, int64_t ms) {
    Now = ms;
    r->StreamStop();
    Terminal->RefreshTick();
    r->Flush();
  }
  /// Channel 5 receives value at time ms.
  void Receive(const std::string& value, int64_t ms) {
    Now = ms;
    ASSERT_TRUE(Decode(Message(value)));
  }
  std::string Path(const std::string& name) const { return ProjectPath + name; }
  /// Where the recording now at name is kept when a new one starts there.
  std::string AsidePath(const std::string& name) const {
    const QDateTime modified = QFileInfo(QString::fromStdString(Path(name))).lastModified();
    return TPXFileRec::AsideName(Path(name), modified, 1);
  }
  /// The header line of when as the recorder writes it, in the two locales the tests run in
  /// (the date of When, any time), without a time zone.
  static std::string HeaderAt(const QDateTime& when) {
    const std::string time = when.time().toString("HH:mm:ss").toStdString();
    return (QLocale().name() == "de_DE" ? "--- 16.05.24 " : "--- 16 May 2024 ") + time + " ---\n";
  }
  std::string Header() const { return HeaderAt(When); }

  QTemporaryDir Dir;
  std::optional<std::string> SavedZone;
  int64_t Now = 0;
  QDateTime When{QDate(2024, 5, 16), QTime(14, 3, 12)};
};

TEST_F(FileRecTest, FileContentOfEachForm) {
  struct TCase {
    bool Ordinal, Timestamp, Csv;
    const char* Lines; // "," stands for the locale's decimal separator
  };
  const TCase cases[] = {
      {true, true, true, "1;0,20;12,3;\n2;0,45;12,5;\n"},
      {true, true, false, "1 0,20 12,3\n2 0,45 12,5\n"},
      {false, false, false, "12,3\n12,5\n"},
      {false, false, true, "12,3;\n12,5;\n"},
      {false, true, false, "0,20 12,3\n0,45 12,5\n"},
      {true, false, true, "1;12,3;\n2;12,5;\n"},
  };
  for (const auto& c : cases) {
    auto* r = Recorder();
    r->SetOrdinal(c.Ordinal);
    r->SetTimestamp(c.Timestamp);
    r->SetCsvFile(c.Csv);
    Connect(r, 10000);
    EXPECT_TRUE(r->IsRecording());
    Receive("12.3", 10200);
    Receive("12,5", 10450);
    Terminal->RefreshTick();
    Disconnect(r, 11000);
    const std::string expected = (c.Csv ? "sep=;\n" : "") + Header() + Loc(c.Lines);
    EXPECT_EQ(ReadFile(Path("record.dat")), expected) << c.Ordinal << c.Timestamp << c.Csv;
    DestroyElement(r);
  }
}

// The short date and the long time of the locale, the time as hours, minutes and seconds
// without a time zone.
TEST_F(FileRecTest, HeaderShowsTheLocalesDateAndTime) {
  struct TCase {
    QLocale Locale;
    const char* Header;
  };
  const TCase cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), "--- 16.05.24 14:03:12 ---"},
      {QLocale::c(), "--- 16 May 2024 14:03:12 ---"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "--- 5/16/24 2:03:12 PM ---"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TPXFileRec::HeaderLine(When, c.Locale), c.Header) << c.Locale.name().toStdString();
  // Without a locale given, the program's: one of the two the tests run under.
  const QString locale = QLocale().name();
  if (locale == "de_DE" || locale == "C") {
    EXPECT_EQ(TPXFileRec::HeaderLine(When), cases[locale == "C" ? 1 : 0].Header);
  }
}

// Numbers and recording time go on across a reconnection, without the time spent disconnected;
// "Werte löschen" and the next connection start the file again. Texts are not recorded.
TEST_F(FileRecTest, ReconnectionContinuesAndResetStartsAgain) {
  auto* r = Recorder("messung.csv");
  r->SetTimestamp(true);
  r->SetCsvFile(true);
  Connect(r, 1000);
  Receive("1", 1200);
  Receive("2", 1455);
  ASSERT_TRUE(Decode("#5SText;"));
  Disconnect(r, 2000);
  When = When.addSecs(60);
  Connect(r, 9000);
  Receive("3", 9300);
  Disconnect(r, 9500);
  const std::string first = "sep=;\n" + HeaderAt(When.addSecs(-60)) +
                            Loc("1;0,20;1;\n2;0,46;2;\n") + Header() + Loc("3;1,30;3;\n");
  EXPECT_EQ(ReadFile(Path("messung.csv")), first);

  r->ResetValue();
  EXPECT_EQ(r->Value, 3) << "the value stays";
  const std::string aside = AsidePath("messung.csv");
  Connect(r, 20000);
  Receive("4", 20010);
  Disconnect(r, 20100);
  EXPECT_EQ(ReadFile(Path("messung.csv")), "sep=;\n" + Header() + Loc("1;0,01;4;\n"));
  EXPECT_EQ(ReadFile(aside), first) << "the last recording is kept aside";
}

// A recording is never destroyed: before a new one starts where one lies (after reopening the
// project or "Werte löschen"), the old one is renamed aside with its modification time, and a
// second one of the same second gets the next free name.
TEST_F(FileRecTest, RecordingsAreKeptAsideBeforeANewOneStarts) {
  const auto modifiedAt = [this](const std::string& name, time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), times, 0), 0);
  };
  const time_t at = 1797343392; // 15.12.2026 14:03:12 UTC
  const std::string first = Header() + "1 1\n2 2\n" + Header() + "3 3\n";
  const std::string second = Header() + "1 4\n";

  auto* r = Recorder("verlauf.csv");
  Connect(r, 0);
  Receive("1", 10);
  Receive("2", 20);
  Disconnect(r, 30);
  Connect(r, 40);
  Receive("3", 50);
  Disconnect(r, 60);
  ASSERT_EQ(ReadFile(Path("verlauf.csv")), first);
  modifiedAt("verlauf.csv", at);

  r->ResetValue(); // "Werte löschen"
  Connect(r, 100);
  Receive("4", 110);
  Disconnect(r, 120);
  EXPECT_EQ(ReadFile(Path("verlauf-2026-12-15_14-03-12.csv")), first);
  EXPECT_EQ(ReadFile(Path("verlauf.csv")), second);
  modifiedAt("verlauf.csv", at);

  // The project opened again: a recorder of the same file that has not started one yet.
  DestroyElement(r);
  r = Recorder("verlauf.csv");
  Connect(r, 200);
  Receive("5", 210);
  Disconnect(r, 220);
  EXPECT_EQ(ReadFile(Path("verlauf-2026-12-15_14-03-12.csv")), first);
  EXPECT_EQ(ReadFile(Path("verlauf-2026-12-15_14-03-12-2.csv")), second);
  EXPECT_EQ(ReadFile(Path("verlauf.csv")), Header() + "1 5\n");

  // An empty file holds nothing to keep.
  DestroyElement(r);
  QFile::resize(QString::fromStdString(Path("verlauf.csv")), 0);
  r = Recorder("verlauf.csv");
  Connect(r, 300);
  Disconnect(r, 310);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(FileRecTest, NameARecordingIsKeptUnder) {
  const QDateTime at(QDate(2026, 12, 15), QTime(14, 3, 12));
  struct TCase {
    const char* Path;
    int Attempt;
    const char* Aside;
  };
  const TCase cases[] = {
      {"/p/verlauf.csv", 1, "/p/verlauf-2026-12-15_14-03-12.csv"},
      {"/p/verlauf.csv", 3, "/p/verlauf-2026-12-15_14-03-12-3.csv"},
      {"/p/messung.alt.dat", 1, "/p/messung.alt-2026-12-15_14-03-12.dat"},
      {"/p/ohne", 1, "/p/ohne-2026-12-15_14-03-12"},
      {"/p.d/ohne", 1, "/p.d/ohne-2026-12-15_14-03-12"},
      {"/p/.versteckt", 1, "/p/.versteckt-2026-12-15_14-03-12"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TPXFileRec::AsideName(c.Path, at, c.Attempt), c.Aside) << c.Path;
}

// A value arriving while no file is open (before the connection, after the disconnection) is
// not written anywhere.
TEST_F(FileRecTest, PlacedWhereTheUserPutIt) {
  QTemporaryDir other;
  const std::string elsewhere = other.path().toStdString() + "/woanders.dat";
  struct TCase {
    std::string File, Written;
  };
  ASSERT_TRUE(QDir(Dir.path()).mkdir("sub"));
  const TCase cases[] = {
      {"", Path("record.dat")},
      {"werte.txt", Path("werte.txt")},
      {"sub/rel.dat", Path("sub/rel.dat")}, // a relative folder lies in the project's folder
      {elsewhere, elsewhere},
  };
  for (const auto& c : cases) {
    auto* r = Recorder(c.File);
    r->SetOrdinal(false);
    EXPECT_EQ(r->RecordPath(), c.Written);
    Receive("7", 0);
    Terminal->RefreshTick();
    Connect(r, 100);
    Receive("8", 200);
    Disconnect(r, 300);
    Receive("9", 400);
    Terminal->RefreshTick();
    EXPECT_EQ(ReadFile(c.Written), Header() + "8\n") << c.File;
    DestroyElement(r);
    QFile::remove(QString::fromStdString(c.Written));
  }
  ASSERT_TRUE(QDir(Dir.path()).rmdir("sub"));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// The reason stands in German, also where the system's own text would be English or about
// something else (a pipe without a reader is "no such device" to it).
TEST_F(FileRecTest, FileThatCannotBeOpenedIsShownUntilTheNextOpen) {
  ASSERT_TRUE(QDir(Dir.path()).mkdir("ordner"));
  ASSERT_EQ(mkfifo(Path("rohr").c_str(), 0600), 0);
  ASSERT_EQ(symlink("schleife", Path("schleife").c_str()), 0);
  ASSERT_TRUE(QFile(QString::fromStdString(Path("datei.txt"))).open(QIODevice::WriteOnly));
  struct TCase {
    std::string File;
    const char* Reason;
  };
  const TCase cases[] = {
      {"fehlt/record.dat", "Ordner nicht gefunden"},
      {"datei.txt/record.dat", "Ordner nicht gefunden"},
      {"ordner", "Ist ein Ordner"},
      {"/dev/null", "Keine gewöhnliche Datei"},
      {"rohr", "Keine gewöhnliche Datei"},
      {"schleife", "Zu viele symbolische Verknüpfungen"},
      {std::string(300, 'n') + ".dat", "Name zu lang"},
  };
  auto* display = Add<TPXNumericDisp>();
  display->SetSource("#5");
  int value = 40;
  for (const auto& c : cases) {
    const std::string file = c.File[0] == '/' ? c.File : Path(c.File);
    SCOPED_TRACE(c.File.substr(0, 40));
    auto* r = Recorder(file);
    Connect(r, 0);
    EXPECT_FALSE(r->IsRecording());
    EXPECT_EQ(r->FileError, c.Reason);
    EXPECT_EQ(r->FileLabel->text().toStdString(), c.Reason);
    // Read from its start, inside the frame, and whole in the tool tip.
    const QString shown = r->FileLabel->ShownText();
    EXPECT_TRUE(QString::fromUtf8(c.Reason).startsWith(shown.chopped(shown.endsWith(u'…'))));
    EXPECT_LE(r->FileLabel->x() + r->FileLabel->fontMetrics().horizontalAdvance(shown),
              r->width() - r->FrameWidth);
    EXPECT_EQ(r->toolTip().toStdString(), std::string(c.Reason) + ": " + r->RecordPath());
    if (c.File == "fehlt/record.dat")
      KeepPicture(r->grab().toImage(), QStringLiteral("recorder-error.png"));
    EXPECT_EQ(r->Frame->PenColor(), TPXFileRec::FileErrorColor);
    EXPECT_TRUE(r->isVisible() && !r->HiddenAtRun) << "shown even while running connected";
    r->ShowValidity();
    r->HideValidity();
    EXPECT_EQ(r->Frame->PenColor(), TPXFileRec::FileErrorColor) << "the compile state keeps it";

    // The program goes on; the values are dropped.
    Receive(std::to_string(++value), 10);
    Terminal->RefreshTick();
    EXPECT_EQ(display->ValueLabel->text().toStdString(), std::to_string(value));
    Disconnect(r, 20);

    // The next successful open clears it.
    r->SetFileName("gut.dat");
    Connect(r, 30);
    EXPECT_TRUE(r->IsRecording());
    EXPECT_EQ(r->FileError, "");
    EXPECT_EQ(r->FileLabel->text().toStdString(), "gut.dat");
    EXPECT_EQ(r->toolTip(), "");
    EXPECT_EQ(r->Frame->PenColor(), r->FrameColor);
    EXPECT_TRUE(r->HiddenAtRun);
    Receive("5", 40);
    Disconnect(r, 50);
    EXPECT_EQ(ReadFile(Path("gut.dat")), Header() + "1 5\n");
    DestroyElement(r);
    QFile::remove(QString::fromStdString(Path("gut.dat")));
  }
}

// A write that fails halfway (here: the file size limit, as a full disk would) leaves the file
// ending on its last complete line; later values are dropped until a reconnection appends again.
TEST_F(FileRecTest, FailedWriteKeepsWholeLinesAndIsShown) {
  auto* r = Recorder();
  Connect(r, 0);
  Receive("1", 10);
  Terminal->RefreshTick();
  r->Flush();
  const std::string before = Header() + "1 1\n";
  ASSERT_EQ(ReadFile(Path("record.dat")), before);

  {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const TScopeExit restore([&] {
      setrlimit(RLIMIT_FSIZE, &saved);
      std::signal(SIGXFSZ, previous);
    });
    rlimit small = saved;
    small.rlim_cur = before.size() + 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    for (int i = 2; i <= 20; ++i)
      Receive(std::to_string(i), 20);
    Terminal->RefreshTick();
    r->Flush(); // the writer meets the limit while it holds
  }

  EXPECT_FALSE(r->IsRecording());
  EXPECT_EQ(r->FileError, "Datei zu groß");
  EXPECT_EQ(r->Frame->PenColor(), TPXFileRec::FileErrorColor);
  EXPECT_EQ(ReadFile(Path("record.dat")), before);
  Receive("21", 30);
  Disconnect(r, 40);
  EXPECT_EQ(ReadFile(Path("record.dat")), before);

  Connect(r, 50);
  Receive("22", 60);
  Disconnect(r, 70);
  EXPECT_EQ(ReadFile(Path("record.dat")), before + Header() + "2 22\n");
  EXPECT_TRUE(r->FileError.empty());
}

// Every value of a burst through a real UDP port reaches the file, in order, however many
// arrive between two refresh ticks.
TEST_F(FileRecTest, BurstThroughLoopbackUdpReachesTheFileWhole) {
  TUdpSocket device;
  ASSERT_TRUE(device.Bind("127.0.0.1", "0"));
  TUDPPort* port = TUDPPort::Factory();
  port->LocalIp = "127.0.0.1";
  port->LocalPort = "0";
  port->ClientIp = "127.0.0.1";
  port->ClientPort = std::to_string(ntohs(device.LocalAddress().sin_port));
  auto* r = Recorder();
  r->TickCount = &TCompareTimer::NowMs;
  const TSwapGuard sender(Terminal->Ports, &PortList);
  ASSERT_TRUE(PortList.ConnectAll());
  ASSERT_TRUE(device.SetRemote("127.0.0.1", std::to_string(port->BoundPort())));
  Terminal->Connected = true;
  PortList.StartAll();
  r->StreamStart();

  constexpr int Count = 100000, PerDatagram = 50, PerChunk = 1000, ChunksPerTick = 10;
  const auto stored = [r] {
    std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
    return r->Value;
  };
  for (int sent = 0; sent < Count;) {
    // One chunk in flight at a time, so that the socket's buffer never overflows.
    for (int end = sent + PerChunk; sent < end;) {
      std::string datagram;
      for (int i = 0; i < PerDatagram; ++i)
        datagram += Message(std::to_string(++sent));
      ASSERT_TRUE(device.Send(datagram));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored() == sent; })) << sent;
    if (sent % (PerChunk * ChunksPerTick) == 0) Terminal->RefreshTick();
  }
  Terminal->Connected = false;
  PortList.DisconnectAll();
  r->StreamStop();
  r->Flush();

  const std::vector<std::string> lines = Lines(ReadFile(Path("record.dat")));
  ASSERT_EQ(lines.size(), Count + 1u);
  for (int i = 1; i <= Count; ++i)
    ASSERT_EQ(lines[i], std::to_string(i) + " " + std::to_string(i));
}

TEST_F(FileRecTest, NameLineAndFileLabel) {
  struct TCase {
    bool ShowName, ShowSource;
    const char* Name;
    const char* Rule;
    const char* Line;
  };
  const TCase cases[] = {
      {true, true, "Rekorder", "#5", "Rekorder=#5"},
      {true, false, "Rekorder", "#5", "Rekorder"},
      {false, true, "Rekorder", "#5", "=#5"},
      {false, false, "Rekorder", "#5", ""},
      {true, true, "", "#5", "=#5"},
      {true, true, "Rekorder", "", "Rekorder"},
  };
  auto* r = Add<TPXFileRec>();
  EXPECT_EQ(r->NameLabel->text(), "Rekorder") << "a new recorder shows its name";
  EXPECT_EQ(r->size(), QSize(120, 40));
  EXPECT_EQ(r->Frame->PenWidth(), 4);
  EXPECT_EQ(r->Frame->BrushColor(), 0x00C0C0C0);
  EXPECT_TRUE(r->Streaming && r->HiddenAtRun && r->TimedRefresh);
  for (const auto& c : cases) {
    r->SetDenom(c.Name);
    r->SetSource(c.Rule);
    r->SetShowName(c.ShowName);
    r->SetShowSource(c.ShowSource);
    EXPECT_EQ(r->NameLabel->text().toStdString(), c.Line);
  }

  EXPECT_FALSE(r->IconLabel->pixmap().isNull());
  for (int width : {120, 200}) {
    r->SetWidth(width);
    EXPECT_EQ(r->IconLabel->geometry(), QRect(0, 0, 24, 20));
    EXPECT_EQ(r->NameLabel->geometry(), QRect(28, 0, width - 3, 20));
    EXPECT_EQ(r->FileLabel->geometry(), QRect(3, 20, width - 3, 20));
    EXPECT_TRUE(r->IconLabel->isVisible() && r->NameLabel->isVisible() &&
                r->FileLabel->isVisible());
  }
  r->SetFileName("kurz.dat");
  EXPECT_TRUE(r->FileLabel->alignment() & Qt::AlignLeft);
  r->SetFileName("/ein/sehr/langer/pfad/zu/einem/verzeichnis/mit/der/datei.csv");
  EXPECT_TRUE(r->FileLabel->alignment() & Qt::AlignRight) << "the end of the name stays visible";
  r->SetWidth(2000);
  EXPECT_TRUE(r->FileLabel->alignment() & Qt::AlignLeft);
}
