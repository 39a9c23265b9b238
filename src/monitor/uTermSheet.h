// The terminal page: the raw bytes of the chosen port in the terminal box and, beside it,
// the last complete messages from that port with a mark whether they were processed.
#pragma once

#include "monitor/uGuiQueue.h"
#include "ports/uPorts.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
class TTermBox;
class TTermCapture;

/// The page form: the terminal box at (16, 16) and the message list at the top right.
class TTerminalSheet : public QWidget {
  Q_OBJECT
public:
  explicit TTerminalSheet(QWidget* parent = nullptr);

  TTermBox* TermBox;
  /// Column 1: counter " | " message; column 2: "x" when the message was processed.
  QTableWidget* CommandList;
  QLabel* LabelCommands; ///< "Gefilterte Befehle"
  QLabel* LabelHandled;  ///< "verarbeitet"
  QLabel* HealthLabel;   ///< the chosen port's health figures, under the terminal box

protected:
  void resizeEvent(QResizeEvent* event) override;
};

/// The terminal page's logic: collects what the receive threads report and shows it.
class TTerm : public QObject, public TTermCollector {
  Q_OBJECT
public:
  /// activeBox is "Terminal aktiv", portChoice the port choice of the ribbon.
  TTerm(TTerminalSheet* sheet, QCheckBox* activeBox, QComboBox* portChoice);
  ~TTerm() override;

  /// Receive thread: one raw byte of the chosen port. At most RawBufferSize bytes wait
  /// between two flushes; more are dropped.
  void LogChar(char c) override;
  /// Receive thread: one complete message and whether an element took it; listed on the GUI
  /// thread in arrival order.
  void LogMessage(const std::string& text, bool handled) override;

  /// GUI thread (the 10 ms connection loop): the bytes collected since the last flush go to
  /// the terminal box in order; the receive threads fill the other buffer meanwhile.
  void Flush();
  /// Stops collecting, and 100 ms later (when every byte in flight has landed) empties the
  /// box, the message list and what is still waiting, then collects again.
  void Clear();
  /// Empties the views at once (start-up, and the end of Clear).
  void ClearViews();
  /// Follows "Terminal aktiv": deselects every port at once and, 100 ms later, selects the
  /// chosen port again if the terminal is still active.
  void ActiveChanged();
  /// Refills the port choice ("1: " + Description ...) when the page is entered.
  void FillPortChoice();
  /// The user chose another port: follow it and clear both views.
  void PortChoiceChanged();
  /// The refresh tick: the chosen port's health figures under the terminal box.
  void ShowHealth();
  /// Shows IndicatorColor through ShowIndicator.
  void UpdateIndicator();
  /// Grey when inactive; yellow when active and disconnected; green when active and connected.
  int32_t IndicatorColor() const;

  bool Clearing() const { return FClearing; }
  /// A clear or a port selection has still to continue.
  bool Waiting() const { return ClearTimer.isActive() || SelectTimer.isActive(); }

  std::atomic<bool> Active{false};
  int SelectedPort = 0; ///< 0-based position in PortList
  /// 64 bits: at 100 000 messages a second an int would overflow within six hours.
  int64_t MessageCounter = 0;
  /// Installed by the main window: colours the page's indicator.
  std::function<void(int32_t)> ShowIndicator;
  /// The capture of the page's ribbon ("Mitschnitt"); created at start-up.
  TTermCapture* Capture = nullptr;

  static constexpr int RawBufferSize = 1000;
  static constexpr int MaxListRows = 51;
  static constexpr int WaitMs = 100;
  /// The message list takes new messages at most this often: a flood costs the GUI thread at
  /// most 51 rows per update.
  static constexpr int ApplyMs = 40;

private:
  struct TLogged {
    std::string Text;
    bool Handled = false;
  };
  void ApplyMessages(std::deque<TLogged>& batch, uint64_t dropped);
  void AddMessageRow(const std::string& text, bool handled);

  TTerminalSheet* Sheet;
  QCheckBox* ActiveBox;
  QComboBox* PortChoice;

  // The two raw buffers: receive threads fill RawBuffer[Filling], Flush shows the other one.
  std::mutex RawLock;
  std::array<std::array<char, RawBufferSize>, 2> RawBuffer{};
  std::array<int, 2> RawCount{};
  int Filling = 0;
  bool NewData = false;

  std::atomic<bool> FClearing{false};
  QTimer ClearTimer;
  QTimer SelectTimer;
  TGuiQueue<TLogged> Messages;
};

/// The terminal page and its logic; created at start-up.
extern TTerminalSheet* TerminalSheet;
extern TTerm* Term;
