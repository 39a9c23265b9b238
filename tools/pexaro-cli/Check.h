// pexaro-cli check: lint and normalise a project file with the program's own code paths.
#pragma once

#include <QApplication>
#include <QWidget>

#include <memory>

class TFileHandling;
class TSettings;

/// check FILE [--write OUT]: arguments after "check"; program is argv[0]. Returns the exit status.
int CheckProject(int argc, char** argv, const char* program);

/// The application object of the commands that use the program's widgets: offscreen, never
/// shown, Qt's own notes (platform, paths) in the diagnostic trace rather than in the report.
class TWindowlessApp {
public:
  explicit TWindowlessApp(const char* program);

private:
  int Argc = 1;
  char* Argv[2];
  std::unique_ptr<QApplication> App;
};

/// The program's document without a window, as check loads and writes projects: a run sheet
/// with the first sheet and its tab bar, the settings, every registry set in the program's
/// order, and the file handling without dialogs (messages go to stderr). Needs a QApplication;
/// one per process, since the registry is the program's.
class TCheckWorld {
public:
  TCheckWorld();
  ~TCheckWorld();
  TFileHandling& Files() { return *FileHandlingStore; }

private:
  QWidget MainWindow;
  std::unique_ptr<TSettings> SettingsStore;
  std::unique_ptr<TFileHandling> FileHandlingStore;
};
