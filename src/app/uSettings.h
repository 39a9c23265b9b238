// The general settings that travel with every project file (record "PXGENERAL").
#pragma once

#include <functional>

/// The general settings. The registered set's factory returns the one instance, so a loaded
/// record changes the running program.
class TSettings {
public:
  /// Creates the "PXGENERAL" set (start-up, after the sheet set).
  void RegisterSet();

  /// Installed by the main window: the "Kompilierstatus" check box takes the value (its change
  /// handler applies or removes the colouring). Without it ShowCompileState is set directly.
  std::function<void(bool)> SetCompileStateBox;
  /// Installed by the console page: its active flag. Without it a local flag stands in.
  std::function<bool()> GetConsoleActive;
  /// Installed by the console page: the "Konsole aktiv" check box, the flag and the page update.
  std::function<void(bool)> SetConsoleActive;

private:
  bool ConsoleActiveUnbound = true;
};

/// The program's settings instance (created at start-up).
extern TSettings* Settings;
