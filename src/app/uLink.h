// Connecting and disconnecting the link on the GUI side: opens and closes the ports,
// runs the 400 ms redraw timer and, while something needs it, the 10 ms connection loop, closes
// the link when a port reports its device lost, and drives the status box.
#pragma once

#include <QObject>
#include <QTimer>

/// What the status box in the icon row shows.
enum class TLinkState { Disconnected, Connecting, Connected };

class TLink : public QObject {
  Q_OBJECT
public:
  explicit TLink(QObject* parent = nullptr);
  ~TLink() override;

  /// Opens every port. On success the receive threads, the redraw timer, the streaming
  /// elements and the connection loop run until Disconnect; on failure the interface page
  /// is shown. Does nothing while connected or while a connect is under way.
  void Connect();
  /// Closes every port, stops the streams and draws the last values once.
  /// Does nothing while disconnected.
  void Disconnect();
  bool IsConnected() const;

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

  QTimer RefreshTimer; ///< 400 ms, runs Terminal->RefreshTick while connected
  QTimer LoopTimer;    ///< 10 ms, runs ConnectionLoopStep while connected and needed

  static constexpr int RefreshInterval = 400;
  static constexpr int LoopInterval = 10;

private:
  void UpdatePageIndicators();
  bool FConnecting = false;
};

/// The single link control; created at start-up together with Terminal.
extern TLink* Link;
