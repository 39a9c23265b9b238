// The command line: a project file to open and the options that pick the page, connect
// and choose the view at start.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TCmdArgs {
public:
  /// args: the program's arguments without the program name (and without --screenshot
  /// and its companions).
  explicit TCmdArgs(QStringList args) : Args(std::move(args)) {}

  /// True when any argument begins with option; the letters A-Z compare without case.
  bool HasOption(const QString& option) const;
  /// Opens the project of the first argument and applies the options (once, after the main
  /// window has been shown).
  void ProcessCommandLine();

  /// Where a project named on the command line lives: as given when it names a directory,
  /// otherwise in the working directory cwd. Path ends with a separator.
  struct TProjectLocation {
    QString File;
    QString Path;
  };
  static TProjectLocation LocateProject(const QString& arg, const QString& cwd);

  QStringList Args;
  /// Shows the messages about the project file (why it was not opened, records kept unread);
  /// default: the message box of the file handling.
  std::function<void(const QString&)> ShowMessage;

private:
  void OpenProject(const QString& arg);
  void TellNotOpened(const QString& text) const;
};
