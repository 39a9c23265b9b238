// The file recorder's writer: the lines the refresh formats are written to the file on a thread
// of their own, so that a slow or stalled disk never holds up the window, and flushed to the
// device at most once a second, so that what was written is on disk a second later.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class TRecordWriter {
public:
  /// At most this many bytes wait for the disk; a batch beyond it is dropped and counted.
  static constexpr size_t MaxPending = 64u << 20;
  /// The least time between two flushes to the device.
  static constexpr int SyncIntervalMs = 1000;

  /// What ended writing to a file: the error and the number of the last line in the file.
  struct TFailure {
    int Error = 0;
    int64_t LastLine = 0;
  };

  TRecordWriter() = default;
  /// Writes what was handed over, flushes and closes the file, and ends the thread.
  ~TRecordWriter();
  TRecordWriter(const TRecordWriter&) = delete;
  TRecordWriter& operator=(const TRecordWriter&) = delete;

  /// Writing goes to fd from now on (the writer owns it); size is the length of its complete
  /// lines and lastLine the number of the last of them. Waits for the file before it to be
  /// finished, so that the two never interleave.
  void Open(int fd, int64_t size, int64_t lastLine);
  /// Hands text over for writing; lastLine is the number of its last line. False when the text
  /// was dropped because MaxPending bytes are already waiting.
  bool Write(const std::string& text, int64_t lastLine);
  /// Closes the file after what was handed over: flushed to the device, then closed.
  void Close();
  /// Waits until everything handed over is written (and a requested close done).
  void Finish();
  /// The failure that ended the last file, once: true and failure filled if there was one.
  bool TakeFailure(TFailure& failure);

private:
  void Run();
  /// Writer thread: writes FWriting whole or fails (the file cut back to its complete lines).
  bool WriteOut(int fd);
  /// Keeps the failure for TakeFailure (under the lock).
  void Fail(int error);

  std::mutex FLock;
  std::condition_variable FWake; ///< work for the writer
  std::condition_variable FIdle; ///< the writer has caught up
  std::thread FThread;
  bool FStop = false;
  bool FBusy = false;       ///< the writer works outside the lock
  int FFd = -1;             ///< the file written to; -1 after Close or a failure
  bool FCloseAsked = false; ///< close FFd after FPending
  std::string FPending;     ///< handed over, not yet taken by the writer
  int64_t FPendingLine = 0; ///< number of the last line in FPending
  bool FFailed = false;
  TFailure FFailure;
  // Writer thread only:
  std::string FWriting;
  int64_t FFileSize = 0;    ///< bytes of complete lines in the file
  int64_t FWrittenLine = 0; ///< number of the last line in the file
  bool FUnsynced = false;   ///< written since the last flush to the device
};
