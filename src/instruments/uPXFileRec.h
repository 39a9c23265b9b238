// The file recorder: every number of its input rule becomes one line of a text file, optionally
// numbered, time-stamped and in a form that spreadsheets split into columns.
#pragma once

#include "instruments/uPXClass.h"
#include "instruments/uPXInstrument.h"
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
  /// Writes every value queued since the last call to the open file in one write, so that it
  /// is on disk at every refresh tick. Without an open file the values are dropped.
  void UpdateDisplay() override;
  /// Opens the file: a new one (overwriting) after creation, loading or ResetValue, else appends
  /// to it; then writes the header line.
  void StreamStart() override;
  /// Writes what is pending, remembers the recording time reached and closes the file.
  void StreamStop() override;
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
  bool IsRecording() const { return FFd >= 0; }
  /// "--- date time ---" in the locale's short date and long time formats, the time without a
  /// time zone: "--- 15.12.26 16:05:32 ---".
  static std::string HeaderLine(const QDateTime& when, const QLocale& locale = QLocale());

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

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);

private:
  struct TSample {
    int64_t Tick; ///< TickCount when the value was stored
    double Value;
  };
  /// Appends the line of one sample to FLines (LineNumber counts it).
  void AppendLine(const TSample& sample);
  /// Writes the whole text at the end of the open file; on failure the file is cut back to its
  /// last complete line, closed, and the error shown. False on failure.
  bool WriteOut(const std::string& text);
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
  std::string FNumber; ///< the value text of one line
  int FFd = -1;
  int64_t FFileSize = 0; ///< bytes of complete lines in the open file
};
