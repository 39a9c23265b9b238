// The user's work survives the file commands: a file that is no project is refused without
// touching the project on the screen or the file, and records this program does not know are
// kept and written back where they were. Driven through the window's own buttons.
#include "AppFixture.h"
#include "TestSupport.h"

#include "app/uFileHandling.h"
#include "app/uMain.h"
#include "core/uFileLoader.h"
#include "document/uProjectPath.h"
#include "document/uSheet.h"
#include "document/uSheetBckgnd.h"
#include "editing/uEditMode.h"
#include "instruments/uPXAnalogDisp.h"
#include "instruments/uPXFileRec.h"
#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXPicture.h"
#include "propertypanel/uNumberRows.h"
#include "propertypanel/uPropertyEditor.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <fstream>
#include <random>

namespace {

void WriteFile(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

TPXElement* AddDisplay(const std::string& denom) {
  auto* e = static_cast<TPXElement*>(TPXNumericDisp::FileSet->Factory());
  e->SetDenom(denom);
  return e;
}

class KeepWorkTest : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    FileHandling->ShowMessage = [this](const QString& m) { Messages.push_back(m); };
  }
  void TearDown() override {
    FileHandling->ShowMessage = nullptr;
    FileHandling->NewProject();
  }

  void ClickOpen(const std::string& file) {
    const TSwapGuard ask(FileHandling->AskOpenFile, [file] { return file; });
    QTest::mouseClick(MainForm->IconButton2, Qt::LeftButton);
  }
  void ClickSave() { QTest::mouseClick(MainForm->IconButton4, Qt::LeftButton); }
  void ClickSaveAs(const std::string& file) {
    const TSwapGuard ask(FileHandling->AskSaveFile, [file] { return file; });
    QTest::mouseClick(MainForm->IconButton3, Qt::LeftButton);
  }
  void ClickNew() { QTest::mouseClick(MainForm->IconButton1, Qt::LeftButton); }

  TTempDir Dir;
  std::vector<QString> Messages;
};

std::string RandomBytes(size_t n) {
  std::mt19937 gen(24); // the same bytes in every run
  std::string s(n, '\0');
  for (char& c : s)
    c = static_cast<char>(gen() & 0xFF);
  return s;
}

TEST_F(KeepWorkTest, OpeningWhatIsNoProjectKeepsTheProjectAndTheFile) {
  struct TCase {
    const char* What;
    std::string Content; ///< written to the file; "-": no file at all
    const char* Message; ///< "": none; "Keine gültige Projektdatei: " is followed by the name
    bool Opens;
  };
  const TCase cases[] = {
      {"3000 random bytes", RandomBytes(3000), "Keine gültige Projektdatei: ", false},
      {"a picture named .pexa", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
       "Keine gültige Projektdatei: ", false},
      {"a text without any record", "Notizen zur Anlage\n\nHalle 3\n",
       "Keine gültige Projektdatei: ", false},
      {"a missing file", "-", "Fehler beim Öffnen der Datei.\nDatei oder Ordner nicht gefunden",
       false},
      // What a project may hold before its first record, and an empty file, still open.
      {"a stray line first", "notiz\r\nPXSHEET\r\nname \"Halle\"\r\n", "", true},
      {"an empty file", "", "", true},
  };
  const std::string previous = Dir.File("anlage.pexa");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    FileHandling->NewProject();
    AddDisplay("bleibt");
    ClickSaveAs(previous);
    const QString caption = MainForm->windowTitle();
    Messages.clear();

    const std::string file = Dir.File("kaputt.pexa");
    std::remove(file.c_str());
    if (c.Content != "-") WriteFile(file, c.Content);
    ClickOpen(file);

    if (c.Opens) {
      EXPECT_TRUE(Messages.empty());
      EXPECT_EQ(ProjectFile, file);
      EXPECT_EQ(MainForm->windowTitle(), "kaputt - Pexaro");
      continue;
    }
    const QString expected = std::string(c.Message).rfind("Keine", 0) == 0
                                 ? QString::fromUtf8(c.Message) + QString::fromStdString(file)
                                 : QString::fromUtf8(c.Message);
    EXPECT_EQ(Messages, std::vector<QString>{expected});
    // The project on the screen and its file are still the previous ones ...
    ASSERT_EQ(CurrentSheet->Elements.Count(), 1);
    EXPECT_EQ(CurrentSheet->Elements[0]->Denom, "bleibt");
    EXPECT_EQ(ProjectFile, previous);
    EXPECT_EQ(MainForm->windowTitle(), caption);
    // ... so Save writes there and never over the refused file.
    AddDisplay("dazu");
    ClickSave();
    EXPECT_NE(FileText(previous).find("denom \"dazu\""), std::string::npos);
    if (c.Content != "-") {
      EXPECT_EQ(FileText(file), c.Content);
    }
  }
}

// A project written by the program, with records of unknown tags put in at the places a newer
// version could write them: first of all, among the ports, between instruments, at the end of a
// sheet and on the second sheet.
TEST_F(KeepWorkTest, UnknownRecordsAreKeptInPlace) {
  AddDisplay("eins");
  AddDisplay("zwei");
  AddSheet();
  SheetChange(1);
  AddDisplay("drei");
  const std::string plain = Dir.File("plain.pexa");
  ClickSaveAs(plain);
  std::string text = FileText(plain);

  const auto insertBefore = [&text](const std::string& anchor, const std::string& record) {
    const size_t at = text.find(anchor);
    ASSERT_NE(at, std::string::npos) << anchor;
    text.insert(at, record);
  };
  const std::string first = "PXKOPF 2\nversion 7\n";
  const std::string afterGeneral = "PXZUKUNFT\nwert 1,5\n\n  eingerückt\n";
  const std::string between = "PXNEU\nfarbe $00FF00\n";
  const std::string endOfSheet = "PXZUKUNFT\nwert 2\n";
  const std::string onSheet2 = "PXNEU\n";
  text.insert(0, first);
  insertBefore("PXSHEET", afterGeneral);
  const size_t second = text.find("denom \"zwei\"");
  ASSERT_NE(second, std::string::npos);
  text.insert(text.rfind("PX", second), between);
  const size_t sheet2 = text.find("PXSHEET", text.find("PXSHEET") + 1);
  text.insert(sheet2, endOfSheet);
  text += onSheet2;
  const std::string mixed = Dir.File("neuer.pexa");
  WriteFile(mixed, text);

  ClickOpen(mixed);
  EXPECT_EQ(Messages, std::vector<QString>{
                          TFileHandling::UnknownRecordsText({"PXKOPF", "PXZUKUNFT", "PXNEU"})});
  ASSERT_EQ(SheetList.Count(), 2);
  ClickSave();
  EXPECT_EQ(FileText(mixed), text) << "a round trip through this program changes nothing";

  // The instrument before a kept record goes: the record stays on its sheet.
  TPXElement* two = SheetList[0]->Elements[1];
  ASSERT_EQ(two->Denom, "zwei");
  SheetChange(0);
  ClearMarks();
  MarkElement(two);
  DeleteMarked();
  ClickSave();
  std::string expected = text;
  const size_t twoAt = expected.rfind("PX", expected.find("denom \"zwei\""));
  expected.erase(twoAt, expected.find("PX", twoAt + 2) - twoAt);
  // The record that followed it goes to the end of its sheet, which is where it was.
  EXPECT_EQ(FileText(mixed), expected);

  // Deleting the second sheet deletes what lay on it; a new project holds none.
  SheetDelete(1);
  ClickSave();
  const size_t secondSheet = expected.find("PXSHEET", expected.find("PXSHEET") + 1);
  EXPECT_EQ(FileText(mixed), expected.substr(0, secondSheet));
  ClickNew();
  ClickSaveAs(Dir.File("leer.pexa"));
  EXPECT_EQ(FileText(Dir.File("leer.pexa")).find("PXNEU"), std::string::npos);
  EXPECT_EQ(FileText(Dir.File("leer.pexa")).find("PXKOPF"), std::string::npos);
}

// A number beyond the range of a double reads as infinity; it is refused wherever a number
// comes in (the project file, the panel), so no file ever holds one that would not read back.
TEST_F(KeepWorkTest, NonFiniteNumbersNeverReachTheFile) {
  const std::string file = Dir.File("skala.pexa");
  WriteFile(file, "PXSHEET\nPXANALOGDISP\nminScale -1e309\nmaxScale 1E400\n");
  ClickOpen(file);
  ASSERT_GE(CurrentSheet->Elements.Count(), 1);
  auto* gauge = dynamic_cast<TPXAnalogDisp*>(CurrentSheet->Elements[0]);
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->MinScale, 0.0) << "the default stays";
  EXPECT_EQ(gauge->MaxScale, 100.0);

  QWidget* overlay = gauge->EditComp.data();
  QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, overlay->rect().center());
  TEEERealPaar* range = nullptr;
  for (TEEEintrag* e : TPropertyEditor::CurrentListing->Entries)
    if (e->Caption == QStringLiteral("Skalenbereich")) range = dynamic_cast<TEEERealPaar*>(e);
  ASSERT_NE(range, nullptr);
  const struct {
    const char* Typed;
    double Max;
  } typed[] = {{"1e309", 100.0}, {"-1e309", 100.0}, {"1e308", 1e308}, {"2e308", 1e308}};
  for (const auto& t : typed) {
    range->Edit2->setFocus();
    range->Edit2->setText(QString::fromUtf8(t.Typed));
    QTest::keyClick(range->Edit2, Qt::Key_Return);
    EXPECT_EQ(gauge->MaxScale, t.Max) << t.Typed;
  }
  ClickSave();
  const std::string saved = FileText(file);
  EXPECT_EQ(saved.find("Inf"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Nan"), std::string::npos) << saved;
  EXPECT_NE(saved.find("maxScale 1E308\n"), std::string::npos) << saved;
}

// Save As into another folder (or to the same one) and Save: every file name still names the
// same file, written relative where the file lies in or below the project's folder and absolute
// elsewhere; a Save As that fails moves nothing.
TEST_F(KeepWorkTest, FileNamesFollowTheProjectToItsNewFolder) {
  const std::string a = Dir.File("a"), b = Dir.File("b");
  for (const std::string& d : {a, a + "/bilder", a + "/neu", b})
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(d)));
  ASSERT_TRUE(QImage(4, 2, QImage::Format_RGB32).save(QString::fromStdString(a + "/bild.png")));
  ASSERT_TRUE(QImage(3, 5, QImage::Format_RGB32).save(QString::fromStdString(a + "/bilder/x.png")));

  struct TCase {
    const char* What;
    std::string Target; ///< Save As to this file
    bool Written;
    const char* Picture; ///< the names as the written file holds them ("~": under a)
    const char* Background;
    const char* Recorder;
  };
  const TCase cases[] = {
      // Chosen by their absolute names before the first save: beside and below the project.
      {"first save beside the files", a + "/anlage.pexa", true, "bild.png", "bilder/x.png",
       "verlauf.csv"},
      {"another name, same folder", a + "/kopie.pexa", true, "bild.png", "bilder/x.png",
       "verlauf.csv"},
      {"a folder that is missing", a + "/fehlt/anlage.pexa", false, "", "", ""},
      {"a folder below", a + "/neu/anlage.pexa", true, "~/bild.png", "~/bilder/x.png",
       "~/verlauf.csv"},
      {"another folder", b + "/anlage.pexa", true, "~/bild.png", "~/bilder/x.png", "~/verlauf.csv"},
      {"back beside the files", a + "/zurueck.pexa", true, "bild.png", "bilder/x.png",
       "verlauf.csv"},
  };
  auto* picture = static_cast<TPXPicture*>(TPXPicture::FileSet->Factory());
  picture->SetIndexedFile(1, a + "/bild.png");
  CurrentSheet->Background->SetPicFile(a + "/bilder/x.png");
  auto* recorder = static_cast<TPXFileRec*>(TPXFileRec::FileSet->Factory());
  recorder->SetFileName(a + "/verlauf.csv");
  const auto under = [&a](const char* name) {
    return name[0] == '~' ? a + (name + 1) : std::string(name);
  };

  std::string current;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Messages.clear();
    const QString caption = MainForm->windowTitle();
    const std::vector<std::string> before = {picture->PicFiles[0],
                                             CurrentSheet->Background->PicFile, recorder->FileName};
    ClickSaveAs(c.Target);
    if (!c.Written) {
      EXPECT_EQ(Messages.size(), 1u);
      EXPECT_EQ(ProjectFile, current);
      EXPECT_EQ(MainForm->windowTitle(), caption);
      EXPECT_EQ(before,
                (std::vector<std::string>{picture->PicFiles[0], CurrentSheet->Background->PicFile,
                                          recorder->FileName}));
      // The next Save goes to the project's own file.
      const std::string old = FileText(current);
      std::remove(current.c_str());
      ClickSave();
      EXPECT_EQ(Messages.size(), 1u);
      EXPECT_EQ(FileText(current), old);
      continue;
    }
    ASSERT_TRUE(Messages.empty()) << Messages[0].toStdString();
    current = c.Target;
    EXPECT_EQ(ProjectFile, c.Target);
    const std::string text = FileText(c.Target);
    EXPECT_NE(text.find("picFile1 \"" + under(c.Picture) + "\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("picFile \"" + under(c.Background) + "\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("file \"" + under(c.Recorder) + "\"\n"), std::string::npos) << text;
    // Opened again, with another working directory, the pictures are found.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(b));
    ClickOpen(c.Target);
    QDir::setCurrent(cwd);
    ASSERT_EQ(CurrentSheet->Elements.Count(), 2);
    picture = dynamic_cast<TPXPicture*>(CurrentSheet->Elements[0]);
    recorder = dynamic_cast<TPXFileRec*>(CurrentSheet->Elements[1]);
    ASSERT_TRUE(picture && recorder);
    ASSERT_TRUE(picture->Pictures[0]->Picture && CurrentSheet->Background->Picture);
    EXPECT_EQ(picture->Pictures[0]->Picture->Own(), QSize(4, 2));
    EXPECT_EQ(CurrentSheet->Background->Picture->Own(), QSize(3, 5));
    EXPECT_EQ(recorder->RecordPath(), a + "/verlauf.csv");
  }
}

} // namespace
