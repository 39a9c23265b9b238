// The console page: the texts the device sends on channel 0, as lines of a read-only view.
#pragma once

#include "monitor/uGuiQueue.h"
#include "protocol/uTerminal.h"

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

/// The console page's logic; the channel store hands it channel 0.
class TCons : public QObject, public TConsoleSink {
  Q_OBJECT
public:
  explicit TCons(TConsoleSheet* sheet);
  ~TCons() override;

  // TConsoleSink (decoding thread, under DecoderLock).
  bool ConsoleActive() const override { return Active; }
  void ConsoleMessage(std::string_view text) override;

  /// GUI thread: adds a channel 0 text from its type letter on ("S", "F", "s" or "f"; others
  /// are ignored). "\n" (backslash n), a carriage return (with or without line feed) and a
  /// line feed start new lines. Nothing happens while inactive.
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

  std::atomic<bool> Active{false};
  /// Installed by the main window: colours the page's indicator.
  std::function<void(int32_t)> ShowIndicator;

  /// The view keeps at most this many lines.
  static constexpr int MaxLines = 201;

private:
  void AppendToLastLine(std::string_view part);
  void NewLine();

  TConsoleSheet* Sheet;
  TGuiQueue<std::string> Texts;
};

/// The console page and its logic; created at start-up.
extern TConsoleSheet* ConsoleSheet;
extern TCons* Cons;
