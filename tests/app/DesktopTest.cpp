// What a desktop user expects of the main window: Qt's own dialogs in German like the rest, and
// a tooltip on every button.
#include "AppFixture.h"

#include "app/uFileHandling.h"
#include "app/uMain.h"
#include "widgets/IconButton.h"
#include "widgets/uRibbonButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolTip>

TEST_F(AppTest, QtsOwnDialogsSpeakGerman) {
  // The parent is MainForm, so the box is built under the window's own translators; only the
  // button texts are read, and the box is never shown.
  QMessageBox box(QMessageBox::Question, QStringLiteral("Pexaro"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, MainForm);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
  // The "&" is Qt's mnemonic marker, so the key letter is part of the expected text.
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
  EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));

  // The program's own open dialog, as "Öffnen" shows it.
  QFileDialog* open = FileHandling->OpenDialog;
  ASSERT_NE(open, nullptr);
  // The label is found by its object name; a native dialog has no such child, and the assert stops
  // before a null is read.
  auto* lookIn = open->findChild<QLabel*>(QStringLiteral("lookInLabel"));
  ASSERT_NE(lookIn, nullptr);
  EXPECT_EQ(lookIn->text(), QStringLiteral("Suchen in:"));
  auto* buttons = open->findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
  EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Öffnen"));
}

TEST_F(AppTest, EveryButtonOfTheWindowHasATooltip) {
  QList<QWidget*> buttons;
  // findChildren searches recursively, so buttons nested in ribbon pages and bars inside these
  // three frames are collected; a widget is kept if any of the three casts succeeds.
  for (QFrame* area : {MainForm->Menue, MainForm->FullWindowMenu, MainForm->FullScreenMenu})
    for (QWidget* w : area->findChildren<QWidget*>())
      if (qobject_cast<TRibbonButton*>(w) || qobject_cast<TIconButton*>(w) ||
          qobject_cast<QAbstractButton*>(w))
        buttons << w;
  // The icon row, the ribbon pages and both bars were searched.
  for (QWidget* known : {MainForm->IconButton1, MainForm->ButtonFSClose, MainForm->ButtonTest,
                         MainForm->RibbonButton6, MainForm->BitBtnSendSimu})
    EXPECT_TRUE(buttons.contains(known)) << known->objectName().toStdString();
  // The object name in the message tells which button lacks a tooltip.
  for (QWidget* w : buttons)
    EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();

  // Where a button has a key, its tooltip names it.
  const std::pair<QWidget*, const char*> keys[] = {
      {MainForm->IconButton2, "Projekt öffnen (Strg+O)"},
      {MainForm->IconButton4, "Projekt speichern (Strg+S)"},
      {MainForm->ButtonDelete, "Ausgewählte Instrumente entfernen (Entf)"},
      {MainForm->ButtonStopFullWindow, "Vollfenster verlassen (Esc)"},
      {MainForm->ButtonStopFullScreen, "Vollbild verlassen (Esc)"},
  };
  // fromUtf8 is needed because the expected strings contain umlauts.
  for (const auto& [button, tip] : keys)
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(tip)) << button->objectName().toStdString();
}

TEST_F(AppTest, AnOwnerDrawnButtonShowsItsTooltipWhenThePointerRestsOnIt) {
  for (QWidget* button : {MainForm->IconButton4, MainForm->RibbonButton1}) {
    // The window is shown first so that the tooltip has a visible widget to appear over.
    button->window()->show();
    const QPoint at = button->rect().center();
    // The local centre and its global mapping give the position a real pointer hover would report.
    QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &help);
    EXPECT_TRUE(QToolTip::isVisible()) << button->objectName().toStdString();
    EXPECT_EQ(QToolTip::text(), button->toolTip());
    // Hidden after each button, so the next button's check cannot pass on a tooltip still open
    // from the previous one.
    QToolTip::hideText();
  }
}
