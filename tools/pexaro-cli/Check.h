// pexaro-cli check: lint and normalise a project file with the program's own code paths.
#pragma once

#include <QWidget>

#include <memory>

class TFileHandling;
class TSettings;

/// check FILE [--write OUT]: arguments after "check"; program is argv[0]. Returns the exit status.
int CheckProject(int argc, char** argv, const char* program);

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
