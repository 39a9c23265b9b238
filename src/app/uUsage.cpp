// The program's own options in the GNU form.
#include "app/uUsage.h"

#include "uVersion.h"

#include <cstdio>

namespace {

// Written out unchanged by PrintHelpOrVersion; adjacent literals join into one string, and the
// padding in each keeps the option descriptions in one column.
const char* const HelpText =
    "Usage: pexaro [PROJECT.pexa] [OPTION]...\n"
    "Builds and runs operator dashboards that talk to devices over serial lines, UDP and MQTT.\n"
    "\n"
    "  PROJECT.pexa        the project to open; it must be the first argument and its name\n"
    "                      must end in .pexa (lower case). It opens on the page \"Bearbeiten\".\n"
    "  -runmode            start on the page \"Ausf\xC3\xBChren\" (run mode)\n"
    "  -connect            start in run mode and connect\n"
    "  -fullwindow         start in the full-window view (no ribbon)\n"
    "  -fullscreen         start in the full-screen view\n"
    "These options match any argument that begins with them, in any letter case. -runmode and\n"
    "-connect are looked at only when the first argument is not an option (normally the\n"
    "project). Other single-dash arguments are ignored or taken by Qt (-style, -platform ...).\n"
    "\n"
    "  --screenshot FILE   write a picture of the main window, with the menus and dialogs\n"
    "                      open over it, to FILE (PNG) after start-up; without a display\n"
    "                      the program then runs offscreen\n"
    "  --sheet N           the sheet to show in the picture (from 0)\n"
    "  --page N            the page to show in the picture (0 to 4)\n"
    "  --click NAME        click the control NAME of the main window after start-up: a\n"
    "                      button or check box (CheckBox1, \"Terminal aktiv\"), a menu item\n"
    "                      (MenuItem_PXNumeric) or any other control, at its centre; X,Y\n"
    "                      clicks at that point of the window; may be repeated; a click\n"
    "                      that opens a dialog (IconButton2) comes last\n"
    "  --hover X,Y         move the mouse to the point X,Y of the window (a chart's read-out)\n"
    "  --right-click X,Y   right click at X,Y (a chart's context menu opens)\n"
    "  --screenshot-delay SECONDS  take the picture SECONDS after start-up\n"
    "  --quit-after SECONDS        end the program SECONDS after the picture\n"
    "  --help              display this help and exit\n"
    "  --version           output version information and exit\n"
    "\n"
    "Example: pexaro anlage.pexa -connect -fullscreen\n";

} // namespace

bool PrintHelpOrVersion(const QStringList& args) {
  // Arguments are checked in order and only exact matches count, so whichever of --help and
  // --version comes first decides; "--help=x" matches neither.
  for (const QString& a : args) {
    if (a == QLatin1String("--help")) {
      std::fputs(HelpText, stdout);
      return true;
    }
    if (a == QLatin1String("--version")) {
      // PEXARO_VERSION is joined to the neighbouring literals at compile time, so it has to expand
      // to a string literal.
      std::fputs("pexaro (Pexaro) " PEXARO_VERSION "\n", stdout);
      return true;
    }
  }
  // False: neither option was given.
  return false;
}

QString UnknownOption(const QStringList& args) {
  for (const QString& a : args)
    if (a.startsWith(QLatin1String("--")) && a.size() > 2) return a;
  // An empty string means every argument was accepted.
  return {};
}

void PrintUnknownOption(const QString& option) {
  // qPrintable yields a temporary 8-bit copy that lives until the end of this statement, long
  // enough for fprintf.
  std::fprintf(stderr,
               "pexaro: unrecognized option '%s'\nTry 'pexaro --help' for more information.\n",
               qPrintable(option));
}
