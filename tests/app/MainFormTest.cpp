// The main window as a user meets it: start-up state, page switch, simulation fields,
// popups, keys of the run sheet, closing.
#include "AppFixture.h"
#include "TestSupport.h"

#include "app/uFileHandling.h"
#include "app/uFormAbout.h"
#include "app/uLink.h"
#include "app/uMain.h"
#include "app/uRunSheet.h"
#include "app/uSheetHook.h"
#include "app/uSheetSelect.h"
#include "document/uSheet.h"
#include "ports/uComPort.h"
#include "ports/uPorts.h"
#include "protocol/uTerminal.h"
#include "widgets/uColors.h"
#include "widgets/uTabBar.h"
#include "widgets/uTabLeiste.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTest>

#include <string>
#include <vector>

namespace {

/// The page form shown in Panel1.
QString ShownPageForm() {
  // Joins the names of the visible direct children of Panel1 with commas. One shown form gives its
  // bare name, and a second visible form would show up in the string.
  QString shown;
  for (QWidget* w : MainForm->Panel1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!w->isHidden())
      shown += (shown.isEmpty() ? QString() : QStringLiteral(",")) + w->objectName();
  return shown;
}

/// Colours of the feedback bars now running on a strip.
std::vector<QColor> BarColors(QWidget* strip) {
  // Only visible bars count. Hidden ones have finished or were cleared, so the vector holds the
  // flashes now running.
  std::vector<QColor> colors;
  for (TShape* bar : strip->findChildren<TShape*>(QStringLiteral("Bar")))
    if (!bar->isHidden()) colors.push_back(ColorToQColor(bar->BrushColor()));
  return colors;
}

// Hides every bar so that the next check counts only the flashes of the next submission.
void ClearBars(QWidget* strip) {
  for (TShape* bar : strip->findChildren<TShape*>(QStringLiteral("Bar")))
    bar->hide();
}

/// A port list that takes every message, or none.
class TFakePorts : public TPortSender {
public:
  explicit TFakePorts(bool accept) : Accept(accept) {}
  // Each call overwrites the previous one, so only the last message is kept. Channel stays -1 when
  // nothing was sent.
  bool SendAll(int channel, const std::string& msg) override {
    Channel = channel;
    Msg = msg;
    return Accept;
  }
  bool Accept;
  int Channel = -1;
  std::string Msg;
};

// The flash colours the bars are compared against.
const QColor Green(0, 128, 0), Yellow(255, 255, 0), Red(255, 0, 0);

} // namespace

TEST_F(AppTest, StartUpEndsInEditModeDisconnected) {
  // StartupState is taken when the application starts, before the fixture's new project; the
  // checks below the comment look at the state after it.
  EXPECT_EQ(StartupState.Page, tpEdit);
  EXPECT_EQ(StartupState.Status, QStringLiteral("Getrennt"));
  EXPECT_EQ(StartupState.Caption, QStringLiteral("Pexaro"));
  EXPECT_EQ(StartupState.SheetTabs, QStringList{QStringLiteral("Blatt 1")});
  EXPECT_EQ(StartupState.SheetCount, 1);
  EXPECT_EQ(StartupState.PortCount, 1);
  EXPECT_TRUE(StartupState.PropertyPanelHidden);
  EXPECT_TRUE(StartupState.AliveHidden);
  QStringList pages;
  for (TTabElement* tab : PageTabBar->TabElements)
    pages << tab->Caption;
  EXPECT_EQ(pages,
            QStringList({"Ausführen", "Bearbeiten", "Konsole", "Terminal", "Schnittstelle"}));
  // The page tab bar starts at x 120 and ends 135 pixels short of the window's right edge. The
  // sheet tab bar is 20 pixels high and leaves one pixel row below it.
  EXPECT_EQ(PageTabBar->geometry(), QRect(120, 0, MainForm->width() - 255, 30));
  EXPECT_EQ(SheetTabBar->geometry(), QRect(0, RunSheet->height() - 21, RunSheet->width(), 20));
  EXPECT_EQ(SheetHook, &SheetTabHook);

  // After a new project (the fixture makes one before every test):
  EXPECT_EQ(MainForm->ActivePage(), tpEdit);
  EXPECT_EQ(MainForm->MenueBar->currentWidget(), MainForm->PageEdit);
  // The edit page shows the same RunSheet form as the run page.
  EXPECT_EQ(ShownPageForm(), QStringLiteral("RunSheet"));
  EXPECT_EQ(MainForm->StatusLabel->text(), QStringLiteral("Getrennt"));
  EXPECT_EQ(ColorToQColor(MainForm->ConnectStatus3->BrushColor()), QColor(192, 192, 192));
  EXPECT_TRUE(MainForm->Alive->isHidden());
  EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pexaro"));
  EXPECT_TRUE(MainForm->PanelProperties->isHidden());
  EXPECT_TRUE(MainForm->PanelChannelArea->isHidden());
  EXPECT_FALSE(Terminal->Connected);
  EXPECT_TRUE(MainForm->CheckBoxCompileState->isChecked());
  EXPECT_EQ(MainForm->EditSimulateRecv->text(), QStringLiteral("#1F10;"));
  EXPECT_EQ(MainForm->EditSimulateSend->text(), QStringLiteral("#25STest;"));
  EXPECT_TRUE(FormAbout->isHidden());
}

TEST_F(AppTest, PageSwitchShowsRibbonPageAndPageForm) {
  struct TCase {
    int Tab;
    QWidget* Page;
    const char* Form;
  };
  // Each case names the ribbon page MenueBar should show and the form Panel1 should show for that
  // tab.
  const TCase cases[] = {
      {tpRun, MainForm->PageRun, "RunSheet"},
      {tpConsole, MainForm->PageConsole, "ConsoleSheet"},
      {tpTerminal, MainForm->PageTerm, "TerminalSheet"},
      {tpInterface, MainForm->PageInterface, "InterfaceSheet"},
      {tpEdit, MainForm->PageEdit, "RunSheet"},
  };
  for (const TCase& c : cases) {
    MainForm->PanelProperties->show(); // every page but "Bearbeiten" hides the property panel
    MainForm->SelectPage(c.Tab);
    EXPECT_EQ(MainForm->ActivePage(), c.Tab);
    EXPECT_EQ(MainForm->MenueBar->currentWidget(), c.Page) << c.Tab;
    EXPECT_EQ(ShownPageForm(), QString::fromLatin1(c.Form)) << c.Tab;
    // The panel is shown before each switch, so finding it hidden proves that the switch hid it.
    EXPECT_EQ(MainForm->PanelProperties->isHidden(), c.Tab != tpEdit) << c.Tab;
  }
  MainForm->PanelProperties->hide();
}

TEST_F(AppTest, EditModeDisconnectsOtherPagesKeepTheLink) {
  MainForm->SelectPage(tpRun);
  // The connect completes within the click here, so Connected is checked without waiting.
  MainForm->ButtonConnectClick();
  ASSERT_TRUE(Terminal->Connected);
  EXPECT_EQ(MainForm->StatusLabel->text(), QStringLiteral("Verbunden"));
  EXPECT_EQ(ColorToQColor(MainForm->ConnectStatus3->BrushColor()), QColor(0, 255, 0));
  EXPECT_FALSE(MainForm->Alive->isHidden());
  EXPECT_TRUE(Link->RefreshTimer.isActive());
  // While connected, the refresh timer runs every 400 ms.
  EXPECT_EQ(Link->RefreshTimer.interval(), 400);

  for (int tab : {tpConsole, tpTerminal, tpInterface, tpRun}) {
    MainForm->SelectPage(tab);
    EXPECT_TRUE(Terminal->Connected) << tab;
  }
  // Only the edit page closes the link; it also stops the refresh timer and hides the alive
  // marker.
  MainForm->SelectPage(tpEdit);
  EXPECT_FALSE(Terminal->Connected);
  EXPECT_EQ(MainForm->StatusLabel->text(), QStringLiteral("Getrennt"));
  EXPECT_EQ(ColorToQColor(MainForm->ConnectStatus3->BrushColor()), QColor(192, 192, 192));
  EXPECT_TRUE(MainForm->Alive->isHidden());
  EXPECT_FALSE(Link->RefreshTimer.isActive());
}

TEST_F(AppTest, ClickQueuedBeforeConnectRunsAfterIt) {
  // A click on "Bearbeiten" still waiting in the event queue when the link is opened is handled
  // after the connect, never inside it: it then closes the link again and enters edit mode.
  MainForm->SelectPage(tpRun);
  QWidget* editTab = PageTabBar->TabElements[tpEdit];
  const QPointF at = QRectF(editTab->rect()).center();
  const QPointF global = editTab->mapToGlobal(at);
  // Posted events wait in the queue. If the connect ran the event loop inside itself, the click
  // would switch pages before the connect returned.
  QCoreApplication::postEvent(editTab,
                              new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                              Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(editTab,
                              new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  MainForm->ButtonConnectClick();
  EXPECT_TRUE(Terminal->Connected);
  EXPECT_EQ(MainForm->ActivePage(), tpRun) << "the click waits until the connect is done";
  // qWaitFor runs the event loop, which delivers the press and the release. The switch to edit
  // then closes the link.
  EXPECT_TRUE(QTest::qWaitFor([] { return MainForm->ActivePage() == tpEdit; }));
  EXPECT_FALSE(Terminal->Connected) << "edit mode never runs with the link open";
  EXPECT_EQ(MainForm->StatusLabel->text(), QStringLiteral("Getrennt"));
}

TEST_F(AppTest, SelectingTheActiveTabDoesNotSwitchAgain) {
  // Connecting from the edit page itself: selecting "Bearbeiten" again must not disconnect.
  Link->Connect();
  ASSERT_TRUE(Terminal->Connected);
  // Selecting the page that is already active changes nothing, so it does not close a link opened
  // from the edit page.
  MainForm->SelectPage(tpEdit);
  EXPECT_TRUE(Terminal->Connected);
  Link->Disconnect();
}

TEST_F(AppTest, ConnectButtonsOfTheViewBarsSwitchToRunModeFirst) {
  struct TCase {
    int StartTab;
    int EndTab;
  };
  // The view bars' connect buttons move to the run page from any page, and the run page stays as
  // it is.
  const TCase cases[] = {{tpEdit, tpRun}, {tpConsole, tpRun}, {tpRun, tpRun}};
  for (const TCase& c : cases) {
    MainForm->SelectPage(c.StartTab);
    MainForm->ButtonFWConnectClick();
    EXPECT_EQ(MainForm->ActivePage(), c.EndTab) << c.StartTab;
    EXPECT_TRUE(Terminal->Connected) << c.StartTab;
    MainForm->ButtonFWDisconnectClick();
    EXPECT_FALSE(Terminal->Connected);
  }
  // The ribbon's own connect buttons leave the page as it is.
  for (int tab : {tpConsole, tpTerminal}) {
    MainForm->SelectPage(tab);
    MainForm->ButtonConnectClick();
    EXPECT_EQ(MainForm->ActivePage(), tab);
    EXPECT_TRUE(Terminal->Connected);
    MainForm->ButtonDisconnectClick();
  }
}

// The simulation buttons' glyphs: their icons scaled to the button less 4 pixels, with the
// icons' grey (221, 221, 221) transparent.
TEST_F(AppTest, SimulationButtonGlyphsAreScaledWithTheGreyTransparent) {
  struct TCase {
    QWidget* Button;
    const char* Resource;
  };
  for (const TCase& c : {TCase{MainForm->BitBtnRecvSimu, ":/images/eingang.png"},
                         TCase{MainForm->BitBtnSendSimu, ":/images/ausgang4.png"}}) {
    // The glyph side is the button's width less 4 pixels.
    const int side = c.Button->width() - 4;
    auto* button = qobject_cast<QAbstractButton*>(c.Button);
    ASSERT_TRUE(button);
    const QImage glyph = button->icon().pixmap(side, side).toImage();
    EXPECT_EQ(glyph.size(), QSize(side, side)) << c.Resource;
    EXPECT_EQ(button->iconSize(), QSize(side, side));
    const QImage icon(QString::fromLatin1(c.Resource));
    ASSERT_FALSE(icon.isNull());
    // The icons have the grey in their corners; the glyph is see-through there.
    ASSERT_EQ(icon.pixel(0, 0) & 0xFFFFFF, 0xDDDDDDu) << c.Resource;
    // The same corner pixel is fully transparent in the glyph.
    EXPECT_EQ(qAlpha(glyph.pixel(0, 0)), 0) << c.Resource;
  }
}

TEST_F(AppTest, SimulatedReceiveDecodesAndFlashes) {
  // Valid messages are green even when no element reads the channel yet (they are stored).
  struct TCase {
    const char* Text;
    QColor Flash;
    double Channel1;
  };
  // The value 10 survives the rejected "1F20;", and 2.5 from the decimal comma survives the three
  // rejected messages after it, because a rejected message changes nothing.
  const TCase cases[] = {
      {"#1F10;", Green, 10},   {"1F20;", Red, 10}, // no leading "#": nothing stored
      {"#1F2,5;", Green, 2.5}, {"#1f3;", Red, 2.5},
      {"#1F;", Red, 2.5},      {"#0Shello;", Red, 2.5}, // the console is not active
  };
  for (const TCase& c : cases) {
    ClearBars(MainForm->PanelRecvSimu);
    MainForm->EditSimulateRecv->setText(QString::fromLatin1(c.Text));
    QTest::keyClick(MainForm->EditSimulateRecv, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Terminal->Kanal[1].Value, c.Channel1) << c.Text;
    const std::vector<QColor> bars = BarColors(MainForm->PanelRecvSimu);
    // Each submission flashes exactly one bar.
    ASSERT_EQ(bars.size(), 1u) << c.Text;
    EXPECT_EQ(bars[0], c.Flash) << c.Text;
  }
  // The button does the same as Enter; the text is cut to 255 characters.
  ClearBars(MainForm->PanelRecvSimu);
  // The text is 308 characters long, so cutting it to 255 removes the closing ";", and the flash
  // is red.
  MainForm->EditSimulateRecv->setText(QStringLiteral("#7STest") + QString(300, QLatin1Char('x')) +
                                      QStringLiteral(";"));
  QTest::mouseClick(MainForm->BitBtnRecvSimu, Qt::LeftButton);
  EXPECT_EQ(BarColors(MainForm->PanelRecvSimu), std::vector<QColor>{Red});
  MainForm->EditSimulateRecv->setText(QStringLiteral("#1F10;"));
}

TEST_F(AppTest, SimulatedSendFlashesByOutcome) {
  struct TCase {
    bool Connect;
    bool PortsAccept;
    QColor Flash;
  };
  // Not connected gives yellow and sends nothing. Connected and accepted gives green. Connected
  // but refused gives yellow.
  const TCase cases[] = {{false, true, Yellow}, {true, true, Green}, {true, false, Yellow}};
  for (const TCase& c : cases) {
    TFakePorts ports(c.PortsAccept);
    // Points Terminal->Ports at the fake port list for this case.
    const TSwapGuard sender(Terminal->Ports, &ports);
    MainForm->SelectPage(tpRun);
    if (c.Connect) Link->Connect();
    ClearBars(MainForm->PanelSendSimu);
    QTest::keyClick(MainForm->EditSimulateSend, Qt::Key_Return);
    EXPECT_EQ(BarColors(MainForm->PanelSendSimu), std::vector<QColor>{c.Flash});
    EXPECT_EQ(ports.Msg, c.Connect ? std::string("#25STest;") : std::string());
    if (c.Connect) {
      // The fake's channel is checked only when a message was sent; otherwise it keeps -1.
      EXPECT_EQ(ports.Channel, 1);
    }
    // Disconnect is called in every case so that the next case starts unconnected.
    Link->Disconnect();
  }
}

TEST_F(AppTest, RibbonPopupsOpenBelowTheirButton) {
  struct TCase {
    QWidget* Button;
    QMenu* Popup;
    QStringList Items;
  };
  const TCase cases[] = {
      {MainForm->RibbonButton1,
       MainForm->Popup_AnalogDigital,
       {"Numerische Anzeige", "Numerische Ausgabe", "Analogeanzeige/-schieber", "Balkenanzeige"}},
      {MainForm->RibbonButton2,
       MainForm->Popup_Diagramme,
       {"Zeitdiagramm", "Mehrfachzeitdiagramm"}},
      {MainForm->RibbonButton3, MainForm->Popup_Textinstrum, {"Fernanzeige", "Zeichenausgabe"}},
      {MainForm->RibbonButton4, MainForm->Popup_Schaltinstrum, {"Taster", "Schaltleiste"}},
      {MainForm->RibbonButton5, MainForm->Popup_Optische, {"LED-Anzeige", "Bildanzeige"}},
      {MainForm->RibbonButton6, MainForm->Popup_Erweitert, {"E/A-Kanal", "Dateirekorder"}},
  };
  // Compares the popup's entries in their order.
  for (const TCase& c : cases) {
    QStringList items;
    for (QAction* a : c.Popup->actions())
      items << a->text();
    EXPECT_EQ(items, c.Items) << c.Popup->objectName().toStdString();
    // The popup opens 2 pixels below the button's bottom-left corner, in global coordinates.
    const QPoint expected = c.Button->mapToGlobal(QPoint(0, c.Button->height() + 2));
    EXPECT_EQ(TMainForm::PopupPoint(c.Button), expected);
    QTest::mouseClick(c.Button, Qt::LeftButton);
    EXPECT_TRUE(c.Popup->isVisible());
    // Hides the popup so that the next click opens a closed menu.
    c.Popup->hide();
  }
}

TEST_F(AppTest, RunSheetKeysGoToTheEditPanelCtrlSSavesCtrlOOpens) {
  std::vector<int> editKeys;
  // Records the keys that reach the edit panel instead of acting on them.
  const TSwapGuard editKey(RunSheet->OnEditKey,
                           [&](int key, Qt::KeyboardModifiers) { editKeys.push_back(key); });
  // The window must be active so that the focus widget receives keys the way a user's keystrokes
  // would.
  MainForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
  // Keys go where a user's keys go: to the focused control of the window.
  auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    // Failing here means focus left the run sheet, so the keys would go somewhere a user's would
    // not.
    ASSERT_TRUE(focus && RunSheet->isAncestorOf(focus)) << "focus on the run sheet";
    QTest::keyClick(focus, key, modifiers);
  };
  CurrentSheet->setFocus();
  press(Qt::Key_S);
  press(Qt::Key_Delete);
  // Plain S and Delete both reach the edit panel; neither of them saves.
  EXPECT_EQ(editKeys, (std::vector<int>{Qt::Key_S, Qt::Key_Delete}));

  // Ctrl+S asks a new project for its name and writes it; Ctrl+O asks for a file and opens it.
  TTempDir dir;
  const std::string file = dir.File("tasten.pexa");
  int askedSave = 0, askedOpen = 0;
  // Both file dialogs are replaced: they count each call and answer with the temporary file.
  const TSwapGuard askSave(FileHandling->AskSaveFile, [&] {
    ++askedSave;
    return file;
  });
  const TSwapGuard askOpen(FileHandling->AskOpenFile, [&] {
    ++askedOpen;
    return file;
  });
  // Adds one element so the saved file has something that reopening must restore.
  MainForm->Popup_AnalogDigital->actions().at(0)->trigger(); // "Numerische Anzeige"
  ASSERT_EQ(CurrentSheet->Elements.Count(), 1);
  CurrentSheet->setFocus();
  // A new project has no file name yet, so Ctrl+S asks for one exactly once.
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(askedSave, 1);
  EXPECT_EQ(ProjectFile, file);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(file)));

  // The new project empties the sheet, so finding one element after Ctrl+O proves that the file
  // was read.
  FileHandling->NewProject();
  ASSERT_EQ(CurrentSheet->Elements.Count(), 0);
  CurrentSheet->setFocus();
  press(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(askedOpen, 1);
  EXPECT_EQ(ProjectFile, file);
  EXPECT_EQ(CurrentSheet->Elements.Count(), 1);
  EXPECT_EQ(askedSave, 1) << "plain keys and Ctrl+O never save";
}

TEST_F(AppTest, AboutWindowShowsAndHides) {
  MainForm->IconButton5Click();
  EXPECT_TRUE(FormAbout->isVisible());
  EXPECT_EQ(FormAbout->windowTitle(), QStringLiteral("Über Pexaro"));
  // Button1 hides the about window; the second click on IconButton5 shows it again.
  QTest::mouseClick(FormAbout->Button1, Qt::LeftButton);
  EXPECT_FALSE(FormAbout->isVisible());
  MainForm->IconButton5Click();
  EXPECT_TRUE(FormAbout->isVisible());
  FormAbout->hide();
}

TEST_F(AppTest, ClosingTheWindowDisconnects) {
  MainForm->SelectPage(tpRun);
  Link->Connect();
  ASSERT_TRUE(Terminal->Connected);
  // Closing the window disconnects within close(). The window is shown again because later tests
  // use it.
  MainForm->close();
  EXPECT_FALSE(Terminal->Connected);
  EXPECT_EQ(MainForm->StatusLabel->text(), QStringLiteral("Getrennt"));
  MainForm->show();
}

TEST_F(AppTest, FailedConnectShowsGetrenntAndTheInterfacePage) {
  TComPort* port = TComPort::Factory();
  // A path that names no device.
  port->PortName = "/dev/pexaro-no-such-device";
  MainForm->SelectPage(tpRun);
  MainForm->ButtonConnectClick();
  // The port's thread finds no device; on a busy machine that may take longer than the link
  // waits before it leaves the outcome to the thread's report.
  ASSERT_TRUE(QTest::qWaitFor([] { return Link->Settled(); }));
  EXPECT_FALSE(Terminal->Connected);
  EXPECT_EQ(MainForm->StatusLabel->text(), QStringLiteral("Getrennt"));
  EXPECT_EQ(ColorToQColor(MainForm->ConnectStatus3->BrushColor()), QColor(192, 192, 192));
  // A failed connect leads to the interface page and never starts the refresh timer.
  EXPECT_EQ(MainForm->ActivePage(), tpInterface);
  EXPECT_FALSE(Link->RefreshTimer.isActive());
}

TEST_F(AppTest, LostDeviceClosesTheLink) {
  // A pseudo-terminal stands in for a USB adapter; closing its master side loses the device.
  int master = -1, slave = -1;
  char name[128] = {};
  // openpty writes the slave's device name into the buffer, and that name becomes the port name.
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  // Raw mode on the slave keeps the line discipline from altering the bytes.
  tcsetattr(slave, TCSANOW, &raw);
  TComPort* port = TComPort::Factory();
  port->PortName = name;
  MainForm->SelectPage(tpRun);
  Link->Connect();
  // The serial line settles on its port's thread meanwhile.
  ASSERT_TRUE(QTest::qWaitFor([] { return Terminal->Connected.load(); }));
  // Nothing needs the 10 ms loop: the port reports the loss itself.
  EXPECT_FALSE(Link->LoopTimer.isActive());
  // Closing both ends removes the device from under the open port.
  close(slave);
  close(master);
  // The link must both mark the terminal disconnected and settle, so the status is read only after
  // the link has finished.
  EXPECT_TRUE(QTest::qWaitFor([] { return !Terminal->Connected && Link->Settled(); }));
  EXPECT_EQ(MainForm->StatusLabel->text(), QStringLiteral("Getrennt"));
  EXPECT_FALSE(Link->LoopTimer.isActive());
}

TEST_F(AppTest, SheetFunctionSwitchesSheetsOnTheGuiThread) {
  // Two new tabs join the one existing sheet, making three. Sheet numbers count from 1, while
  // ActiveIndex counts from 0.
  SheetTabBar->NewTab();
  SheetTabBar->NewTab();
  ASSERT_EQ(SheetList.Count(), 3);
  EXPECT_EQ(SheetTabHook.SheetCount(), 3);
  EXPECT_EQ(SheetTabHook.CurrentSheetNumber(), 1);
  // Asked for on another thread: seen as requested at once, carried out by the GUI thread.
  std::thread receiver([] { SheetHook->ShowSheet(3); });
  // Joining ensures the request was made before the checks.
  receiver.join();
  // The requested number is reported at once, while the tab bar switches only when the GUI thread
  // handles the request. Index 2 is sheet 3.
  EXPECT_EQ(SheetTabHook.CurrentSheetNumber(), 3);
  EXPECT_EQ(SheetTabBar->ActiveIndex, 0);
  EXPECT_TRUE(QTest::qWaitFor([] { return SheetTabBar->ActiveIndex == 2; }));
  EXPECT_EQ(CurrentSheet, SheetList[2]);
}
