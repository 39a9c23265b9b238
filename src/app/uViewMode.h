// The three ways the main window presents itself: normal with the ribbon, full window
// without the ribbon, and borderless full screen.
#pragma once

#include <QRect>

class TViewMode {
public:
  enum { vmNormal = 0, vmFullWindow = 1, vmFullScreen = 2 };

  /// Hides the ribbon and shows the full-window bar (only from the normal view).
  static void EnterFullWindow();
  /// Back to the normal view with the ribbon.
  static void LeaveFullWindow();
  /// Hides the ribbon, makes the window borderless and monitor-sized, shows the full-screen
  /// bar (only from the normal view).
  static void EnterFullScreen();
  /// Restores the window's bounds (or maximised state) and the ribbon.
  static void LeaveFullScreen();
  /// Leaves whichever of the two views is on (Escape).
  static void LeaveView();

  static int ViewMode;
  static bool SavedMaximized; ///< the window state when full screen was entered
  static QRect SavedBounds;   ///< the window bounds when full screen was entered

private:
  static void HideRibbon();
  static void ShowRibbon();
  static void ToggleFullScreen();
  static void AliveBackToRibbon();
};
