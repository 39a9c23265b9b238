// Connecting and disconnecting the link on the GUI side: opens and closes the ports without
// waiting for them (their threads open, settle and drain side by side), runs the 400 ms redraw
// timer and, while something needs it, the 10 ms connection loop, closes the link when a port
// reports its device lost and then, when the project asks for it, connects again every second,
// and drives the status box.
#pragma once

#include <QObject>
#include <QTimer>

/// What the status box in the icon row shows.
enum class TLinkState { Disconnected, Connecting, Connected, Disconnecting, Reconnecting };

class TLink : public QObject {
  Q_OBJECT
public:
  /// Where the link stands. Every step between two of them is taken when the ports' threads
  /// report that they have opened or ended (Advance), so the window never waits for a device.
  enum class TPhase {
    Idle,          ///< disconnected
    Connecting,    ///< the ports are opening
    Failing,       ///< a port failed to open: all are closing again
    Connected,     ///< open and receiving
    Disconnecting, ///< the ports are draining and closing
    Waiting,       ///< the device was lost: the next connect attempt is due
    Testing,       ///< "Verbindungstest": opening, then closing again
  };

  explicit TLink(QObject* parent = nullptr);
  ~TLink() override;

  /// Starts opening every port; the link opens once all have, all or nothing. A failed connect
  /// shows the interface page. While a reconnect is due it is tried at once. Does nothing while
  /// the link is open or on its way.
  void Connect();
  /// Closes every port, stops the streams and, once the ports have ended, draws the last values
  /// once. Also ends reconnecting. Waits at most SyncWaitMs for the ports; what takes longer (a
  /// device that does not read) finishes on its own.
  void Disconnect();
  /// Disconnect, waiting until every port has ended (closing the program, a new project).
  void DisconnectNow();
  /// "Verbindungstest": opens and closes every port once while the link is down; the port boxes
  /// show which one opens and why another does not.
  void Test();
  bool IsConnected() const;
  TPhase Phase() const { return FPhase; }
  /// No connect, disconnect or test is under way, and no reconnect is due.
  bool Settled() const { return FPhase == TPhase::Idle || FPhase == TPhase::Connected; }

  /// After a lost device, connect again every ReconnectInterval ms until it works, the user
  /// disconnects, enters edit mode or closes (project setting "Automatisch wieder verbinden").
  bool AutoReconnect = false;

  /// Enables RefreshTimer, then StreamStart of every streaming element (document order).
  void StartStreams();
  /// Disables RefreshTimer, then StreamStop of every streaming element.
  void StopStreams();

  /// One pass of the connection loop (every 10 ms while connected and needed): hands the
  /// collected traffic to the terminal page.
  void ConnectionLoopStep();
  /// Runs the connection loop while connected and something needs it, stops it otherwise. An
  /// idle link then wakes the program only for the redraw: a lost device is reported by its
  /// port at once, not found by polling.
  void UpdateLoop();
  /// Whether the connection loop has work while connected: the terminal page is active.
  bool LoopNeeded() const;
  /// The step the ports' threads ask for: takes the outcome of the opens or closes once all
  /// ports are done. Safe to call at any time. Invokable by name, so that a port's thread asks
  /// for it without handing the GUI thread an object of its own.
  Q_INVOKABLE void Advance();

  QTimer RefreshTimer;   ///< 400 ms, runs the refresh tick while connected
  QTimer LoopTimer;      ///< 10 ms, runs ConnectionLoopStep while connected and needed
  QTimer ReconnectTimer; ///< single shot, the next connect attempt after a lost device

  static constexpr int RefreshInterval = 400;
  static constexpr int LoopInterval = 10;
  static constexpr int ReconnectInterval = 1000;
  /// How long Connect and Disconnect wait for ports that finish at once (no port, a device that
  /// is not there, queues already empty) before they leave the rest to the ports' threads.
  static constexpr int SyncWaitMs = 20;

private:
  void BeginAttempt();
  void Opened();
  void AttemptFailed();
  /// While a lost link is being reconnected (and that is allowed), waits for the next attempt
  /// and returns true; otherwise the link is idle and not reconnecting.
  bool WaitForNextAttempt();
  void CloseLink(bool lost);
  void Closed();
  Q_INVOKABLE void Lost();
  void RefreshTick();
  /// Status box while the ports open: "Verbinden..." with the count of ports that are done.
  void ShowProgress();
  void ShowState(TLinkState state);
  void UpdatePageIndicators();
  /// Waits up to SyncWaitMs until done() holds; true when it does.
  template <class F> static bool WaitBriefly(F done);

  TPhase FPhase = TPhase::Idle;
  /// The attempts under way come from a lost device: failures wait for the next attempt.
  bool FReconnecting = false;
  /// The test has shown the outcomes and waits for the ports to close.
  bool FTestClosing = false;
};

/// The single link control; created at start-up together with Terminal.
extern TLink* Link;
