// The capture's hand-over from the receive threads and its writer thread.
#include "ports/uCapture.h"

#include "core/uCaptureFormat.h"
#include "core/uSystemError.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

TCapture::~TCapture() {
  Stop();
}

bool TCapture::Start(const std::string& fileName, bool overwrite, std::string& error) {
  if (FRunning || FWriter.joinable()) {
    error = "Ein Mitschnitt läuft bereits";
    return false;
  }
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
  FFd = open(fileName.c_str(), flags, 0666);
  if (FFd < 0) {
    error = SystemErrorText(errno);
    return false;
  }
  FFileName = fileName;
  FSummary = TCaptureSummary();
  FWritten = 0;
  FStart = std::chrono::steady_clock::now();
  WriteOut(Capture::HeaderLines(std::time(nullptr)), 0, 0);
  if (!FSummary.Error.empty()) {
    error = FSummary.Error;
    close(FFd);
    FFd = -1;
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(FLock);
    FFill.clear();
    FOverflowing = false;
    FLostPieces = FLostBytes = 0;
    FStopping = false;
    FPorts.clear();
  }
  FWriter = std::thread([this] { Run(); });
  FRunning = true;
  return true;
}

void TCapture::SetPorts(const std::vector<const TPXPort*>& ports,
                        const std::vector<std::string>& descriptions) {
  std::lock_guard<std::mutex> lock(FLock);
  FPorts = ports;
  const int64_t now = NowUs();
  // The notes go through the hand-over, so they stand in the file where the change happened.
  for (size_t i = 0; i < ports.size(); ++i) {
    const std::string line =
        Capture::PortLine(static_cast<int>(i + 1), i < descriptions.size() ? descriptions[i] : "");
    Append({now, static_cast<int32_t>(i + 1), static_cast<uint32_t>(line.size()), 'N'}, line);
  }
  FWake.notify_one();
}

int64_t TCapture::NowUs() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               FStart)
      .count();
}

void TCapture::Append(const TPieceHead& head, std::string_view bytes) {
  const char* h = reinterpret_cast<const char*>(&head);
  FFill.append(h, sizeof head);
  FFill.append(bytes.data(), bytes.size());
}

void TCapture::Arrived(const TPXPort& port, std::string_view bytes, char kind) {
  if (!FRunning.load(std::memory_order_relaxed)) return;
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (FStopping) return;
    const auto found = std::find(FPorts.begin(), FPorts.end(), &port);
    const size_t need = sizeof(TPieceHead) + bytes.size();
    // Once one piece did not fit, the later ones are lost as well until the writer has taken
    // the buffer: the file then misses one stretch, at the place its note says.
    if (found == FPorts.end() || FOverflowing || FFill.size() + need > HandOverBytes) {
      FOverflowing = found != FPorts.end();
      ++FLostPieces;
      FLostBytes += static_cast<int64_t>(bytes.size());
      return;
    }
    wake = FFill.empty();
    // The time is taken under the lock, so the times of all ports rise in the file's order.
    Append({NowUs(), static_cast<int32_t>(found - FPorts.begin() + 1),
            static_cast<uint32_t>(bytes.size()), kind},
           bytes);
  }
  // Only the first piece after a take wakes the writer; it looks again before it sleeps.
  if (wake) FWake.notify_one();
}

void TCapture::Run() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    FWake.wait_for(lock, std::chrono::milliseconds(WriterWakeMs),
                   [&] { return !FFill.empty() || FLostPieces > 0 || FStopping; });
    const bool last = FStopping;
    std::swap(FFill, FDraining);
    const int64_t lostPieces = FLostPieces, lostBytes = FLostBytes;
    FLostPieces = FLostBytes = 0;
    FOverflowing = false;
    lock.unlock();

    // The lines are made and written while the receive threads fill the other buffer.
    FText.clear();
    int64_t pieces = 0, bytes = 0;
    for (size_t at = 0; at < FDraining.size();) {
      TPieceHead head;
      std::memcpy(&head, FDraining.data() + at, sizeof head);
      const std::string_view data(FDraining.data() + at + sizeof head, head.Length);
      at += sizeof head + head.Length;
      if (head.Kind == 'N') {
        FText.append(data);
        continue;
      }
      Capture::AppendLine(FText, head.TimeUs, head.Port, head.Kind, data);
      ++pieces;
      bytes += head.Length;
    }
    FDraining.clear();
    if (lostPieces > 0) FText += Capture::LostLine(lostBytes, lostPieces);
    FSummary.LostPieces += lostPieces;
    FSummary.LostBytes += lostBytes;
    WriteOut(FText, pieces, bytes);
    if (last) {
      WriteOut("# Ende: " + std::to_string(FSummary.Pieces) + " Lesevorgänge und Datagramme, " +
                   std::to_string(FSummary.Bytes) + " Bytes\n",
               0, 0);
      break;
    }
    lock.lock();
  }
  if (FFd >= 0 && fdatasync(FFd) != 0 && FSummary.Error.empty())
    FSummary.Error = SystemErrorText(errno);
}

void TCapture::WriteOut(const std::string& text, int64_t pieces, int64_t bytes) {
  // After a failed write nothing more reaches the file; what follows counts as lost.
  if (!FSummary.Error.empty()) {
    FSummary.LostPieces += pieces;
    FSummary.LostBytes += bytes;
    return;
  }
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(FFd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      FSummary.Error = SystemErrorText(n < 0 ? errno : ENOSPC);
      // The file ends on its last complete line: a cut line would read back as other bytes.
      if (ftruncate(FFd, FWritten) != 0) FSummary.Error += " (Datei unvollständig)";
      FSummary.LostPieces += pieces;
      FSummary.LostBytes += bytes;
      return;
    }
    done += static_cast<size_t>(n);
  }
  FWritten += static_cast<off_t>(done);
  FSummary.Pieces += pieces;
  FSummary.Bytes += bytes;
}

TCaptureSummary TCapture::Stop() {
  if (!FWriter.joinable()) return FSummary;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStopping = true;
  }
  FRunning = false;
  FWake.notify_one();
  FWriter.join();
  if (close(FFd) != 0 && FSummary.Error.empty()) FSummary.Error = SystemErrorText(errno);
  FFd = -1;
  return FSummary;
}
