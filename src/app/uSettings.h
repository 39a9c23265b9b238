// The general settings that travel with every project file (record "PXGENERAL"): compile-state
// display, console flag, and the link's reconnection and stale-value settings.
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

  /// "Automatisch wieder verbinden": after a lost device the link connects again by itself.
  bool AutoReconnect = false;
  /// "Werte veralten nach ... s": input instruments whose channels received nothing for this
  /// long are drawn greyed; 0 is off.
  int StaleSeconds = 0;
  static constexpr int MaxStaleSeconds = 3600;
  void SetAutoReconnect(bool on);
  /// Bounded to 0 .. MaxStaleSeconds.
  void SetStaleSeconds(int seconds);
  /// A new project: both link settings off, as in a file that does not name them.
  void ResetLinkSettings();
  /// Installed at start-up: hands the link settings to the link, the channel store and the
  /// interface page.
  std::function<void()> LinkSettingsChanged;

private:
  bool ConsoleActiveUnbound = true;
};

/// The program's settings instance (created at start-up).
extern TSettings* Settings;
