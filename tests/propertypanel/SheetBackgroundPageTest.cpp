// The "Blatthintergrund" page: its rows bound to the current sheet and its background, the size
// row by picture mode, and picture names relative to the project directory.
#include "PanelFixture.h"
#include "TestSupport.h"

#include "document/uProjectPath.h"
#include "document/uSheet.h"
#include "propertypanel/uBackgroundPage.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

class BackgroundPageTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    if (!CurrentSheet) {
      CreateFirstSheet(new QWidget(PanelWindow()));
      BuildBackgroundListing();
    }
    CurrentSheet->Background->ResetBackground();
    ProjectPath.clear();
  }
  TSheetBckgnd* Bg() { return CurrentSheet->Background.get(); }
  /// A directory of the test's own with a 400 x 200 picture in it.
  QString PictureDir(const QString& sub) const {
    const QString dir = QString::fromStdString(TempDir.File(sub.toStdString()));
    QDir().mkpath(dir);
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.save(dir + "/bild.png");
    return dir;
  }
  TTempDir TempDir;
  TEEEintrag* Row(int i) { return BackgroundListing->Entries[static_cast<size_t>(i)]; }
};

} // namespace

TEST_F(BackgroundPageTest, RowsEditTheCurrentBackground) {
  ShowBackgroundPage();
  EXPECT_EQ(TPropertyEditor::TargetObject, static_cast<TFLObject>(CurrentSheet));
  EXPECT_EQ(static_cast<TEEETitel*>(Row(0))->Caption, "Blatthintergrund");
  auto* edit = static_cast<TEEEFarbe*>(Row(3));
  EXPECT_EQ(edit->Caption, "Bearbeiten");
  EXPECT_EQ(edit->Edit->text(), "$00D2EAEC");
  edit->Edit->setText("$00FFFFFF");
  QTest::keyClick(edit->Edit, Qt::Key_Return);
  EXPECT_EQ(Bg()->EditColor, 0x00FFFFFF);
  EXPECT_EQ(Row(9)->height(), 80);
  EXPECT_EQ(BackgroundListing->Entries.size(), 11u);
}

// A picture of 400 x 200: which size field can be typed into and what it shows, per mode.
TEST_F(BackgroundPageTest, SizeRowFollowsThePictureMode) {
  struct Case {
    int mode;
    bool widthOn, heightOn;
    const char *width, *height;
  } cases[] = {{0, true, true, "800", "100"},
               {1, true, false, "800", "400"},
               {2, false, true, "200", "100"},
               {3, false, false, "400", "200"}};
  Bg()->SetPicFile((PictureDir("a") + "/bild.png").toStdString());
  Bg()->SetPicWidth(800);
  Bg()->SetPicHeight(100);
  ShowBackgroundPage();
  auto* modes = static_cast<TEEEAuswahlbox*>(Row(5));
  auto* size = static_cast<TEEEIntPaar*>(Row(6));
  for (const Case& c : cases) {
    modes->Box->setCurrentIndex(c.mode);
    modes->Box->activated(c.mode);
    EXPECT_EQ(Bg()->PicMode, c.mode);
    EXPECT_EQ(size->Edit1->isEnabled(), c.widthOn) << c.mode;
    EXPECT_EQ(size->Edit2->isEnabled(), c.heightOn) << c.mode;
    EXPECT_EQ(size->Edit1->text(), c.width) << c.mode;
    EXPECT_EQ(size->Edit2->text(), c.height) << c.mode;
  }
}

TEST_F(BackgroundPageTest, PictureNamesAreBareInTheProjectDirectory) {
  const QString project = PictureDir("project");
  const QString other = PictureDir("other");
  ProjectPath = (project + "/").toStdString();
  ShowBackgroundPage();
  auto* file = static_cast<TEEEBildDatei*>(Row(7));
  EXPECT_EQ(file->Caption, "Bilddatei");
  for (const QString& dir : {project, other}) {
    // Types the name as a user does: selectFile leaves a focused name field as it is.
    AcceptNextDialog([&](QDialog* d) {
      auto* dialog = static_cast<QFileDialog*>(d);
      dialog->setDirectory(dir);
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_TRUE(name);
      name->setText(QStringLiteral("bild.png"));
    });
    QTest::mouseClick(file->Button, Qt::LeftButton);
    const std::string expected = dir == project ? "bild.png" : (dir + "/bild.png").toStdString();
    EXPECT_EQ(Bg()->PicFile, expected);
    EXPECT_EQ(file->Edit->text().toStdString(), expected);
  }
  EXPECT_EQ(TEEEBildDatei::PictureDialog->windowTitle(), "Bilddatei auswählen");
}
