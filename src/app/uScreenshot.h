// --screenshot FILE [--page N] [--screenshot-delay SECONDS] [--quit-after SECONDS]: renders
// the main window to a PNG after start-up, for checking the layout without a person at the
// screen; with a delay the grab shows what live data did to the window meanwhile.
#pragma once

#include <QString>
#include <QStringList>

class TScreenshotArgs {
public:
  /// Takes the screenshot options out of args (the rest stays for the command line).
  /// False with a reason when an option lacks its value or the value is not a number.
  bool Take(QStringList& args, QString& error);
  bool Active() const { return !File.isEmpty(); }
  /// Queues Render to run DelaySeconds after the event loop starts (after the start-up's
  /// queued steps, so the command line has been processed by then).
  void Schedule() const;
  /// Selects the page (if given), writes the PNG and schedules the quit (if given); a PNG
  /// that cannot be written ends the program with status 1.
  void Render() const;

  QString File;
  int Page = -1;             ///< -1: the page start-up ended on
  int DelaySeconds = 0;      ///< how long the grab waits after start-up
  int QuitAfterSeconds = -1; ///< -1: keep running; counted from the grab
};
