// The command line.
#include "app/uCmdArgs.h"

#include "app/uFileHandling.h"
#include "app/uMain.h"
#include "app/uSheetSelect.h"
#include "app/uViewMode.h"
#include "document/uSheet.h"

#include <QDir>

namespace {

// Maps the letters a-z to A-Z and leaves other ASCII characters as they are; any character from
// 128 up becomes '\0', so for example 'q' gives 'Q' and '-' stays '-'.
char UpperAscii(QChar c) {
  const char16_t u = c.unicode();
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 'a' + 'A');
  return u < 128 ? static_cast<char>(u) : '\0';
}

/// arg begins with option; only the letters a-z and A-Z are compared without case.
bool MatchesOption(const QString& arg, const QString& option) {
  // Only the option's length is compared, so "-RunModeX" matches "-runmode", while "-run" is too
  // short to match it.
  if (arg.size() < option.size()) return false;
  for (int i = 0; i < option.size(); ++i) {
    const QChar a = arg[i];
    const QChar o = option[i];
    if (a == o) continue;
    // Two different non-ASCII characters are refused here, because UpperAscii would turn both into
    // '\0' and call them equal.
    if (a.unicode() >= 128 || o.unicode() >= 128) return false;
    if (UpperAscii(a) != UpperAscii(o)) return false;
  }
  return true;
}

} // namespace

// Every argument is checked, the project file name included, so its position on the line does not
// matter.
bool TCmdArgs::HasOption(const QString& option) const {
  for (const QString& arg : Args)
    if (MatchesOption(arg, option)) return true;
  return false;
}

TCmdArgs::TProjectLocation TCmdArgs::LocateProject(const QString& arg, const QString& cwd) {
  // The directory part is everything up to the last separator.
  const int slash = arg.lastIndexOf(QLatin1Char('/'));
  // A name with a separator is used as given, and its folder is everything up to and including the
  // last '/', e.g. "a/b.pexa" gives the folder "a/".
  if (slash >= 0) return {arg, arg.left(slash + 1)};
  // cwd gets exactly one trailing '/', so "/w" and "x.pexa" give the file "/w/x.pexa" in the
  // folder "/w/".
  const QString dir = cwd.endsWith(QLatin1Char('/')) ? cwd : cwd + QLatin1Char('/');
  return {dir + arg, dir};
}

void TCmdArgs::ProcessCommandLine() {
  if (Args.isEmpty()) return;
  if (HasOption(QStringLiteral("-fullscreen"))) TViewMode::EnterFullScreen();
  if (HasOption(QStringLiteral("-fullwindow"))) TViewMode::EnterFullWindow();
  const QString first = Args.first();
  // When the first argument is an option there is no file to open, and the return comes before the
  // -runmode and -connect checks below.
  if (first.startsWith(QLatin1Char('-'))) return;
  // The suffix is compared with case, so "X.PEXA" is not opened and the message names the file.
  if (first.endsWith(QStringLiteral(".pexa"), Qt::CaseSensitive))
    OpenProject(first);
  else
    TellNotOpened(TFileHandling::NotProjectText(first) +
                  QStringLiteral("\nProjektdateien enden auf .pexa."));
  // Runs whether or not the project could be opened.
  if (HasOption(QStringLiteral("-runmode"))) MainForm->SelectPage(tpRun);
  if (HasOption(QStringLiteral("-connect"))) {
    MainForm->SelectPage(tpRun);
    Link->Connect();
  }
}

void TCmdArgs::TellNotOpened(const QString& text) const {
  // The caller's own handler comes first, then the file handling's; with neither set, the text is
  // dropped.
  if (ShowMessage)
    ShowMessage(text);
  else if (FileHandling->ShowMessage)
    FileHandling->ShowMessage(text);
}

void TCmdArgs::OpenProject(const QString& arg) {
  const TProjectLocation where = LocateProject(arg, QDir::currentPath());
  const auto tell = [this](const QString& text) { TellNotOpened(text); };
  const QString openError =
      QStringLiteral("Fehler beim Öffnen der Datei \"") + where.File + QLatin1Char('"');
  // A file that cannot be opened leaves the untitled project the program started with.
  if (!FileHandling->LoadProjectFile(where.File.toStdString(), openError, tell))
    FileHandling->NewProject();
}
