// Project files that once broke the program, replayed through the window's open command: each row
// names its input (a file under tests/data, or one the row makes: a directory, a pipe, a device)
// and what the program must do with it. Every file that opens must also survive a save, a
// reload and a second save byte for byte.
#include "AppFixture.h"
#include "TestSupport.h"

#include "app/uFileHandling.h"
#include "app/uMain.h"
#include "app/uRunSheet.h"
#include "app/uSheetSelect.h"
#include "document/uSheet.h"
#include "instruments/uPXAnalogDisp.h"
#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXNumericOut.h"
#include "instruments/uPXStringSend.h"
#include "ports/uComPort.h"
#include "ports/uPorts.h"
#include "widgets/uCachedFace.h"
#include "widgets/uTabLeiste.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cctype>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const std::string DataDir = PEXARO_TEST_DATA;

/// Copies a file of tests/data into dir and returns the copy's name.
std::string CopyData(const std::string& dir, const std::string& name) {
  const std::string copy = dir + "/" + name.substr(name.find_last_of('/') + 1);
  std::ofstream(copy, std::ios::binary) << FileText(DataDir + "/" + name);
  return copy;
}

struct TFileCase {
  const char* Name;
  /// The file to open, made in the row's temporary directory; empty: tests/data/<Name>.
  std::function<std::string(const std::string& dir)> Make;
  bool Opens;
  /// What the loaded project must look like.
  std::function<void()> Check;
  /// Why a file that does not open is refused (the second line of the message).
  const char* Reason = "";
};

void PrintTo(const TFileCase& c, std::ostream* os) {
  *os << c.Name;
}

/// The instruments of every sheet without their output sides.
std::vector<TPXElement*> AllInstruments() {
  std::vector<TPXElement*> all;
  ForAllElements([&](TPXElement* e) {
    if (!e->IsSubElement) all.push_back(e);
  });
  return all;
}

const TSheetBckgnd& Background() {
  return *SheetList[0]->Background;
}

/// The sheet as it is drawn, in run mode.
QImage SheetPicture() {
  MainForm->SelectPage(tpRun);
  const QImage picture = SheetList[0]->grab().toImage();
  MainForm->SelectPage(tpEdit);
  return picture;
}

/// What the widgets were given to do while the project was opened and when the requests it
/// left queued were delivered: work that grows with every sheet makes a load of many sheets
/// slow (Qt searches its queue at every further request, the tab bar walks all its tabs).
struct TLoadWork {
  int TabsShown = 0; ///< tabs of the sheet tab bar made visible
  int Requests = 0;  ///< polish and layout requests delivered
};
TLoadWork LoadWork;

class TLoadWorkCounter : public QObject {
protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && dynamic_cast<TTab*>(o)) ++LoadWork.TabsShown;
    if (e->type() == QEvent::PolishRequest || e->type() == QEvent::LayoutRequest)
      ++LoadWork.Requests;
    return false;
  }
};

/// The pseudo-terminal a row names as a picture; closed after the row.
struct TPtyPair {
  int Master = -1, Slave = -1;
  void Close() {
    for (int* fd : {&Master, &Slave})
      if (*fd >= 0) close(std::exchange(*fd, -1));
  }
} Terminal;

std::string ManySheets(const std::string& dir) {
  std::string text;
  for (int i = 1; i <= 1600; ++i)
    text += "PXSHEET\nname \"S" + std::to_string(i) + "\"\nPXNUMERICDISP\ndenom \"d" +
            std::to_string(i) + "\"\nsource \"#1\"\n";
  const std::string file = dir + "/viele-blaetter.pexa";
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

const TFileCase Cases[] = {
    {"text-with-carriage-returns.pexa", nullptr, true,
     [] {
       // Read as they stand; the writer turns the breaks into blanks (checked on saving).
       EXPECT_EQ(SheetName(0), "Kessel\rPXSHEET\rname");
       EXPECT_EQ(SheetList.Count(), 1);
     }},
    {"decimal-2000000000.pexa", nullptr, true,
     [] {
       auto* d = dynamic_cast<TPXNumericDisp*>(AllInstruments().at(0));
       ASSERT_TRUE(d);
       EXPECT_EQ(d->Decimals, MaxDecimals) << "bounded where it is set";
       EXPECT_EQ(d->ValueLabel->text().toStdString(), Loc("0,") + std::string(MaxDecimals, '0'));
     }},
    {"background-1x30000-at-width-9000.pexa", nullptr, true,
     [] {
       const TSheetBckgnd& bg = Background();
       EXPECT_EQ(bg.DrawWidth, 9000);
       EXPECT_EQ(bg.DrawHeight, 9000) << "capped to the element limit";
       const QSize s = bg.ScaledPicture.size();
       ASSERT_FALSE(bg.ScaledPicture.isNull());
       EXPECT_LE(static_cast<qint64>(s.width()) * s.height(), 16 * 1024 * 1024) << "16 Mi pixels";
       EXPECT_EQ(SheetPicture().pixelColor(5, 5), QColor(255, 0, 0)) << "drawn at its capped size";
     }},
    {"framewidth-1073741824.pexa", nullptr, true,
     [] {
       ASSERT_EQ(AllInstruments().size(), 4u);
       for (TPXElement* e : AllInstruments())
         EXPECT_EQ(e->FrameWidth, 6) << e->Denom << ": a width beyond the element limit is ignored";
       SheetPicture(); // every layout and frame drawn once
     }},
    {"analog-thickness-1e9-at-9000.pexa", nullptr, true,
     [] {
       // A needle drawn one line per pixel of a width of 1e9 froze the window for minutes; an
       // instrument of 9000 x 9000 pixels kept 324 MB per drawing buffer.
       ASSERT_EQ(AllInstruments().size(), 2u);
       auto* a = dynamic_cast<TPXAnalogDisp*>(AllInstruments()[0]);
       ASSERT_TRUE(a);
       EXPECT_EQ(a->Thickness(), TPXAnalogDisp::MaxThickness);
       EXPECT_EQ(a->SubThickness(), TPXAnalogDisp::MaxThickness);
       SheetPicture(); // every drawing painted once
       EXPECT_LE(a->Control->BufferBytes(), qint64(2) * TCachedFace::WholePixels * 4);
     }},
    {"fuzz-send-button-7370-high.pexa", nullptr, true,
     [] {
       // Found by the fuzzer: the send glyph was scaled to the whole button height at every
       // layout (54 million pixels, seconds each).
       ASSERT_EQ(AllInstruments().size(), 2u);
       auto* out = dynamic_cast<TPXNumericOut*>(AllInstruments()[0]);
       auto* send = dynamic_cast<TPXStringSend*>(AllInstruments()[1]);
       ASSERT_TRUE(out && send);
       for (const TSendButton* b : {out->SendButton, send->SendButton})
         EXPECT_EQ(b->iconSize(), QSize(512, 512));
     }},
    {"fuzz-comport-parity-control-char.pexa", nullptr, true,
     [] {
       // Found by the fuzzer: a control character was kept as the parity, saved as "" and read
       // back as no letter at all, so a second save wrote "N".
       ASSERT_EQ(PortList.Count(), 1);
       const auto* port = dynamic_cast<const TComPort*>(PortList.At(0));
       ASSERT_TRUE(port);
       EXPECT_EQ(port->Parity, 'N');
     }},
    {"background-fifo.pexa",
     [](const std::string& dir) {
       mkfifo((dir + "/fifo.png").c_str(), 0600); // nobody ever writes it
       return CopyData(dir, "background-fifo.pexa");
     },
     true, [] { EXPECT_TRUE(!Background().Picture); }},
    {"background-device.pexa", nullptr, true,
     [] { EXPECT_TRUE(!Background().Picture) << "only regular files are pictures"; }},
    {"background-terminal",
     [](const std::string& dir) {
       // A terminal nobody writes to: reading it would wait forever.
       EXPECT_EQ(openpty(&Terminal.Master, &Terminal.Slave, nullptr, nullptr, nullptr), 0);
       const std::string file = dir + "/terminal.pexa";
       std::ofstream(file, std::ios::binary)
           << "PXSHEET\nname \"Terminal\"\npicFile \"" << ttyname(Terminal.Slave) << "\"\n";
       return file;
     },
     true, [] { EXPECT_TRUE(!Background().Picture); }},
    {"relative/background-parent-dir.pexa", nullptr, true,
     [] {
       ASSERT_TRUE(Background().Picture);
       EXPECT_EQ(Background().Picture->Own(), QSize(4, 2))
           << "found beside the project's folder, not the working directory";
     }},
    {"sheets-1600", ManySheets, true,
     [] {
       ASSERT_EQ(SheetList.Count(), 1600);
       EXPECT_EQ(SheetName(1599), "S1600");
       EXPECT_EQ(SheetList[1599]->Elements.Count(), 1);
       EXPECT_EQ(CurrentSheet, SheetList[0]);
       const TTabLeiste* bar = SheetTabBar;
       EXPECT_EQ(bar->ActiveIndex, 0);
       EXPECT_TRUE(bar->Tabs[0]->isVisible());
       EXPECT_FALSE(bar->Tabs[1599]->isVisible());
       EXPECT_EQ(bar->Tabs[1]->width(), bar->Tabs[1]->MeasureWidth()) << "laid out with its name";
       // Less than one per sheet: the tab bar shows the tabs that fit once, at the end, and the
       // hidden sheets leave no requests queued.
       EXPECT_LT(LoadWork.TabsShown, 100);
       EXPECT_LT(LoadWork.Requests, SheetList.Count());
     }},
    // Files that are no project at all: refused with the open message.
    {"a directory", [](const std::string& dir) { return dir; }, false, nullptr,
     "Keine gewöhnliche Datei"},
    {"/dev/zero", [](const std::string&) { return std::string("/dev/zero"); }, false, nullptr,
     "Keine gewöhnliche Datei"},
    {"a pipe",
     [](const std::string& dir) {
       const std::string pipe = dir + "/leitung.pexa";
       mkfifo(pipe.c_str(), 0600);
       return pipe;
     },
     false, nullptr, "Keine gewöhnliche Datei"},
    {"over 64 MiB",
     [](const std::string& dir) {
       const std::string file = dir + "/riesig.pexa";
       const int fd = open(file.c_str(), O_CREAT | O_WRONLY, 0600);
       EXPECT_EQ(ftruncate(fd, MaxProjectSize + 1), 0); // sparse: costs no disk
       close(fd);
       return file;
     },
     false, nullptr, "Datei ist zu groß"},
};

class ProjectFileCase : public AppTest, public ::testing::WithParamInterface<TFileCase> {
protected:
  void SetUp() override {
    AppTest::SetUp();
    FileHandling->ShowMessage = [this](const QString& m) { Messages.push_back(m); };
  }
  void TearDown() override {
    Terminal.Close();
    FileHandling->ShowMessage = nullptr;
    FileHandling->NewProject();
  }

  /// Save, reload, save again: both files hold the same bytes and no carriage return.
  void ExpectStableRoundTrip() {
    const std::string a = Dir.filePath("a.pexa").toStdString();
    const std::string b = Dir.filePath("b.pexa").toStdString();
    ASSERT_TRUE(FileHandling->SaveProjectAsFile(a));
    const std::string first = FileText(a);
    EXPECT_EQ(first.find('\r'), std::string::npos) << "a line break inside a record";
    ASSERT_TRUE(FileHandling->OpenProjectFile(a));
    ASSERT_TRUE(FileHandling->SaveProjectAsFile(b));
    EXPECT_EQ(FileText(b), first);
  }

  QTemporaryDir Dir;
  std::vector<QString> Messages;
};

TEST_P(ProjectFileCase, OpensAsItShould) {
  const TFileCase& c = GetParam();
  ASSERT_TRUE(Dir.isValid());
  const std::string file = c.Make ? c.Make(Dir.path().toStdString()) : DataDir + "/" + c.Name;
  LoadWork = {};
  {
    TLoadWorkCounter counter;
    qApp->installEventFilter(&counter);
    EXPECT_EQ(FileHandling->OpenProjectFile(file), c.Opens);
    QCoreApplication::sendPostedEvents();
    qApp->removeEventFilter(&counter);
  }
  if (!c.Opens) {
    EXPECT_EQ(Messages, std::vector<QString>{QStringLiteral("Fehler beim Öffnen der Datei.\n") +
                                             QString::fromUtf8(c.Reason)});
    EXPECT_EQ(SheetList.Count(), 1) << "the empty project before it remains";
    return;
  }
  EXPECT_TRUE(Messages.empty());
  if (c.Check) c.Check();
  ExpectStableRoundTrip();
}

std::string CaseName(const ::testing::TestParamInfo<TFileCase>& info) {
  std::string name;
  for (const char ch : std::string(info.param.Name))
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Data, ProjectFileCase, ::testing::ValuesIn(Cases), CaseName);

} // namespace
