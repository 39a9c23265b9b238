// The file commands: dialogs asked or not, the caption, the error messages and the name helpers.
#include "DocumentFixture.h"

#include "app/uFileHandling.h"
#include "document/uSheet.h"
#include "instruments/uPXInOut.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using FileHandlingTest = DocumentTest;

// Each case gives a file name, the folder ExtractPath should return with its trailing separator,
// and the name StripExtension should return. The third case expects the cut at the last dot even
// when that dot lies in a folder name, so "/home/nutzer/v1.2/halle" becomes "/home/nutzer/v1". A
// name with no folder gives an empty path.
TEST(FileNames, DirectoryAndExtensionHelpers) {
  struct Case {
    const char* name;
    const char* path;
    const char* stripped;
  };
  const Case cases[] = {
      {"/home/nutzer/Anlagen/halle.pexa", "/home/nutzer/Anlagen/", "/home/nutzer/Anlagen/halle"},
      {"/home/nutzer/v1.2/halle.pexa", "/home/nutzer/v1.2/", "/home/nutzer/v1.2/halle"},
      {"/home/nutzer/v1.2/halle", "/home/nutzer/v1.2/", "/home/nutzer/v1"},
      {"C:\\Daten\\halle.pexa", "C:\\Daten\\", "C:\\Daten\\halle"},
      {"halle.pexa", "", "halle"},
      {"halle", "", "halle"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractPath(c.name), c.path) << c.name;
    EXPECT_EQ(StripExtension(c.name), c.stripped) << c.name;
  }
  // ProjectPath is global state shared by every test, so it is set here and cleared at the end.
  // RelativeName drops the prefix only for a file that lies directly in "/p/" and leaves a
  // subfolder path absolute. AbsoluteName puts "/p/" before any name that does not start with "/",
  // including "../", and leaves an empty name empty.
  ProjectPath = "/p/";
  EXPECT_EQ(RelativeName("/p/bild.png"), "bild.png");
  EXPECT_EQ(RelativeName("/p/sub/bild.png"), "/p/sub/bild.png");
  EXPECT_EQ(AbsoluteName("bild.png"), "/p/bild.png");
  EXPECT_EQ(AbsoluteName("/q/bild.png"), "/q/bild.png");
  EXPECT_EQ(AbsoluteName("../bilder/bild.png"), "/p/../bilder/bild.png");
  EXPECT_EQ(AbsoluteName("sub/bild.png"), "/p/sub/bild.png");
  EXPECT_EQ(AbsoluteName(""), "");
  ProjectPath.clear();
}

TEST_F(FileHandlingTest, SaveAsksOnlyForANewProject) {
  int asked = 0;
  const std::string file = Temp("gefragt.pexa");
  // The hook stands in for the save dialog, and the counter records how often it is asked.
  FileHandling->AskSaveFile = [&] {
    ++asked;
    return file;
  };
  FileHandling->SaveProject();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ProjectFile, file);
  // The caption is the file name without its folder and its ".pexa", followed by " - Pexaro".
  EXPECT_EQ(MainWindow->windowTitle(), "gefragt - Pexaro");
  FileHandling->SaveProject();
  EXPECT_EQ(asked, 1) << "a named project is written without asking";

  FileHandling->NewProject();
  EXPECT_EQ(MainWindow->windowTitle(), "Pexaro");
  EXPECT_TRUE(ProjectFile.empty());
}

TEST_F(FileHandlingTest, CancelledOpenLeavesTheProject) {
  AddElement<TPXInOut>("bleibt", "#1"); // with its sub-element: two
  // Discarding answers the unsaved-changes question, and an empty name from the open dialog counts
  // as a cancel, so the two elements must still be there.
  FileHandling->AskSaveChanges = [] { return TFileHandling::saDiscard; };
  FileHandling->AskOpenFile = [] { return std::string(); };
  FileHandling->OpenProject();
  EXPECT_EQ(CurrentSheet->Elements.Count(), 2);
}

TEST_F(FileHandlingTest, FailuresShowTheirMessages) {
  AddElement<TPXInOut>("bleibt", "#1"); // with its sub-element: two
  const std::string missing = Temp("fehlt/nicht-da.pexa");
  // The folder "fehlt" does not exist, so opening fails. The message is the German heading
  // followed by the system's reason on a new line.
  EXPECT_FALSE(FileHandling->OpenProjectFile(missing));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Fehler beim Öffnen der Datei.\nDatei oder Ordner nicht gefunden");
  EXPECT_EQ(CurrentSheet->Elements.Count(), 2) << "the project stays as it was";
  EXPECT_TRUE(ProjectFile.empty());

  // Saving into the same missing folder fails with a single-line message, and the sheet keeps its
  // elements.
  EXPECT_FALSE(FileHandling->SaveProjectAsFile(Temp("fehlt/neu.pexa")));
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[1], "Fehler beim Speichern: Datei oder Ordner nicht gefunden");
  EXPECT_EQ(CurrentSheet->Elements.Count(), 2);
}

// Saving goes by the permission bits (the tests run as root, who could write anything): a
// read-only project is refused, a writable one in a read-only folder is written in place.
TEST_F(FileHandlingTest, ReadOnlyProjectIsRefusedReadOnlyFolderIsNot) {
  // QTemporaryDir deletes the folder when the test ends, which is why the folder's bits are set
  // back to 0755 at the end.
  QTemporaryDir dir;
  const std::string file = dir.filePath("anlage.pexa").toStdString();
  // This first save names the project, so the SaveProject call below writes it without asking for
  // a name.
  ASSERT_TRUE(FileHandling->SaveProjectAsFile(file));
  AddElement<TPXInOut>("neu", "#1");

  // 0444 makes the file read-only. The refused save leaves it without the new element "neu".
  chmod(file.c_str(), 0444);
  EXPECT_FALSE(FileHandling->SaveProjectAsFile(file));
  EXPECT_EQ(Messages, std::vector<QString>{"Fehler beim Speichern: Datei ist schreibgeschützt"});
  EXPECT_EQ(ReadFile(file).find("neu"), std::string::npos);

  Messages.clear();
  chmod(file.c_str(), 0644);
  chmod(dir.path().toLocal8Bit().constData(), 0555);
  FileHandling->SaveProject();
  EXPECT_TRUE(Messages.empty());
  // The element added after the first save now appears in the file as its quoted denom record.
  EXPECT_NE(ReadFile(file).find("denom \"neu\""), std::string::npos);
  chmod(dir.path().toLocal8Bit().constData(), 0755);
}

TEST_F(FileHandlingTest, CaptionIsCutTo32Characters) {
  // A folder name with dots checks that ProjectPath keeps the whole folder name.
  const std::string dir = Temp("pfad.mit.punkt");
  QDir().mkpath(QString::fromStdString(dir));
  const std::string name = "ein_sehr_langer_projektname_über_32_zeichen";
  ASSERT_TRUE(FileHandling->SaveProjectAsFile(dir + "/" + name + ".pexa"));
  EXPECT_EQ(ProjectPath, dir + "/") << "dots in directory names are kept";
  // The name is 43 characters long. Cutting it to its first 32 QString characters gives
  // "ein_sehr_langer_projektname_über", so the caption is that text followed by " - Pexaro".
  EXPECT_EQ(MainWindow->windowTitle(), QString::fromStdString(name).left(32) + " - Pexaro");
}

} // namespace
