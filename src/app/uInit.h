// Start-up: creates every long-lived object of the program once, in a fixed order, and
// applies the command line when the event loop first becomes idle.
#pragma once

#include <QStringList>

/// Creates the run sheet, the first sheet, the tab bars, the page hosts, the registries,
/// the channel store and the link, then enters edit mode. Runs once, after MainForm exists.
void Init();

/// Installs SecondInit for the first idle moment of the event loop; args are the
/// program's arguments for the command line (without the program name).
void InstallSecondInit(const QStringList& args);

/// Realigns the current sheet, processes the command line and sets the help memo fonts.
/// Runs once; later calls do nothing.
void SecondInit();
