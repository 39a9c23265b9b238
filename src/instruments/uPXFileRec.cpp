// The file recorder.
#include "instruments/uPXFileRec.h"

#include "core/uSystemError.h"
#include "document/uProjectPath.h"
#include "document/uSheet.h"
#include "protocol/uCompareTimer.h"
#include "protocol/uDebugLog.h"
#include "widgets/uElidingLabel.h"
#include "widgets/uWidgetCommon.h"

#include <QLocale>
#include <QPixmap>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace {
/// The properties of the class, each described once for its record entry and its page row.
namespace Props {
using R = TPXFileRec;
constexpr auto FileName = Prop(&R::FileName, &R::SetFileName);
constexpr auto Ordinal = Prop(&R::Ordinal, &R::SetOrdinal);
constexpr auto Timestamp = Prop(&R::Timestamp, &R::SetTimestamp);
constexpr auto CsvFile = Prop(&R::CsvFile, &R::SetCsvFile);
} // namespace Props

/// The reason shown in the file label: the German text of the error, begun with a capital as
/// it stands on its own there.
std::string Reason(int error) {
  QString text = QString::fromStdString(SystemErrorText(error));
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text.toStdString();
}

/// The time of day in the locale's long format without its time zone: hours, minutes and
/// seconds ("16:05:32"). Quoted text in the format stays as it is.
QString TimeWithoutZone(const QLocale& locale, const QTime& time) {
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString kept;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (quoted || c != u't') kept += c;
  }
  return locale.toString(time, kept.simplified());
}

/// Recording time ms as seconds with two decimals ("0.00"), rounded half up.
void AppendSeconds(std::string& out, int64_t ms) {
  const int64_t hundredths = (std::max<int64_t>(ms, 0) + 5) / 10;
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, hundredths / 100).ptr;
  out.append(buf, end);
  const int fraction = static_cast<int>(hundredths % 100);
  out += DecimalSeparator();
  out += static_cast<char>('0' + fraction / 10);
  out += static_cast<char>('0' + fraction % 10);
}
} // namespace

TPXFileRec::TPXFileRec(TSheet* sheet) : TPXClass(sheet) {
  RuleKind = rkNumber;
  resize(120, 40);
  FrameWidth = 4;
  Frame->SetPenWidth(FrameWidth);
  SetBackColor(0x00C0C0C0);
  SetFrameColor(0x00C0C0C0);
  Denom = "Rekorder";
  ShowName = true;
  ShowSource = true;
  InitImageResources();
  IconLabel = new QLabel(this);
  IconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  IconLabel->setPixmap(QPixmap(QStringLiteral(":/images/recorder.png")));
  IconLabel->setGeometry(0, 0, 24, 20);
  IconLabel->show();
  NameLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, 0);
  FileLabel = static_cast<TElidingLabel*>(MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, 0));
  TickCount = &TCompareTimer::NowMs;
  CurrentTime = &QDateTime::currentDateTime;
  TimedRefresh = true;
  Streaming = true;
  HiddenAtRun = true;
  NameChanged();
  Layout();
  show(); // instruments are visible from the start; run mode hides some
  CreateEditComp();
}

TPXFileRec::~TPXFileRec() {
  CloseFile(); // the writer writes what it has, flushes and closes before it goes
}

void TPXFileRec::SetValue(double value) {
  TPXInstrument::SetValue(value);
  FSamples.Add({TickCount(), value});
}

void TPXFileRec::UpdateDisplay() {
  TakeWriterFailure();
  FSamples.Take(FTaken);
  if (FTaken.empty() || !IsRecording()) return;
  FLines.clear();
  const int64_t lineNumber = LineNumber;
  for (const TSample& s : FTaken)
    AppendLine(s);
  if (FWriter.Write(FLines, LineNumber)) return;
  LineNumber = lineNumber; // none of these lines reaches the file
  FDropped += static_cast<int64_t>(FTaken.size());
  DebugTrace("Dateirekorder: " + RecordPath() + ": the disk does not keep up, " +
             std::to_string(FDropped) + " values dropped so far");
}

void TPXFileRec::Flush() {
  FWriter.Finish();
  TakeWriterFailure();
}

void TPXFileRec::TakeWriterFailure() {
  TRecordWriter::TFailure failure;
  if (!FWriter.TakeFailure(failure)) return;
  FOpen = false;
  LineNumber = failure.LastLine; // numbering goes on after the last line in the file
  ShowFileError(failure.Error);
}

void TPXFileRec::AppendLine(const TSample& sample) {
  ++LineNumber;
  const char separator = CsvFile ? ';' : ' ';
  if (Ordinal) {
    char buf[24];
    FLines.append(buf, std::to_chars(buf, buf + sizeof buf, LineNumber).ptr);
    FLines += separator;
  }
  if (Timestamp) {
    AppendSeconds(FLines, sample.Tick - RecordStart);
    FLines += separator;
  }
  FloatToStrOk(sample.Value, FNumber);
  FLines += FNumber;
  if (CsvFile) FLines += ';';
  FLines += '\n';
}

void TPXFileRec::StreamStart() {
  CloseFile();
  Flush();
  const std::string path = RecordPath();
  // A folder, device or pipe is never opened: opening a device can already act on it, and a
  // pipe without a reader would only fail with a reason about devices.
  if (struct stat st{}; ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    ShowFileError(S_ISDIR(st.st_mode) ? EISDIR : errNotRegularFile);
    return;
  }
  const bool fresh = !Started;
  // A recording is never destroyed: a new one starts only after the last one is kept aside.
  if (fresh) {
    if (const int error = KeepAside(path); error != 0) {
      ShowFileError(error);
      return;
    }
  }
  // Non-blocking, so that a FIFO put there since does not stall the program either.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (fresh ? O_TRUNC : O_APPEND);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    // The file is created when missing, so a missing entry is a folder of its path.
    ShowFileError(errno == ENOENT ? ENOTDIR : errno);
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    ShowFileError(errNotRegularFile);
    return;
  }
  const int64_t now = TickCount();
  if (fresh) {
    Started = true;
    LineNumber = 0;
    PausedTime = 0;
    RecordStart = now;
  } else {
    RecordStart = now - PausedTime; // the time spent disconnected is left out
  }
  FWriter.Open(fd, st.st_size, LineNumber);
  FOpen = true;
  std::string head = fresh && CsvFile ? "sep=;\n" : "";
  head += HeaderLine(CurrentTime()) + '\n';
  FWriter.Write(head, LineNumber);
  if (FileError.empty()) return;
  FileError.clear();
  HiddenAtRun = true;
  if (!EditMode) hide();
  UpdateFileLabel();
  ShowFileState();
  SyncEditComp();
}

void TPXFileRec::StreamStop() {
  UpdateDisplay();
  if (!IsRecording()) return;
  PausedTime = TickCount() - RecordStart;
  CloseFile();
}

void TPXFileRec::ResetValue() {
  Started = false;
}

int TPXFileRec::KeepAside(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return 0;
  const QDateTime modified = QDateTime::fromMSecsSinceEpoch(int64_t(st.st_mtim.tv_sec) * 1000 +
                                                            st.st_mtim.tv_nsec / 1000000);
  for (int attempt = 1; attempt <= MaxAsideAttempts; ++attempt) {
    const std::string aside = AsideName(path, modified, attempt);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
      return 0;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot refuse to replace: look first, then rename.
    if (struct stat taken{}; ::lstat(aside.c_str(), &taken) == 0) continue;
    return ::rename(path.c_str(), aside.c_str()) == 0 ? 0 : errno;
  }
  return EEXIST;
}

std::string TPXFileRec::AsideName(const std::string& path, const QDateTime& modified, int attempt) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) dot = path.size(); // none, or ".name"
  std::string name = path.substr(0, dot) + "-" +
                     modified.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")).toStdString();
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + path.substr(dot);
}

void TPXFileRec::CloseFile() {
  if (!FOpen) return;
  FOpen = false;
  FWriter.Close();
}

void TPXFileRec::ShowFileError(int error) {
  FileError = Reason(error);
  DebugTrace("Dateirekorder: " + RecordPath() + ": " + FileError);
  // Shown even while running connected, so that nobody records into nothing unawares.
  HiddenAtRun = false;
  show();
  UpdateFileLabel();
  ShowFileState();
  SyncEditComp();
}

std::string TPXFileRec::RecordPath() const {
  return FileName.empty() ? ProjectPath + DefaultFileName : AbsoluteName(FileName);
}

std::string TPXFileRec::HeaderLine(const QDateTime& when, const QLocale& locale) {
  return ("--- " + locale.toString(when.date(), QLocale::ShortFormat) + " " +
          TimeWithoutZone(locale, when.time()) + " ---")
      .toStdString();
}

void TPXFileRec::NameChanged() {
  std::string text;
  if (ShowName && !Denom.empty()) text = Denom;
  if (ShowSource && !RuleText.empty()) text += "=" + RuleText;
  NameLabel->setText(QString::fromStdString(text));
}

void TPXFileRec::Layout() {
  if (!FileLabel) return; // resize events during construction
  const int w = std::max(width() - 3, 0);
  NameLabel->setGeometry(28, 0, w, 20);
  FileLabel->setGeometry(3, 20, w, 20);
  UpdateFileLabel();
}

void TPXFileRec::UpdateFileLabel() {
  if (!FileError.empty()) {
    // A reason is read from its start: cut at its end with an ellipsis inside the frame; the
    // tool tip has it whole, with the file it is about.
    FileLabel->setText(QString::fromStdString(FileError));
    FileLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FileLabel->SetElideMode(Qt::ElideRight);
    FileLabel->setContentsMargins(0, 0, FrameWidth, 0);
    setToolTip(QString::fromStdString(FileError + ": " + RecordPath()));
    return;
  }
  FileLabel->SetElideMode(Qt::ElideNone);
  FileLabel->setContentsMargins(0, 0, 0, 0);
  setToolTip({});
  FileLabel->setText(QString::fromStdString(FileName));
  const bool wider = TextWidth(FileLabel->font(), FileName) > FileLabel->width();
  FileLabel->setAlignment((wider ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TPXFileRec::ShowValidity() {
  TPXInstrument::ShowValidity();
  ShowFileState();
}

void TPXFileRec::HideValidity() {
  TPXInstrument::HideValidity();
  ShowFileState();
}

void TPXFileRec::ShowFileState() {
  if (!FileError.empty())
    Frame->SetPenColor(FileErrorColor);
  else if (!CompileStateShown)
    Frame->SetPenColor(FrameColor);
}

void TPXFileRec::SetFileName(const std::string& name) {
  FileName = name;
  UpdateFileLabel();
  SyncEditComp();
}

void TPXFileRec::SetOrdinal(bool value) {
  Ordinal = value;
}

void TPXFileRec::SetTimestamp(bool value) {
  Timestamp = value;
}

void TPXFileRec::SetCsvFile(bool value) {
  CsvFile = value;
}

void TPXFileRec::DescribeProperties(TPropertyTable& t) {
  t.Title("Dateirekorder");
  t.Line();
  InstrumentEntries::NameRule(t, false);
  t.Line();
  ElementEntries::Placement(t);
  t.Line();
  t.String("file", Props::FileName).Row(FileRow("Dateiname"));
  t.Line();
  t.Bool("ordinal", Props::Ordinal).Row(SwitchRow("Nummerierung", "Aufzeichnen"));
  t.Bool("timestamp", Props::Timestamp).Row(SwitchRow("Zeitstempel", "Aufzeichnen"));
  t.Line();
  t.Bool("csvfile", Props::CsvFile).Row(SwitchRow("Dateiformat", "csv-kompatibel"));
  ElementEntries::Description(
      t, 220,
      "Schreibt eingehende numerische Werte in Datei. Optional können die Werte "
      "durchnummeriert werden und/oder mit einem Zeitstempel (in Sekunden) versehen werden. "
      "Nach dem Öffnen des Projekts und nach \"Werte zurücksetzen\" wird die Datei "
      "überschrieben. Ansonsten werden bei mehrmaligem Verbinden die Werte jeweils "
      "angehängt.\rDie Option \"csv-kompatibel\" ermöglicht eine Spaltentrennung beim "
      "Öffnen der Datei mit Tabellenkalkulationen.");
}
