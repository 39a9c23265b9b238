// Edit mode as a user meets it in the main window: instruments added from the ribbon, selected,
// moved, copied, pasted, reordered and deleted through the run sheet's menus, found through the
// channel list, the sheet background opened from the ribbon, the file recorder and the charts
// added from the ribbon and run through the link; the LED and the picture built, copied and
// run through the same paths.
#include "AppFixture.h"
#include "TestSupport.h"

#include "app/uFileHandling.h"
#include "app/uLink.h"
#include "app/uMain.h"
#include "app/uRunSheet.h"
#include "app/uSheetSelect.h"
#include "core/uFileLoader.h"
#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "editing/uChannelTable.h"
#include "editing/uEditMode.h"
#include "instruments/uPXAnalogDisp.h"
#include "instruments/uPXBargraph.h"
#include "instruments/uPXButton.h"
#include "instruments/uPXFileRec.h"
#include "instruments/uPXMultiTimeChart.h"
#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXPicture.h"
#include "instruments/uPXSwitch.h"
#include "instruments/uPXTimeChart.h"
#include "instruments/uPXled.h"
#include "propertypanel/uPropertyEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

/// What a click at the instrument's centre meets on its sheet: in edit mode its overlay.
QWidget* WidgetUnder(TPXElement* e) {
  return e->parentWidget()->childAt(e->geometry().center());
}

QPoint Centre(QWidget* w) {
  return w->rect().center();
}

/// Right click on the overlay; the element menu opens and item is chosen from it.
void ChooseFromElementMenu(TPXElement* e, const char* item) {
  QTest::mouseClick(Overlay(e), Qt::RightButton, Qt::NoModifier, Centre(Overlay(e)));
  ASSERT_TRUE(RunSheet->PopupMenu1->isVisible());
  Item(RunSheet->PopupMenu1, item)->trigger();
  RunSheet->PopupMenu1->hide();
}

std::vector<TPXElement*> Elements() {
  return CurrentSheet->Elements.Items;
}

/// Opens the channel list from the ribbon (in the active window, as a click needs) and returns
/// the input channels it lists, in order.
std::vector<int> ListedInputChannels() {
  MainForm->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(MainForm));
  QTest::mouseClick(MainForm->ButtonKanalliste, Qt::LeftButton);
  std::vector<int> channels;
  for (TChannelSet* row : ChannelTable->InputSets.Sets)
    channels.push_back(row->ChannelNo);
  return channels;
}

} // namespace

TEST_F(AppTest, AddedInstrumentsAreSelectedMovedAndConfiguredOnTheirOverlays) {
  TPXElement* e = AddFromRibbon(MainForm->Popup_AnalogDigital, "Numerische Anzeige");
  ASSERT_TRUE(Overlay(e));
  EXPECT_TRUE(Overlay(e)->isVisible());
  EXPECT_EQ(Overlay(e)->geometry(), e->geometry());
  EXPECT_EQ(WidgetUnder(e), Overlay(e)) << "the overlay lies above the new instrument";

  // A click opens the instrument's page in the property panel.
  QTest::mouseClick(Overlay(e), Qt::LeftButton, Qt::NoModifier, Centre(Overlay(e)));
  EXPECT_TRUE(MainForm->PanelProperties->isVisible());
  EXPECT_EQ(TPropertyEditor::TargetObject, e->AsObject());
  EXPECT_EQ(TPropertyEditor::CurrentListing, TPXNumericDisp::Listing);

  // A drag moves the instrument and closes the panel.
  const QPoint from = Centre(Overlay(e));
  const QPoint start = e->pos();
  QTest::mousePress(Overlay(e), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Overlay(e), from + QPoint(30, 20));
  QTest::mouseRelease(Overlay(e), Qt::LeftButton, Qt::NoModifier, from + QPoint(30, 20));
  EXPECT_EQ(e->pos(), start + QPoint(30, 20));
  EXPECT_FALSE(TPropertyEditor::PanelVisible());

  // The cursor keys step the selection on the 10-pixel grid, once per key.
  QTest::keyClick(CurrentSheet, Qt::Key_Right);
  EXPECT_EQ(e->x(), 40);

  // "Entfernen" on the ribbon deletes the selection.
  QTest::mouseClick(MainForm->ButtonDelete, Qt::LeftButton);
  EXPECT_EQ(CurrentSheet->Elements.Count(), 0);
}

TEST_F(AppTest, ElementMenuCopiesPastesReordersAndDeletes) {
  QApplication::clipboard()->clear();
  TPXElement* first = AddFromRibbon(MainForm->Popup_AnalogDigital, "Numerische Anzeige");
  first->SetDenom("Druck");
  first->SetLeft(100);
  first->SetTop(60);
  TPXElement* label = AddFromRibbon(MainForm->Popup_Textinstrum, "Fernanzeige");

  ChooseFromElementMenu(first, "Kopieren");
  // The background menu pastes the copy at 0,0 of the current sheet.
  QTest::mouseClick(EditPanelOf(CurrentSheet), Qt::RightButton, Qt::NoModifier, QPoint(400, 300));
  ASSERT_TRUE(RunSheet->PopupMenu2->isVisible());
  Item(RunSheet->PopupMenu2, "Einfügen")->trigger();
  RunSheet->PopupMenu2->hide();
  ASSERT_EQ(CurrentSheet->Elements.Count(), 3);
  TPXElement* copy = Elements().back();
  EXPECT_EQ(copy->Denom, "Druck");
  EXPECT_EQ(copy->pos(), QPoint(0, 0));
  ASSERT_TRUE(Overlay(copy));
  EXPECT_TRUE(Overlay(copy)->isVisible());
  EXPECT_EQ(WidgetUnder(copy), Overlay(copy));

  // "Nach Hinten" and "Nach Vorne" set the order the project file keeps.
  ChooseFromElementMenu(copy, "Nach Hinten");
  EXPECT_EQ(Elements(), (std::vector<TPXElement*>{copy, first, label}));
  ChooseFromElementMenu(first, "Nach Vorne");
  EXPECT_EQ(Elements(), (std::vector<TPXElement*>{copy, label, first}));

  // "Einfügen" of the element menu pastes too; "Löschen" deletes the marked instrument.
  ChooseFromElementMenu(label, "Einfügen");
  EXPECT_EQ(CurrentSheet->Elements.Count(), 4);
  ChooseFromElementMenu(label, "Löschen");
  EXPECT_EQ(CurrentSheet->Elements.IndexOf(label), -1);
  EXPECT_EQ(CurrentSheet->Elements.Count(), 3);
}

// The run sheet sees every key first and the layer handles it: each key acts exactly once.
TEST_F(AppTest, EditKeysCopyPasteAndDeleteOnce) {
  QApplication::clipboard()->clear();
  TPXElement* e = AddFromRibbon(MainForm->Popup_Textinstrum, "Zeichenausgabe");
  e->SetLeft(200);
  QTest::mouseClick(Overlay(e), Qt::LeftButton, Qt::NoModifier, Centre(Overlay(e)));
  QTest::keyClick(CurrentSheet, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(CurrentSheet, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(CurrentSheet->Elements.Count(), 2);
  TPXElement* copy = Elements().back();
  EXPECT_EQ(copy->pos(), QPoint(0, 0));
  // The copy is the one marked now: Delete removes it once.
  QTest::keyClick(CurrentSheet, Qt::Key_Delete);
  EXPECT_EQ(Elements(), (std::vector<TPXElement*>{e}));
}

TEST_F(AppTest, ChannelListFindsInstrumentsAndBackgroundOpensItsPage) {
  TPXElement* a = AddFromRibbon(MainForm->Popup_AnalogDigital, "Numerische Anzeige");
  a->SetSource("#7*2");
  TPXElement* b = AddFromRibbon(MainForm->Popup_AnalogDigital, "Numerische Anzeige");
  b->SetSource("max(#3;#7)");
  b->SetLeft(250);

  MainForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
  QTest::mouseClick(MainForm->ButtonKanalliste, Qt::LeftButton);
  EXPECT_TRUE(MainForm->PanelChannelArea->isVisible());
  std::vector<int> channels;
  for (TChannelSet* row : ChannelTable->InputSets.Sets)
    channels.push_back(row->ChannelNo);
  EXPECT_EQ(channels, (std::vector<int>{3, 7}));
  // Channel 3's row marks its reader; channel 7's row both of its readers, and the keys of
  // the selection work at once.
  QTest::mouseClick(ChannelTable->InputSets.Sets[0], Qt::LeftButton);
  EXPECT_EQ(Marked.size(), 1u);
  QTest::mouseClick(ChannelTable->InputSets.Sets[1], Qt::LeftButton);
  EXPECT_EQ(Marked.size(), 2u);
  ASSERT_EQ(MainForm->focusWidget(), CurrentSheet);
  QTest::keyClick(MainForm->focusWidget(), Qt::Key_Delete);
  EXPECT_EQ(CurrentSheet->Elements.Count(), 0);

  // "Hintergrund" closes the list and shows the current sheet's background page.
  QTest::mouseClick(MainForm->ButtonHintergrund, Qt::LeftButton);
  EXPECT_FALSE(MainForm->PanelChannelArea->isVisible());
  EXPECT_TRUE(MainForm->PanelProperties->isVisible());
  EXPECT_EQ(TPropertyEditor::TargetObject, static_cast<TFLObject>(CurrentSheet));

  // Run mode hides the panel, the list and the layers; edit mode brings the layers back.
  QTest::mouseClick(MainForm->ButtonKanalliste, Qt::LeftButton);
  MainForm->SelectPage(tpRun);
  EXPECT_FALSE(MainForm->PanelChannelArea->isVisible());
  EXPECT_FALSE(MainForm->PanelProperties->isVisible());
  EXPECT_FALSE(EditPanelOf(CurrentSheet)->isVisible());
  EXPECT_TRUE(Marked.empty());
  MainForm->SelectPage(tpEdit);
  EXPECT_TRUE(EditPanelOf(CurrentSheet)->isVisible());
}

// The overlay shows the instrument as it is: after a run of property changes its picture is
// taken again, once the changes are done.
TEST_F(AppTest, OverlayPictureFollowsPropertyChanges) {
  TPXElement* e = AddFromRibbon(MainForm->Popup_AnalogDigital, "Numerische Anzeige");
  auto* overlay = static_cast<TEditComp*>(Overlay(e));
  const QPoint onFrame(2, e->height() / 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay->Picture.isNull(); }));
  EXPECT_EQ(overlay->Picture.pixelColor(onFrame), QColor(192, 192, 192));
  e->SetFrameColor(0x000000FF); // red
  e->SetLeft(40);
  e->SetWidth(240);
  EXPECT_EQ(overlay->geometry(), e->geometry()) << "the bounds follow at once";
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return overlay->Picture.pixelColor(onFrame) == QColor(255, 0, 0); }));
  EXPECT_EQ(overlay->Picture.size(), e->size());
}

TEST_F(AppTest, ReopenedProjectIsEditableAtOnce) {
  TPXElement* e = AddFromRibbon(MainForm->Popup_AnalogDigital, "Numerische Ausgabe");
  e->SetLeft(120);
  e->SetTop(80);
  QTemporaryDir dir;
  const std::string file = dir.filePath(QStringLiteral("edit.pexa")).toStdString();
  ASSERT_TRUE(FileHandling->SaveProjectAsFile(file));
  FileHandling->NewProject();
  ASSERT_EQ(CurrentSheet->Elements.Count(), 0);
  ASSERT_TRUE(FileHandling->OpenProjectFile(file));
  MainForm->SelectPage(tpEdit);
  ASSERT_EQ(CurrentSheet->Elements.Count(), 1);
  TPXElement* loaded = Elements().front();
  ASSERT_TRUE(Overlay(loaded));
  EXPECT_TRUE(Overlay(loaded)->isVisible());
  EXPECT_EQ(Overlay(loaded)->geometry(), QRect(QPoint(120, 80), loaded->size()));
  EXPECT_EQ(WidgetUnder(loaded), Overlay(loaded));
  QTest::mouseClick(Overlay(loaded), Qt::LeftButton, Qt::NoModifier, Centre(Overlay(loaded)));
  EXPECT_EQ(TPropertyEditor::TargetObject, loaded->AsObject());
}

// The switch bar and the push button as the other classes: added from "Schaltinstrumente",
// their pages, the clipboard, the channel list and the compile-state colours of run mode.
TEST_F(AppTest, SwitchingInstrumentsAreAddedCopiedListedAndColoured) {
  QApplication::clipboard()->clear();
  auto* bar = static_cast<TPXSwitch*>(AddFromRibbon(MainForm->Popup_Schaltinstrum, "Schaltleiste"));
  auto* button = static_cast<TPXButton*>(AddFromRibbon(MainForm->Popup_Schaltinstrum, "Taster"));
  button->SetLeft(300);
  bar->SetSource("#40");
  bar->SetSwitchQty(3);
  bar->SetSwitchCaption(2, "Drei");
  button->SetSource("#41+");
  QTest::mouseClick(Overlay(button), Qt::LeftButton, Qt::NoModifier, Centre(Overlay(button)));
  EXPECT_EQ(TPropertyEditor::CurrentListing, TPXButton::Listing);
  QTest::mouseClick(Overlay(bar), Qt::LeftButton, Qt::NoModifier, Centre(Overlay(bar)));
  EXPECT_EQ(TPropertyEditor::CurrentListing, TPXSwitch::Listing);

  QTest::keyClick(CurrentSheet, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(CurrentSheet, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(CurrentSheet->Elements.Count(), 3);
  auto* copy = dynamic_cast<TPXSwitch*>(Elements().back());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->SwitchQty, 3);
  EXPECT_EQ(copy->SwitchCaption(2), "Drei");
  EXPECT_EQ(copy->RuleText, "#40");
  copy->SetTop(200);

  MainForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
  QTest::mouseClick(MainForm->ButtonKanalliste, Qt::LeftButton);
  ASSERT_EQ(ChannelTable->OutputSets.Sets.size(), 1u)
      << "one row for #40, none for the faulty #41+";
  EXPECT_EQ(ChannelTable->OutputSets.Sets[0]->ChannelNo, 40);
  QTest::mouseClick(ChannelTable->OutputSets.Sets[0], Qt::LeftButton);
  EXPECT_EQ(Marked.size(), 2u) << "both bars write #40";

  MainForm->SelectPage(tpRun);
  EXPECT_EQ(bar->Frame->PenColor(), ColorRuleValid);
  EXPECT_EQ(button->Frame->PenColor(), ColorRuleInvalid);
  // Values arriving for an output channel and a reset change nothing on the switches.
  QTest::mouseClick(bar->Switches[2], Qt::LeftButton);
  bar->ResetValue();
  EXPECT_TRUE(bar->Switches[2]->Pressed());
  EXPECT_FALSE(bar->Switches[0]->Pressed());
  MainForm->SelectPage(tpEdit);
  EXPECT_EQ(bar->Frame->PenColor(), bar->FrameColor);
}

// The time chart and the multi time chart as the other classes: added from "Diagramme", their
// pages, the clipboard, the channel list and the compile-state colours of run mode; connected,
// they draw what arrives, and "Werte löschen" empties them.
TEST_F(AppTest, ChartsAreAddedCopiedListedColouredAndDrawWhileConnected) {
  QApplication::clipboard()->clear();
  auto* chart =
      static_cast<TPXTimeChart*>(AddFromRibbon(MainForm->Popup_Diagramme, "Zeitdiagramm"));
  auto* multi = static_cast<TPXMultiTimeChart*>(
      AddFromRibbon(MainForm->Popup_Diagramme, "Mehrfachzeitdiagramm"));
  multi->SetLeft(320);
  chart->SetSource("#1");
  chart->SetDutycycle(0.01);
  multi->SetCurveSource(0, "#1");
  multi->SetCurveSource(1, "#1*2");
  multi->SetCurveSource(2, "#7+");
  multi->SetCurveActive(3, false);
  multi->SetDutycycle(0.01);
  QTest::mouseClick(Overlay(chart), Qt::LeftButton, Qt::NoModifier, Centre(Overlay(chart)));
  EXPECT_EQ(TPropertyEditor::CurrentListing, TPXTimeChart::Listing);
  QTest::mouseClick(Overlay(multi), Qt::LeftButton, Qt::NoModifier, Centre(Overlay(multi)));
  EXPECT_EQ(TPropertyEditor::CurrentListing, TPXMultiTimeChart::Listing);

  const int before = CurrentSheet->Elements.Count();
  QTest::keyClick(CurrentSheet, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(CurrentSheet, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(CurrentSheet->Elements.Count(), before + 4) << "the copy with its three inputs";
  auto* copy = dynamic_cast<TPXMultiTimeChart*>(Instruments().back());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->CurveSource(1), "#1*2");
  EXPECT_EQ(copy->CurveSource(2), "#7+");
  EXPECT_FALSE(copy->CurveActive(3));
  EXPECT_FALSE(copy->Curves[3]->visible());
  copy->SetTop(250);

  const std::vector<int> channels = ListedInputChannels();
  ASSERT_EQ(channels, (std::vector<int>{1, 5})) << "#5+6 of curve 4 (hidden), none for #7+";
  QTest::mouseClick(ChannelTable->InputSets.Sets[0], Qt::LeftButton);
  EXPECT_EQ(Marked.size(), 3u) << "the chart and both multi charts read #1";
  QTest::mouseClick(MainForm->ButtonKanalliste, Qt::LeftButton);

  MainForm->SelectPage(tpRun);
  EXPECT_EQ(chart->Frame->PenColor(), ColorRuleValid);
  EXPECT_EQ(multi->Frame->PenColor(), ColorRuleInvalid) << "curve 3's rule is faulty";
  Link->Connect();
  ASSERT_TRUE(Terminal->Connected);
  MainForm->EditSimulateRecv->setText(QStringLiteral("#1F3;"));
  MainForm->SimulateReceive();
  const auto lastValue = [](TPXChart* c, int curve) {
    const TChartData& points = *c->History[curve]->Raw;
    return points.isEmpty() ? -1.0 : (points.constEnd() - 1)->value;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return lastValue(chart, 0) == 3 && lastValue(multi, 0) == 3 && lastValue(multi, 1) == 6;
  })) << "the curves draw the value that arrived";
  MainForm->SelectPage(tpEdit);
  EXPECT_FALSE(Terminal->Connected);
  MainForm->ButtonValResetClick();
  EXPECT_TRUE(chart->History[0]->Raw->isEmpty());
  EXPECT_TRUE(multi->History[1]->Raw->isEmpty());
  EXPECT_EQ(multi->Frame->PenColor(), multi->FrameColor);
}

// A chart shows on its overlay as it is drawn, also when its drawing was put off while a
// project is read and the pictures of the instruments read before it were on their way first.
TEST_F(AppTest, ChartOverlayShowsTheChartAsDrawn) {
  TPXElement* display = AddFromRibbon(MainForm->Popup_AnalogDigital, "Numerische Anzeige");
  auto* chart =
      static_cast<TPXTimeChart*>(AddFromRibbon(MainForm->Popup_Diagramme, "Zeitdiagramm"));
  chart->SetTop(100);
  auto* overlay = static_cast<TEditComp*>(Overlay(chart));
  const auto settled = [&] {
    return !overlay->Picture.isNull() && !overlay->PictureStale &&
           !static_cast<TEditComp*>(Overlay(display))->PictureStale;
  };
  ASSERT_TRUE(QTest::qWaitFor(settled));
  {
    const TSwapGuard<bool> reading(FileLoad.Loading, true); // as while a project is read
    display->SetFrameColor(0x000000FF);
    chart->SetScaleTMax(30);
  }
  ASSERT_TRUE(QTest::qWaitFor(settled));
  QApplication::processEvents();
  chart->Chart->replot();
  QImage drawn(chart->size(), QImage::Format_ARGB32_Premultiplied);
  drawn.fill(Qt::transparent);
  chart->render(&drawn);
  EXPECT_EQ(overlay->Picture, drawn) << "the overlay shows the window 0 to 30 s";
}

// The recorder from its ribbon item through runs of the real link: hidden while running
// connected, writing what arrives, appending on the next connection, starting the file again
// after "Werte löschen".
TEST_F(AppTest, RecorderFromTheRibbonRecordsWhileConnected) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/lauf.dat";
  auto* r = dynamic_cast<TPXFileRec*>(AddFromRibbon(MainForm->Popup_Erweitert, "Dateirekorder"));
  ASSERT_TRUE(r);
  r->SetSource("#1");
  r->SetFileName(file.toStdString());
  r->SetOrdinal(false);
  const auto run = [r](const char* message) {
    MainForm->SelectPage(tpRun);
    EXPECT_TRUE(r->isVisible()) << "shown with the compile state";
    EXPECT_EQ(r->Frame->PenColor(), ColorRuleValid);
    Link->Connect();
    ASSERT_TRUE(Terminal->Connected);
    EXPECT_FALSE(r->isVisible()) << "hidden while running connected";
    MainForm->EditSimulateRecv->setText(QString::fromLatin1(message));
    MainForm->SimulateReceive();
    MainForm->SelectPage(tpEdit);
    EXPECT_FALSE(Terminal->Connected);
    EXPECT_TRUE(r->isVisible());
  };
  const auto lines = [r](const QString& name) {
    r->Flush(); // what the writer thread has been handed is in the file
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList l = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    for (QString& line : l)
      if (line.startsWith("--- ")) line = "---";
    return l;
  };
  run("#1F2.5;");
  run("#1F3;");
  const QStringList first{"---", QString::fromStdString(Loc("2,5")), "---", "3"};
  EXPECT_EQ(lines(file), first);
  MainForm->ButtonValResetClick();
  run("#1F4;");
  EXPECT_EQ(lines(file), (QStringList{"---", "4"}));
  // The recording before "Werte löschen" is kept beside it, named with its time.
  const QStringList kept = QDir(dir.path()).entryList({"lauf-*.dat"}, QDir::Files);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(lines(dir.filePath(kept[0])), first);
  MainForm->EditSimulateRecv->setText(QStringLiteral("#1F10;"));

  // Copied and pasted through the element menu with its file and form.
  ChooseFromElementMenu(r, "Kopieren");
  ChooseFromElementMenu(r, "Einfügen");
  auto* copy = dynamic_cast<TPXFileRec*>(Elements().back());
  ASSERT_TRUE(copy && copy != r);
  EXPECT_EQ(copy->FileName, file.toStdString());
  EXPECT_FALSE(copy->Ordinal);
  EXPECT_EQ(copy->RuleText, "#1");
}

// The analog display and the bar graph as a user meets them: added from the ribbon, configured
// on their page, copied and pasted with their output side, listed by channel, coloured by their
// compile state in run mode and reset by "Werte löschen".
TEST_F(AppTest, GraphicInstrumentsFromTheRibbon) {
  QApplication::clipboard()->clear();
  auto* analog = dynamic_cast<TPXAnalogDisp*>(
      AddFromRibbon(MainForm->Popup_AnalogDigital, "Analogeanzeige/-schieber"));
  auto* bar =
      dynamic_cast<TPXBargraph*>(AddFromRibbon(MainForm->Popup_AnalogDigital, "Balkenanzeige"));
  ASSERT_TRUE(analog && bar);
  EXPECT_EQ(WidgetUnder(bar), Overlay(bar)) << "the bar cannot be dragged in edit mode";
  analog->SetSource("#4");
  analog->SetOutSource("#8");
  analog->SetMode(mdInOut);
  bar->SetSource("#5");
  bar->SetOutSource("#9+");
  bar->SetLeft(300);
  QTest::mouseClick(Overlay(bar), Qt::LeftButton, Qt::NoModifier, Centre(Overlay(bar)));
  EXPECT_EQ(TPropertyEditor::CurrentListing, TPXBargraph::Listing);
  QTest::mouseClick(Overlay(analog), Qt::LeftButton, Qt::NoModifier, Centre(Overlay(analog)));
  EXPECT_EQ(TPropertyEditor::CurrentListing, TPXAnalogDisp::Listing);

  ChooseFromElementMenu(bar, "Kopieren");
  ChooseFromElementMenu(analog, "Einfügen");
  ASSERT_EQ(Instruments().size(), 3u);
  auto* copy = dynamic_cast<TPXBargraph*>(Instruments().back());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, bar);
  EXPECT_EQ(copy->OutSource(), "#9+");
  EXPECT_EQ(copy->pos(), QPoint(0, 0));

  MainForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
  QTest::mouseClick(MainForm->ButtonKanalliste, Qt::LeftButton);
  std::vector<int> inputs, outputs;
  for (TChannelSet* row : ChannelTable->InputSets.Sets)
    inputs.push_back(row->ChannelNo);
  for (TChannelSet* row : ChannelTable->OutputSets.Sets)
    outputs.push_back(row->ChannelNo);
  EXPECT_EQ(inputs, (std::vector<int>{4, 5}));
  EXPECT_EQ(outputs, (std::vector<int>{8})) << "the faulty output rule names no channel";

  MainForm->SelectPage(tpRun); // compiles; the link is closed: the compile state shows
  EXPECT_EQ(analog->Frame->PenColor(), ColorRuleValid);
  EXPECT_EQ(bar->Frame->PenColor(), ColorRuleValid) << "the bar graph judges its input alone";
  analog->RedisplayAfter([&] { analog->SetValue(75); });
  bar->RedisplayAfter([&] { bar->SetValue(75); });
  QTest::mouseClick(MainForm->ButtonValReset, Qt::LeftButton);
  EXPECT_EQ(analog->Control->InFraction, 0);
  EXPECT_EQ(bar->Control->LitSegments(), 0);
}

// The LED and the picture as a user builds them: added from the ribbon, selected onto their
// pages, copied and pasted with every property, found in the channel list, coloured by the
// compile state in run mode and reset by "Werte löschen".
TEST_F(AppTest, LedAndPictureAreBuiltCopiedAndRunLikeTheOtherInstruments) {
  QApplication::clipboard()->clear();
  auto* led = dynamic_cast<TPXled*>(AddFromRibbon(MainForm->Popup_Optische, "LED-Anzeige"));
  auto* pic = dynamic_cast<TPXPicture*>(AddFromRibbon(MainForm->Popup_Optische, "Bildanzeige"));
  ASSERT_TRUE(led && pic);
  led->SetLeft(300);
  pic->SetLeft(400);
  QTest::mouseClick(Overlay(led), Qt::LeftButton, Qt::NoModifier, Centre(Overlay(led)));
  EXPECT_EQ(TPropertyEditor::CurrentListing, TPXled::Listing);
  QTest::mouseClick(Overlay(pic), Qt::LeftButton, Qt::NoModifier, Centre(Overlay(pic)));
  EXPECT_EQ(TPropertyEditor::CurrentListing, TPXPicture::Listing);

  led->SetSource("#7");
  led->SetColorQty(3);
  led->SetIndexedColor(3, 0x00ABCDEF);
  QTemporaryDir dir;
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const QString file = dir.filePath(QStringLiteral("b.png"));
  ASSERT_TRUE(picture.save(file));
  pic->SetSource("#8");
  pic->SetPicQty(2);
  pic->SetIndexedFile(2, file.toStdString());

  // Copies through the element menu and the background menu, each at 0,0.
  for (TPXElement* original : {static_cast<TPXElement*>(led), static_cast<TPXElement*>(pic)}) {
    ChooseFromElementMenu(original, "Kopieren");
    QTest::mouseClick(EditPanelOf(CurrentSheet), Qt::RightButton, Qt::NoModifier, QPoint(600, 300));
    Item(RunSheet->PopupMenu2, "Einfügen")->trigger();
    RunSheet->PopupMenu2->hide();
    EXPECT_EQ(Elements().back()->pos(), QPoint(0, 0));
    Elements().back()->SetTop(original == led ? 200 : 300); // out of each other's way
  }
  ASSERT_EQ(CurrentSheet->Elements.Count(), 4);
  auto* ledCopy = dynamic_cast<TPXled*>(Elements()[2]);
  auto* picCopy = dynamic_cast<TPXPicture*>(Elements()[3]);
  ASSERT_TRUE(ledCopy && picCopy);
  EXPECT_EQ(ledCopy->RuleText, "#7");
  EXPECT_EQ(ledCopy->ColorQty, 3);
  EXPECT_EQ(ledCopy->LedColors[3], 0x00ABCDEF);
  EXPECT_EQ(picCopy->PicQty, 2);
  EXPECT_EQ(picCopy->PicFiles[1], file.toStdString());
  EXPECT_EQ(picCopy->Pictures[1]->OwnSize(), QSize(40, 20)) << "read for the copy too";

  // The channel list finds the readers of both.
  const std::vector<int> channels = ListedInputChannels();
  EXPECT_EQ(channels, (std::vector<int>{7, 8}));
  QTest::mouseClick(ChannelTable->InputSets.Sets[0], Qt::LeftButton);
  EXPECT_EQ(Marked.size(), 2u) << "the LED and its copy";
  QTest::mouseClick(MainForm->ButtonKanalliste, Qt::LeftButton);

  // Run mode colours the outlines by the compile state.
  pic->SetSource("#8*(");
  ledCopy->SetSource("");
  MainForm->SelectPage(tpRun);
  EXPECT_EQ(led->Frame->PenColor(), ColorRuleValid);
  EXPECT_EQ(ledCopy->Frame->PenColor(), ColorRuleEmpty);
  EXPECT_EQ(pic->Frame->PenColor(), ColorRuleInvalid);
  EXPECT_EQ(picCopy->Frame->PenColor(), ColorRuleValid);

  // "Werte löschen" shows every start value at once: the night colour, picture 1.
  led->RedisplayAfter([&] { led->SetValue(2); });
  picCopy->RedisplayAfter([&] { picCopy->SetValue(2); });
  ASSERT_EQ(led->Frame->BrushColor(), led->LedColors[2]);
  ASSERT_EQ(picCopy->CurrentPicture, 2);
  QTest::mouseClick(MainForm->ButtonValReset, Qt::LeftButton);
  EXPECT_EQ(led->Frame->BrushColor(), led->LedColors[0]);
  EXPECT_EQ(picCopy->CurrentPicture, 1);
  MainForm->SelectPage(tpEdit);
  EXPECT_EQ(led->Frame->PenColor(), led->FrameColor);
}
