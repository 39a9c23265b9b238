// --screenshot FILE [--page N] [--quit-after SECONDS]: renders the main window to a PNG
// after start-up, for checking the layout without a person at the screen.
#pragma once

#include <QString>
#include <QStringList>

class TScreenshotArgs {
public:
  /// Takes the screenshot options out of args (the rest stays for the command line).
  /// False with a reason when an option lacks its value or the value is not a number.
  bool Take(QStringList& args, QString& error);
  bool Active() const { return !File.isEmpty(); }
  /// Selects the page (if given), writes the PNG and schedules the quit (if given).
  void Render() const;

  QString File;
  int Page = -1;             ///< -1: the page start-up ended on
  int QuitAfterSeconds = -1; ///< -1: keep running
};
