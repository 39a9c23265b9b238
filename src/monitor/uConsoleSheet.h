// The console page: the texts the device sends on channel 0, as lines of a read-only view.
#pragma once

#include "monitor/uConsoleText.h"
#include "protocol/uTerminal.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QCheckBox;
class QFrame;
class QPlainTextEdit;
class QScrollArea;

/// The page form: a scroll box with a dark frame and, 8 pixels inside it, the text view.
class TConsoleSheet : public QWidget {
  Q_OBJECT
public:
  explicit TConsoleSheet(QWidget* parent = nullptr);

  QScrollArea* ScrollBox1;
  QFrame* Shape1;
  QPlainTextEdit* Memo1;
};

/// The console page's logic; the channel store hands it channel 0. Texts are split into lines
/// as they arrive (TConsoleText), and the view takes what is pending at most every ApplyMs: a
/// flood of messages costs the GUI thread one screenful per update, never one step per message.
class TCons : public QObject, public TConsoleSink {
  Q_OBJECT
public:
  explicit TCons(TConsoleSheet* sheet);
  ~TCons() override;

  // TConsoleSink (decoding thread, under DecoderLock).
  bool ConsoleActive() const override { return Active; }
  void ConsoleMessage(std::string_view text) override;

  /// GUI thread: adds a channel 0 text from its type letter on ("S", "F", "s" or "f"; others
  /// are ignored) and shows it at once. "\n" (backslash n), a carriage return (with or without
  /// line feed) and a line feed start new lines; a line feed right before a carriage return
  /// starts none. Nothing happens while inactive.
  void AddText(const std::string& text);
  /// The view becomes one empty line.
  void Clear();
  /// Sets the active flag and shows it on the indicator.
  void SetActive(bool active);
  /// Shows IndicatorColor through ShowIndicator.
  void UpdateIndicator();
  /// Grey when inactive; yellow when active and disconnected; green when active and connected.
  int32_t IndicatorColor() const;
  /// Scrolls the view to its last line (when the page is entered).
  void ScrollToEnd();
  /// GUI thread: shows what is pending now.
  void Apply();

  std::atomic<bool> Active{false};
  /// Installed by the main window: colours the page's indicator.
  std::function<void(int32_t)> ShowIndicator;

  /// The view keeps at most this many lines.
  static constexpr int MaxLines = static_cast<int>(TConsoleText::MaxLines);
  /// The view takes new text at most this often.
  static constexpr int ApplyMs = 40;

private:
  /// Decoding thread: the view is to take what is pending (one queued call while none waits).
  void Schedule();

  TConsoleSheet* Sheet;
  TConsoleText FText;
  TConsoleText::TPending FTaken; ///< GUI thread: what is being applied; keeps its storage
  std::atomic<bool> FScheduled{false};
  QTimer FLater; ///< an update that came too soon after the last one waits for it
  QElapsedTimer FSinceApply;
  uint64_t FDroppedTraced = 0;
};

/// The console page and its logic; created at start-up.
extern TConsoleSheet* ConsoleSheet;
extern TCons* Cons;
