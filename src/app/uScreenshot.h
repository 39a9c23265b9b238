// --screenshot FILE [--sheet N] [--page N] [--click NAME ...] [--screenshot-delay SECONDS]
// [--quit-after SECONDS]: renders the main window, with the menus and dialogs open over it, to a
// PNG after start-up, for checking the layout without a person at the screen. The sheet and the
// page are chosen and the named buttons or check boxes are clicked once start-up is over, so a
// delay shows what live data did to that page.
#pragma once

#include <QString>
#include <QStringList>

class TScreenshotArgs {
public:
  /// Takes the screenshot options out of args (the rest stays for the command line).
  /// False with a reason when an option lacks its value or the value is not a number.
  bool Take(QStringList& args, QString& error);
  bool Active() const { return !File.isEmpty(); }
  /// Queues Prepare for when the event loop starts (after the start-up's queued steps, so the
  /// command line has been processed by then) and Render DelaySeconds later.
  void Schedule() const;
  /// Selects the sheet and the page (if given) and clicks the named controls of the main window
  /// in order: a button or check box, a menu item, any other control (a click at its centre on
  /// what lies there) or a point "X,Y" of the window. A sheet the project does not have or a
  /// name that is none of these ends the program with status 1. A click that opens a modal
  /// dialog returns only when the dialog closes (at the quit), so it comes last.
  bool Prepare() const;
  /// Writes the PNG of the main window with the menus and dialogs open over it and schedules
  /// the quit (if given); a PNG that cannot be written ends the program with status 1.
  void Render() const;

  QString File;
  int Page = -1;             ///< -1: the page start-up ended on
  int Sheet = -1;            ///< sheet index from 0; -1: the sheet start-up ended on
  QStringList Clicks;        ///< object names of buttons or check boxes to click
  int DelaySeconds = 0;      ///< how long the grab waits after start-up
  int QuitAfterSeconds = -1; ///< -1: keep running; counted from the grab

private:
  mutable bool Failed = false; ///< Prepare failed: no picture
};
