// The capture: every read and datagram that arrives on a port, with its arrival time and port,
// written to a capture file by a thread of its own, so neither the receive threads nor the GUI
// thread ever wait for the disk.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <vector>

class TPXPort;

/// The capture as the receive threads see it.
class TCaptureSink {
public:
  virtual ~TCaptureSink() = default;
  /// Receive thread: bytes arrived on port in one read (kind 'S') or one datagram ('D'), as the
  /// device gave them. Never waits for the disk.
  virtual void Arrived(const TPXPort& port, std::string_view bytes, char kind) = 0;
};

/// How a capture went.
struct TCaptureSummary {
  int64_t Pieces = 0;     ///< reads and datagrams written
  int64_t Bytes = 0;      ///< their bytes
  int64_t LostPieces = 0; ///< reads and datagrams that could not be kept
  int64_t LostBytes = 0;
  std::string Error; ///< why the file could not be written (German), empty when it could
  bool Complete() const { return LostPieces == 0 && Error.empty(); }
};

/// One capture at a time into one file. The receive threads hand what arrives over through two
/// buffers of at most HandOverBytes each: they append to one under a short lock while the
/// writer thread turns the other into lines and writes them. Only when the writer falls behind
/// by a whole buffer is anything dropped: from then until the writer takes the buffer, every
/// arrival is counted as lost, and a note in the file says how much is missing at that place.
class TCapture : public TCaptureSink {
public:
  TCapture() = default;
  ~TCapture() override;
  TCapture(const TCapture&) = delete;
  TCapture& operator=(const TCapture&) = delete;

  /// Creates fileName (replacing an existing file only when overwrite is set), writes the
  /// header and starts the writer; time 0 is now. False with the reason (German) in error.
  bool Start(const std::string& fileName, bool overwrite, std::string& error);
  /// Names the ports by number (1-based position in ports) from now on and notes each with its
  /// description in the file; called at the start and whenever the link is connected, since
  /// ports may have been added or removed meanwhile. Ports are only compared, never used.
  void SetPorts(const std::vector<const TPXPort*>& ports,
                const std::vector<std::string>& descriptions);
  /// Takes nothing more, writes what is pending, notes the end and closes the file.
  TCaptureSummary Stop();
  bool Running() const { return FRunning; }
  /// The file being written (or written last).
  const std::string& FileName() const { return FFileName; }

  void Arrived(const TPXPort& port, std::string_view bytes, char kind) override;

  /// Bytes (with a few bytes of bookkeeping per piece) one hand-over buffer holds.
  static constexpr size_t HandOverBytes = 16 << 20;
  /// Longest wait of the writer before it looks again, also when nothing was handed over.
  static constexpr int WriterWakeMs = 200;

private:
  /// A piece in the hand-over buffer: this header, then its bytes. Kind 'N' is a note line.
  struct TPieceHead {
    int64_t TimeUs;
    int32_t Port;
    uint32_t Length;
    char Kind;
  };
  void Append(const TPieceHead& head, std::string_view bytes);
  void Run();
  /// Writes out (all of it, or the error is kept and the rest counted as lost).
  void WriteOut(const std::string& text, int64_t pieces, int64_t bytes);
  int64_t NowUs() const;

  std::atomic<bool> FRunning{false};
  std::mutex FLock; ///< guards everything below up to FWake
  std::string FFill;
  bool FOverflowing = false; ///< since the last take; later arrivals are lost too, in order
  int64_t FLostPieces = 0, FLostBytes = 0; ///< since the last take
  bool FStopping = false;
  std::vector<const TPXPort*> FPorts;
  std::condition_variable FWake;

  // The writer's own.
  std::string FDraining;
  std::string FText;
  TCaptureSummary FSummary;
  int FFd = -1;
  off_t FWritten = 0; ///< bytes of complete writes in the file
  std::thread FWriter;
  std::chrono::steady_clock::time_point FStart;
  std::string FFileName;
};
