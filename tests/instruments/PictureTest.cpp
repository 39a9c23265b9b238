// The picture instrument: the picture a value selects and the hiding at 0, the geometry of
// every view mode with the panel's size fields, file names relative to the project through a
// save and reopen, files that are missing or no pictures, pictures decoded once, the record.
#include "InstrumentFixture.h"

#include "app/uFileHandling.h"
#include "document/uSheet.h"
#include "instruments/uPXPicture.h"
#include "propertypanel/uPropertyEditor.h"
#include "protocol/uCompile.h"
#include "widgets/uPictureFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

/// Writes a w x h picture of one colour; the format follows the name's extension.
std::string WritePicture(const QTemporaryDir& dir, const char* name, int w, int h, QColor color) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(color);
  const QString file = dir.filePath(QString::fromUtf8(name));
  EXPECT_TRUE(img.save(file)) << name;
  return file.toStdString();
}

/// Sets the file of picture i as its record entry and its page row do.
void SetFile(TPXPicture* p, int i, const std::string& name) {
  p->SetIndexedFile(i, name);
}

TEEEIntPaar* SizeRow() {
  for (TEEEintrag* e : TPXPicture::Listing->Entries)
    if (e->Caption == QStringLiteral("Abmaße")) return static_cast<TEEEIntPaar*>(e);
  return nullptr;
}

/// The colour the screen shows at (x, y) of the picture container.
QColor ContainerPixel(TPXPicture* p, int x, int y) {
  return p->Container->grab().toImage().pixelColor(x, y);
}

const QColor Grey(128, 128, 128);

} // namespace

class PictureTest : public InstrumentTest {
protected:
  void TearDown() override {
    EditMode = false;
    CompileStateShown = false;
    InstrumentTest::TearDown();
  }
  /// The value the decoding thread delivers, then one refresh tick.
  void Show(const char* value) {
    ASSERT_TRUE(Decode(std::string("#5F") + value + ";"));
    Terminal->RefreshTick();
  }
  QTemporaryDir Dir;
};

TEST_F(PictureTest, ValueSelectsThePictureAndZeroHidesIt) {
  auto* p = Add<TPXPicture>();
  EXPECT_EQ(p->size(), QSize(200, 200));
  EXPECT_EQ(p->StartValue, 1.0);
  p->SetViewMode(TPXPicture::vmStretch);
  p->SetPicQty(3);
  const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
  for (int i = 1; i <= 3; ++i)
    SetFile(p, i,
            WritePicture(Dir, ("p" + std::to_string(i) + ".png").c_str(), 10, 10, colors[i - 1]));
  p->SetSource("#5");
  CompileAll();

  struct TCase {
    const char* Value;
    bool Edit;    // edit mode on
    int Picture;  // CurrentPicture afterwards
    bool Visible; // the instrument
    bool Hidden;  // HiddenAtRun afterwards
  };
  const TCase cases[] = {
      {"2,3", false, 3, true, false},     {"2", false, 2, true, false},
      {"7", false, 3, true, false},       {"0.5", false, 1, true, false},
      {"0", false, 1, false, true},       {"0", false, 1, false, true},
      {"3", false, 3, true, false},       {"0", true, 1, true, true},
      {"0,0000001", true, 1, true, true}, {"2", true, 2, true, false},
      {"-1", false, 2, false, true},      {"1", false, 1, true, false},
  };
  for (const auto& c : cases) {
    EditMode = c.Edit;
    Show(c.Value);
    EXPECT_EQ(p->CurrentPicture, c.Picture) << c.Value;
    EXPECT_EQ(!p->isHidden(), c.Visible) << c.Value;
    EXPECT_EQ(p->HiddenAtRun, c.Hidden) << c.Value;
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(!p->Pictures[i - 1]->isHidden(), i == c.Picture) << c.Value << " picture " << i;
    if (c.Visible) {
      EXPECT_EQ(ContainerPixel(p, 100, 100), colors[c.Picture - 1]) << c.Value;
    }
  }
  // Hidden by 0 at run time: shown while the compile state is displayed, hidden again after.
  EditMode = false;
  Show("0");
  ASSERT_TRUE(p->isHidden());
  ShowCompileStateAll();
  EXPECT_FALSE(p->isHidden());
  ClearCompileStateAll();
  EXPECT_TRUE(p->isHidden());
  // A reset goes back to the start picture.
  p->ResetValue();
  EXPECT_EQ(p->CurrentPicture, 1);
  EXPECT_FALSE(p->isHidden());
}

TEST_F(PictureTest, EachViewModeFitsPictureAndElement) {
  struct TCase {
    int Mode;
    QSize Picture;
    QSize Element; // after the picture is set, from 200 x 200 with frame 6
    QRect Control; // picture control in the container
    bool W, H;     // "Abmaße" fields enabled
    QPoint In;     // a container point on the picture
    QPoint Out;    // one on the bare container (-1: none)
  };
  using P = TPXPicture;
  const QPoint none(-1, -1);
  const TCase cases[] = {
      {P::vmFixWidth, {400, 100}, {200, 59}, {0, 0, 188, 47}, true, false, {187, 46}, none},
      // a picture smaller than its control is drawn at its own size
      {P::vmFixHeight, {400, 100}, {764, 200}, {0, 0, 752, 188}, false, true, {399, 99}, none},
      {P::vmOrig, {64, 48}, {76, 60}, {0, 0, 64, 48}, false, false, {63, 47}, none},
      // wider than the container: its height, cut off at the right
      {P::vmFit, {400, 100}, {200, 200}, {0, 0, 752, 188}, true, true, {187, 99}, {100, 150}},
      {P::vmFit, {100, 400}, {200, 200}, {0, 0, 188, 752}, true, true, {99, 187}, {150, 100}},
      {P::vmFit, {800, 400}, {200, 200}, {0, 0, 376, 188}, true, true, {187, 187}, none},
      {P::vmStretch, {40, 10}, {200, 200}, {0, 0, 188, 188}, true, true, {187, 187}, none},
  };
  for (const auto& c : cases) {
    auto* p = Add<TPXPicture>();
    TPropertyEditor::ShowListing(TPXPicture::Listing, p->AsObject());
    p->SetViewMode(c.Mode);
    const std::string name = "m" + std::to_string(c.Mode) + ".png";
    SetFile(p, 1, WritePicture(Dir, name.c_str(), c.Picture.width(), c.Picture.height(), Qt::red));
    EXPECT_EQ(p->size(), c.Element) << c.Mode;
    EXPECT_EQ(p->Container->geometry(),
              QRect(6, 6, c.Element.width() - 12, c.Element.height() - 12))
        << c.Mode;
    EXPECT_EQ(p->Pictures[0]->geometry(), c.Control) << c.Mode;
    EXPECT_EQ(SizeRow()->Edit1->isEnabled(), c.W) << c.Mode;
    EXPECT_EQ(SizeRow()->Edit2->isEnabled(), c.H) << c.Mode;
    if (!c.W) {
      EXPECT_EQ(SizeRow()->Edit1->text(), QString::number(c.Element.width()));
    }
    if (!c.H) {
      EXPECT_EQ(SizeRow()->Edit2->text(), QString::number(c.Element.height()));
    }
    EXPECT_EQ(ContainerPixel(p, c.In.x(), c.In.y()), QColor(Qt::red)) << c.Mode;
    if (c.Out.x() >= 0) {
      EXPECT_EQ(ContainerPixel(p, c.Out.x(), c.Out.y()), Grey) << c.Mode;
    }
    // The element keeps the picture's proportions or size when the user resizes it.
    p->SetWidth(c.Element.width() + 100);
    if (c.Mode == TPXPicture::vmFixWidth) {
      EXPECT_EQ(p->height(), 12 + (c.Element.width() + 100 - 12) / 4) << "fixWidth";
    }
    if (c.Mode == TPXPicture::vmOrig) {
      EXPECT_EQ(p->size(), c.Element) << "orig";
    }
    if (c.Mode == TPXPicture::vmFit) {
      EXPECT_EQ(p->height(), 200) << "fit";
    }
    TPropertyEditor::HidePanel();
  }
}

TEST_F(PictureTest, FileNamesRelativeToTheProjectSurviveSaveAndReopen) {
  QTemporaryDir other;
  WritePicture(Dir, "rot.png", 30, 20, Qt::red);
  const std::string blue = WritePicture(other, "blau.bmp", 20, 30, Qt::blue);
  WritePicture(Dir, "gruen.jpg", 16, 16, Qt::green);
  auto* p = Add<TPXPicture>();
  p->SetViewMode(TPXPicture::vmOrig);
  p->SetPicQty(3);
  SetFile(p, 1, "rot.png");
  SetFile(p, 2, blue);
  SetFile(p, 3, "gruen.jpg");
  const std::string file = Dir.filePath(QStringLiteral("bild.pexa")).toStdString();
  ASSERT_TRUE(FileHandling->SaveProjectAsFile(file));
  FileHandling->NewProject();
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(other.path()); // the bare names must not depend on the working directory
  const bool opened = FileHandling->OpenProjectFile(file);
  QDir::setCurrent(cwd);
  ASSERT_TRUE(opened);
  ASSERT_EQ(CurrentSheet->Elements.Count(), 1);
  auto* r = As<TPXPicture>(CurrentSheet->Elements[0]->AsObject());
  EXPECT_EQ(r->PicFiles[0], "rot.png");
  EXPECT_EQ(r->PicFiles[1], blue);
  EXPECT_EQ(r->PicFiles[2], "gruen.jpg");
  const QSize sizes[] = {{30, 20}, {20, 30}, {16, 16}};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(r->Pictures[i]->OwnSize(), sizes[i]) << "picture " << i + 1;
  EXPECT_EQ(r->size(), QSize(42, 32)) << "orig: the start picture's own size";
}

TEST_F(PictureTest, AFileThatIsNoPictureLeavesItEmptyAndSaysSo) {
  const std::string dir = Dir.path().toStdString() + "/";
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("ordner.png")));
  ASSERT_EQ(mkfifo((dir + "fifo.png").c_str(), 0600), 0);
  {
    QFile text(Dir.filePath(QStringLiteral("kaputt.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("kein Bild");
  }
  struct TCase {
    const char* Name;
    TPictureRead Read;
    const char* Note; // followed by the name
  };
  const TCase cases[] = {
      {"fehlt.png", TPictureRead::Missing, "Bild 1 fehlt: "},
      {"ordner.png", TPictureRead::NotAFile, "Bild 1 ist keine Datei: "},
      {"fifo.png", TPictureRead::NotAFile, "Bild 1 ist keine Datei: "}, // never opened
      {"kaputt.png", TPictureRead::Unreadable, "Bild 1 nicht lesbar: "},
  };
  for (const auto& c : cases) {
    auto* p = Add<TPXPicture>();
    SetFile(p, 1, dir + c.Name);
    EXPECT_EQ(p->PicReads[0], c.Read) << c.Name;
    EXPECT_TRUE(p->Pictures[0]->Empty()) << c.Name;
    EXPECT_EQ(p->size(), QSize(200, 200)) << "an empty picture never sizes the element";
    EXPECT_TRUE(p->NoteLabel->isVisibleTo(p)) << c.Name;
    EXPECT_EQ(p->NoteLabel->text().toStdString(), c.Note + dir + c.Name);
    // Only the picture shown is spoken of; a readable file ends the note.
    p->SetPicQty(2);
    p->ShowPicture(2);
    EXPECT_FALSE(p->NoteLabel->isVisibleTo(p)) << c.Name;
    p->ShowPicture(1);
    SetFile(p, 1, WritePicture(Dir, "gut.png", 8, 8, Qt::red));
    EXPECT_FALSE(p->NoteLabel->isVisibleTo(p)) << c.Name;
  }
}

TEST_F(PictureTest, PicturesAreDecodedOnceNotPerValue) {
  auto* p = Add<TPXPicture>();
  p->SetViewMode(TPXPicture::vmStretch);
  p->SetPicQty(2);
  SetFile(p, 1, WritePicture(Dir, "a.png", 10, 10, Qt::red));
  SetFile(p, 2, WritePicture(Dir, "b.png", 10, 10, Qt::blue));
  p->SetSource("#5");
  CompileAll();
  ASSERT_TRUE(QFile::remove(Dir.filePath(QStringLiteral("a.png"))));
  ASSERT_TRUE(QFile::remove(Dir.filePath(QStringLiteral("b.png"))));
  for (const char* v : {"2", "1", "2"}) {
    Show(v);
    EXPECT_EQ(ContainerPixel(p, 50, 50),
              p->CurrentPicture == 1 ? QColor(Qt::red) : QColor(Qt::blue))
        << v;
  }
}

// Ten references to one large picture in two instruments: the file is decoded once, and what
// is kept is scaled down to about what is shown (at least 1024 pixels a side), not the
// picture's own 3000 x 3000 (36 MB). Growing the instrument decodes it again, larger; the
// memory goes when the instruments go.
TEST_F(PictureTest, AFileIsDecodedOnceForTheProjectAndKeptAtTheSizeShown) {
  TPictureStore& store = TPictureStore::Instance();
  const std::string big = WritePicture(Dir, "gross.png", 3000, 3000, Qt::red);
  const int64_t usedBefore = store.UsedBytes();
  const long decodesBefore = store.Decodes();
  std::vector<TPXPicture*> pictures;
  for (int n = 0; n < 2; ++n) {
    auto* p = Add<TPXPicture>();
    p->SetViewMode(TPXPicture::vmStretch);
    p->SetPicQty(TPXPicture::MaxPictures);
    for (int i = 1; i <= TPXPicture::MaxPictures; ++i)
      SetFile(p, i, big);
    pictures.push_back(p);
  }
  EXPECT_EQ(store.Decodes(), decodesBefore + 1);
  const TStoredPicture& kept = *pictures[0]->Pictures[0]->Picture;
  EXPECT_EQ(kept.Own(), QSize(3000, 3000));
  EXPECT_EQ(kept.Image().size(), QSize(1024, 1024));
  EXPECT_EQ(store.UsedBytes() - usedBefore, 1024 * 1024 * 4);
  EXPECT_EQ(pictures[1]->Pictures[9]->Picture.get(), &kept) << "shared";
  EXPECT_EQ(ContainerPixel(pictures[1], 100, 100), QColor(Qt::red));

  // Shown at 1900 x 1900: kept half as large again (2850), within the picture's own size.
  pictures[0]->SetWidth(1912);
  pictures[0]->SetHeight(1912);
  EXPECT_EQ(store.Decodes(), decodesBefore + 2);
  EXPECT_EQ(kept.Image().size(), QSize(2850, 2850));
  pictures[0]->SetWidth(2212); // still covered: no decoding
  EXPECT_EQ(store.Decodes(), decodesBefore + 2);

  for (TPXPicture* p : pictures)
    DestroyElement(p);
  EXPECT_EQ(store.UsedBytes(), usedBefore);
}

// All pictures of a project share a budget: one that does not fit stays empty and says so.
TEST_F(PictureTest, APictureBeyondTheBudgetIsNotShownAndSaysSo) {
  TPictureStore& store = TPictureStore::Instance();
  const TScopeExit budget([&] { store.SetBudgetBytes(TPictureStore::DefaultBudgetBytes); });
  store.SetBudgetBytes(store.UsedBytes() + (3 << 20));
  auto* p = Add<TPXPicture>();
  p->SetViewMode(TPXPicture::vmOrig);
  p->SetPicQty(2);
  SetFile(p, 1, WritePicture(Dir, "klein.png", 64, 48, Qt::red));
  const std::string big = WritePicture(Dir, "gross.png", 2000, 1000, Qt::blue);
  SetFile(p, 2, big);
  EXPECT_EQ(p->PicReads[0], TPictureRead::Ok);
  EXPECT_EQ(p->PicReads[1], TPictureRead::TooLarge) << "8 MB at its own size";
  p->ShowPicture(2);
  EXPECT_TRUE(p->Pictures[1]->Empty());
  EXPECT_EQ(p->size(), QSize(76, 60)) << "an empty picture never sizes the element";
  EXPECT_TRUE(p->NoteLabel->isVisibleTo(p));
  EXPECT_EQ(p->NoteLabel->text().toStdString(), "Bild 2 zu groß: " + big);
  // In a mode that shows it smaller it fits.
  p->SetViewMode(TPXPicture::vmFit);
  EXPECT_EQ(p->PicReads[1], TPictureRead::Ok);
  EXPECT_FALSE(p->NoteLabel->isVisibleTo(p));
}

TEST_F(PictureTest, RecordHoldsEveryKeyAndTheFilesInUse) {
  auto* p = Add<TPXPicture>();
  p->SetDenom("Pumpe");
  p->SetSource("#4+1");
  p->SetShowName(true);
  p->SetShowSource(true);
  p->SetViewMode(TPXPicture::vmOrig);
  p->SetLeft(15);
  p->SetTop(25);
  p->SetWidth(120);
  p->SetHeight(90);
  p->SetPicQty(2);
  SetFile(p, 1, "aus.png"); // not there: the names stay, the size stays
  SetFile(p, 2, "bilder/ein \"neu\".png");
  p->SetStartValue(2);
  TFontDesc font;
  font.Name = "DejaVu Sans";
  font.Size = 9;
  font.Color = 0x0000FF00;
  font.Italic = true;
  p->SetFont(font);
  p->SetFrameColor(0x00445566);
  p->SetFrameWidth(3);
  EXPECT_EQ(p->CaptionLabel->text(), QStringLiteral("Pumpe=#4+1"));
  const std::string record = [&] {
    const std::string text = SaveText("picture.pexa");
    return text.substr(text.find("PXPICTURE"));
  }();
  EXPECT_EQ(record, "PXPICTURE\n"
                    "denom \"Pumpe\"\n"
                    "source \"#4+1\"\n"
                    "showDenom true\n"
                    "showSource true\n"
                    "viewMode orig\n"
                    "position x=15 y=25\n"
                    "size x=120 y=90\n"
                    "picQty 2\n"
                    "picFile1 \"aus.png\"\n"
                    "picFile2 \"bilder/ein \"neu\".png\"\n"
                    "init 2\n"
                    "font name=\"DejaVu Sans\" size=9 color=$0000FF00 style=italic\n"
                    "frameColor $00445566\n"
                    "framewidth 3\n");

  SaveAndReopen("picture.pexa");
  ASSERT_EQ(CurrentSheet->Elements.Count(), 1);
  auto* r = As<TPXPicture>(CurrentSheet->Elements[0]->AsObject());
  EXPECT_EQ(r->Denom, "Pumpe");
  EXPECT_EQ(r->RuleText, "#4+1");
  EXPECT_TRUE(r->ShowName);
  EXPECT_TRUE(r->ShowSource);
  EXPECT_EQ(r->ViewMode, TPXPicture::vmOrig);
  EXPECT_EQ(r->geometry(), QRect(15, 25, 120, 90));
  EXPECT_EQ(r->PicQty, 2);
  EXPECT_EQ(r->PicFiles[0], "aus.png");
  EXPECT_EQ(r->PicFiles[1], "bilder/ein \"neu\".png");
  EXPECT_EQ(r->StartValue, 2);
  EXPECT_EQ(r->CurrentPicture, 2) << "the start picture once the record is read";
  EXPECT_EQ(r->Font(), font);
  EXPECT_EQ(r->FrameColor, 0x00445566);
  EXPECT_EQ(r->FrameWidth, 3);

  // Fewer pictures in use: fewer file entries; a copy keeps every name.
  auto* copy = As<TPXPicture>(r->Duplicate()->AsObject());
  EXPECT_EQ(copy->PicFiles, r->PicFiles);
  EXPECT_EQ(copy->StartValue, 2);
  r->SetPicQty(1);
  copy->SetPicQty(0);
  EXPECT_EQ(copy->PicQty, 1);
  const std::string text = SaveText("picture2.pexa");
  EXPECT_EQ(text.find("picFile2"), std::string::npos);
  r->SetPicQty(25);
  EXPECT_EQ(r->PicQty, 10);
}
