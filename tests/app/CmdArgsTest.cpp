// The command line: option matching, where a project is looked for, what is processed.
#include "AppFixture.h"

#include "app/uCmdArgs.h"
#include "app/uFileHandling.h"
#include "app/uLink.h"
#include "app/uMain.h"
#include "app/uSettings.h"
#include "app/uSheetSelect.h"
#include "app/uViewMode.h"
#include "document/uPXControls.h"
#include "protocol/uTerminal.h"

#include <QDir>
#include <QTemporaryDir>

// An argument matches when it begins with the option, ignoring letter case, anywhere on the line:
// "-ConNectNow" matches "-connect", while "-conn" is too short and "--connect" differs at its
// second character.
TEST(CmdArgs, OptionsMatchByPrefixIgnoringCaseOfLetters) {
  struct TCase {
    QStringList Args;
    const char* Option;
    bool Has;
  };
  const TCase cases[] = {
      {{"-connect"}, "-connect", true},
      {{"-CONNECT"}, "-connect", true},
      {{"-ConNectNow"}, "-connect", true},
      {{"x.pexa", "-runmode"}, "-runmode", true},
      {{"-conn"}, "-connect", false},
      {{"connect"}, "-connect", false},
      {{"--connect"}, "-connect", false},
      {{}, "-connect", false},
      {{"-fullscreen", "-fullwindow"}, "-fullwindow", true},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TCmdArgs(c.Args).HasOption(QString::fromLatin1(c.Option)), c.Has)
        << c.Args.join(' ').toStdString() << " / " << c.Option;
}

// A bare name gets the working directory in front; with cwd "/" there is no doubled slash. A path
// with a directory is kept as given, and a relative one is not joined to cwd. Path is the
// directory part with a trailing slash, unaffected by a dot like "v1.2".
TEST(CmdArgs, ProjectWithoutDirectoryLivesInTheWorkingDirectory) {
  struct TCase {
    const char* Arg;
    const char* Cwd;
    const char* File;
    const char* Path;
  };
  const TCase cases[] = {
      {"demo.pexa", "/home/op", "/home/op/demo.pexa", "/home/op/"},
      {"demo.pexa", "/", "/demo.pexa", "/"},
      {"/data/v1.2/demo.pexa", "/home/op", "/data/v1.2/demo.pexa", "/data/v1.2/"},
      {"sub/demo.pexa", "/home/op", "sub/demo.pexa", "sub/"},
  };
  for (const TCase& c : cases) {
    const auto where =
        TCmdArgs::LocateProject(QString::fromLatin1(c.Arg), QString::fromLatin1(c.Cwd));
    EXPECT_EQ(where.File, QString::fromLatin1(c.File)) << c.Arg;
    EXPECT_EQ(where.Path, QString::fromLatin1(c.Path)) << c.Arg;
  }
}

namespace {

struct TRun {
  QStringList Messages;
  int Page;
  bool Connected;
  int ViewMode;
  QString Caption;
};

// ShowMessage is replaced so messages collect in run.Messages instead of opening a dialog; the
// state is read right after processing.
TRun Process(const QStringList& args) {
  TRun run;
  TCmdArgs cmd(args);
  cmd.ShowMessage = [&run](const QString& text) { run.Messages << text; };
  cmd.ProcessCommandLine();
  run.Page = MainForm->ActivePage();
  run.Connected = Terminal->Connected;
  run.ViewMode = TViewMode::ViewMode;
  run.Caption = MainForm->windowTitle();
  return run;
}

} // namespace

TEST_F(AppTest, CommandLineRules) {
  // The message names the full path in the working directory, as LocateProject builds it from the
  // bare argument.
  const QString missing = QDir::currentPath() + QStringLiteral("/no-such-project.pexa");
  const QString notOpened = QStringLiteral("Fehler beim Öffnen der Datei \"") + missing +
                            QStringLiteral("\"\nDatei oder Ordner nicht gefunden");
  // The extension check is case-sensitive: "no-such-project.PEXA" is rejected as no project,
  // although options ignore case.
  const auto notPexa = [](const char* arg) {
    return QStringLiteral("Keine gültige Projektdatei: ") + arg +
           QStringLiteral("\nProjektdateien enden auf .pexa.");
  };
  struct TCase {
    QStringList Args;
    QStringList Messages;
    int Page;
    bool Connected;
    int ViewMode;
  };
  // A first argument starting with "-" skips everything except the view options: "-fullwindow"
  // alone still gives view mode 1. An option after a file that fails still applies: "-runmode"
  // shows the run page, and "-connect" also connects.
  const TCase cases[] = {
      {{}, {}, tpEdit, false, 0},
      {{"-connect"}, {}, tpEdit, false, 0},           // the first argument begins with "-"
      {{"-runmode", "x.pexa"}, {}, tpEdit, false, 0}, // the same
      {{"no-such-project.PEXA"}, {notPexa("no-such-project.PEXA")}, tpEdit, false, 0},
      {{"no-such-project.PEXA", "-runmode"}, {notPexa("no-such-project.PEXA")}, tpRun, false, 0},
      {{"no-such-project.pexa"}, {notOpened}, tpEdit, false, 0},
      {{"no-such-project.pexa", "-connect"}, {notOpened}, tpRun, true, 0},
      {{"readme.txt", "-RunMode"}, {notPexa("readme.txt")}, tpRun, false, 0},
      {{"-fullwindow"}, {}, tpEdit, false, 1},
      {{"-fullscreen", "-fullwindow"}, {}, tpEdit, false, 2},
  };
  for (const TCase& c : cases) {
    // Each case starts from a reset program; the call after the loop leaves it reset for the next
    // test.
    StartProgram();
    const TRun run = Process(c.Args);
    const std::string args = c.Args.join(' ').toStdString();
    EXPECT_EQ(run.Messages, c.Messages) << args;
    EXPECT_EQ(run.Page, c.Page) << args;
    EXPECT_EQ(run.Connected, c.Connected) << args;
    EXPECT_EQ(run.ViewMode, c.ViewMode) << args;
    // Nothing was opened: the project is the untitled one, never titled after the argument.
    EXPECT_EQ(run.Caption, QStringLiteral("Pexaro")) << args;
    EXPECT_TRUE(ProjectFile.empty()) << args;
  }
  StartProgram();
}

// The project is saved with the box off, then the box is switched on before the project is opened
// again through the command line.
TEST_F(AppTest, ProjectFromTheCommandLineBringsItsSettings) {
  // A project saved with "Kompilierstatus" off switches the box off when it is opened.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("anlage.pexa"));
  MainForm->CheckBoxCompileState->setChecked(false);
  ASSERT_TRUE(FileHandling->SaveProjectAsFile(file.toStdString()));
  FileHandling->NewProject();
  MainForm->CheckBoxCompileState->setChecked(true);

  const QString cwd = QDir::currentPath();
  // The working directory is switched so the bare name "anlage.pexa" resolves to the temporary
  // directory. It is restored before any check, so no later test runs there.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  const TRun run = Process({QStringLiteral("anlage.pexa"), QStringLiteral("-runmode")});
  QDir::setCurrent(cwd);

  EXPECT_TRUE(run.Messages.isEmpty());
  EXPECT_EQ(run.Page, tpRun);
  EXPECT_FALSE(MainForm->CheckBoxCompileState->isChecked());
  EXPECT_FALSE(ShowCompileState);
  // ProjectPath is expected in canonical form, so a temporary directory reached through a symlink
  // still compares equal.
  EXPECT_EQ(QString::fromStdString(ProjectPath), QDir(dir.path()).canonicalPath() + '/');
  EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("anlage - Pexaro"));
  // The box is put back on, since StartProgram resets ShowCompileState but not the checkbox.
  MainForm->CheckBoxCompileState->setChecked(true);
}
