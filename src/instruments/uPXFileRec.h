// The file recorder: every number of its input rule becomes one line of a text file, optionally
// numbered, time-stamped and in a form that spreadsheets split into columns.
#pragma once

#include "instruments/uPXClass.h"
#include "instruments/uPXInstrument.h"
#include "instruments/uRecordWriter.h"
#include "instruments/uSampleBuffer.h"
#include "widgets/uElidingLabel.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TPXFileRec : public TPXClass<TPXFileRec, TPXInstrument> {
public:
  static constexpr const char* Tag = "PXFILEREC";

  explicit TPXFileRec(TSheet* sheet);
  ~TPXFileRec() override;

  /// Decoding thread: stores the value and queues it, with the tick count of its arrival, for
  /// the file. Texts are not recorded.
  void SetValue(double value) override;
  /// Hands the lines of every value queued since the last call to the writer thread, which
  /// writes them at once and flushes them to the device at most once a second. Without an open
  /// file the values are dropped. Shows a failure the writer met since.
  void UpdateDisplay() override;
  /// Opens the file: a new one after creation, loading or ResetValue (a recording already
  /// there is first renamed aside, see AsideName), else appends to it; then writes the header.
  void StreamStart() override;
  /// Hands over what is pending, remembers the recording time reached and closes the file once
  /// the writer has written it.
  void StreamStop() override;
  /// Waits until the writer has written everything handed over, and shows a failure it met.
  void Flush();
  /// The next connection starts a new file; Value stays.
  void ResetValue() override;
  void NameChanged() override;
  void Layout() override;
  /// A file error keeps its red outline over the compile-state colours.
  void ShowValidity() override;
  void HideValidity() override;

  void SetFileName(const std::string& name);
  void SetOrdinal(bool value);
  void SetTimestamp(bool value);
  void SetCsvFile(bool value);

  /// Where the file is written: FileName resolved against the project's directory, or
  /// "record.dat" there when FileName is empty.
  std::string RecordPath() const;
  /// A file is open for writing.
  bool IsRecording() const { return FOpen; }
  /// "--- date time ---" in the locale's short date and long time formats, the time without a
  /// time zone: "--- 15.12.26 16:05:32 ---".
  static std::string HeaderLine(const QDateTime& when, const QLocale& locale = QLocale());
  /// The name a recording at path is kept under before a new one starts there: its
  /// modification time before the extension ("verlauf-2026-12-15_14-03-12.csv"), with "-2",
  /// "-3" ... after it for the attempt-th name when the first ones are taken.
  static std::string AsideName(const std::string& path, const QDateTime& modified, int attempt);

  QLabel* IconLabel = nullptr;
  TElidingLabel* FileLabel = nullptr;
  std::string FileName = "record.dat";
  bool Ordinal = true;
  bool Timestamp = false;
  bool CsvFile = false;

  /// A file was started since creation or the last ResetValue; the next connection appends.
  bool Started = false;
  /// Number of the last line written.
  int64_t LineNumber = 0;
  /// Tick count (ms) at which recording time 0 lies.
  int64_t RecordStart = 0;
  /// Recording time (ms) reached at the last disconnection.
  int64_t PausedTime = 0;
  /// Why the file could not be opened or written; empty while all is well. Shown in FileLabel
  /// with a red outline until the next successful open.
  std::string FileError;

  /// Monotonic milliseconds for the recording time; called on the decoding thread too.
  std::function<int64_t()> TickCount;
  /// Date and time of the header line.
  std::function<QDateTime()> CurrentTime;

  static constexpr int32_t FileErrorColor = 0x000000FF; ///< red outline
  static constexpr const char* DefaultFileName = "record.dat";
  /// Names tried for keeping a recording aside before a new one is refused.
  static constexpr int MaxAsideAttempts = 100;

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);

private:
  struct TSample {
    int64_t Tick; ///< TickCount when the value was stored
    double Value;
  };
  /// Appends the line of one sample to FLines (LineNumber counts it).
  void AppendLine(const TSample& sample);
  /// Renames a non-empty recording at path aside; 0, or the error that kept it where it is.
  static int KeepAside(const std::string& path);
  /// A failure of the writer closes the recording: the file ends on its last complete line.
  void TakeWriterFailure();
  void CloseFile();
  /// Shows the cause (an errno value or a TOwnError) of a failed open, write or close.
  void ShowFileError(int error);
  /// The file label: the error while there is one (from its start, cut with an ellipsis, whole
  /// in the tool tip), else the file name, right-aligned when it is wider than the label so
  /// that its end stays visible.
  void UpdateFileLabel();
  void ShowFileState();

  TSampleBuffer<TSample> FSamples;
  std::vector<TSample> FTaken;
  std::string FLines;
  std::string FNumber;   ///< the value text of one line
  bool FOpen = false;    ///< a file is open at the writer
  int64_t FDropped = 0;  ///< lines dropped because the disk did not keep up
  TRecordWriter FWriter; ///< last member: its thread ends before the rest goes
};
