// The five ribbon pages of the main window as tables (groups, buttons, help texts) that one loop
// each builds, and the few controls that are not buttons.
#include "app/uAnchors.h"
#include "app/uFormParts.h"
#include "app/uMain.h"

#include "widgets/uRibbonButton.h"

#include <QPushButton>

#include <algorithm>

namespace {

// The values index Pages and the pages array in BuildRibbon, in tab order. RibbonPageCount is the
// number of pages, not a page.
enum TRibbonPage { rpRun, rpEdit, rpConsole, rpTerm, rpInterface, RibbonPageCount };

struct TPageRow {
  // A pointer to the TMainForm field that receives the page, so one loop can store each page in
  // its own field.
  QWidget* TMainForm::*Field;
  const char* Name;
};

/// The pages in the order of the page tabs.
const TPageRow Pages[RibbonPageCount] = {
    {&TMainForm::PageRun, "PageRun"},
    {&TMainForm::PageEdit, "PageEdit"},
    {&TMainForm::PageConsole, "PageConsole"},
    {&TMainForm::PageTerm, "PageTerm"},
    {&TMainForm::PageInterface, "PageInterface"},
};

/// A group: its grey caption across the top from Left to Right, a separator at Right.
struct TGroupRow {
  TRibbonPage Page;
  const char* Caption;
  // Left and Right are x positions in the page. Each group's Left equals the previous group's
  // Right on the same page, so the groups follow each other without gaps.
  int Left, Right;
};

// The last group of the console, terminal and interface pages is "Hilfe". Its help text starts 6
// pixels right of the group's Left (268 to 274, 612 to 618, 560 to 566).
const TGroupRow Groups[] = {
    {rpRun, "Schnittstelle", 0, 112},
    {rpRun, "Instrumente", 112, 250},
    {rpRun, "Manuelle Befehle", 250, 484},
    {rpRun, "Anzeige", 484, 760},
    {rpEdit, "Bearbeiten", 0, 90},
    {rpEdit, "Instrumente Hinzufügen", 90, 536},
    {rpEdit, "Hilfsmittel", 536, 674},
    {rpEdit, "Rückgängig", 674, 812},
    {rpConsole, "Aktion", 0, 156},
    {rpConsole, "Schnittstelle", 156, 268},
    {rpConsole, "Hilfe", 268, 950},
    {rpTerm, "Aktion", 0, 156},
    {rpTerm, "Schnittstelle", 156, 268},
    {rpTerm, "Auswahl", 268, 442},
    {rpTerm, "Mitschnitt", 442, 612},
    {rpTerm, "Hilfe", 612, 1060},
    {rpInterface, "Bearbeiten", 0, 90},
    {rpInterface, "Schnittstelle Hinzufügen", 90, 406},
    {rpInterface, "Hilfsmittel", 406, 560},
    {rpInterface, "Hilfe", 560, 950},
};

/// A ribbon button: its picture is stored under Name; a click runs Click, or opens Popup. Tip
/// says in a few words what it does, and names its key where it has one.
struct TButtonRow {
  TRibbonPage Page;
  QWidget* TMainForm::*Field;
  const char* Name;
  const char* Caption;
  const char* Tip;
  // Bounds is in page coordinates; a height above 30 makes a large button in MakeRibbonButton.
  QRect Bounds;
  // A row whose Click is set runs it; only a row with a null Click opens its Popup.
  void (TMainForm::*Click)();
  // A member pointer rather than the menu, because BuildPopups creates the menus after BuildRibbon
  // has built the buttons.
  QMenu* TMainForm::*Popup;
};

using M = TMainForm;
// Buttons lie inside their groups, for example ButtonValReset from 118 to 244 inside Instrumente
// from 112 to 250. Connect and disconnect appear on three pages, each with its own field, all
// running the same two handlers.
const TButtonRow Buttons[] = {
    {rpRun,
     &M::ButtonConnect,
     "ButtonConnect",
     "Verbinden",
     "Alle Schnittstellen verbinden",
     {6, 18, 100, 30},
     &M::ButtonConnectClick,
     nullptr},
    {rpRun,
     &M::ButtonDisconnect,
     "ButtonDisconnect",
     "Trennen",
     "Alle Schnittstellen trennen",
     {6, 52, 100, 30},
     &M::ButtonDisconnectClick,
     nullptr},
    {rpRun,
     &M::ButtonValReset,
     "ButtonValReset",
     "Werte löschen",
     "Alle Instrumente auf ihren Startwert setzen",
     {118, 18, 126, 30},
     &M::ButtonValResetClick,
     nullptr},
    {rpRun,
     &M::ButtonFullWindow,
     "ButtonFullWindow",
     "Vollfenster",
     "Blätter im ganzen Fenster zeigen, ohne Menüband (zurück mit Esc)",
     {630, 18, 124, 30},
     &M::ButtonFullWindowClick,
     nullptr},
    {rpRun,
     &M::ButtonFullScreen,
     "ButtonFullScreen",
     "Vollbild",
     "Blätter randlos auf dem ganzen Bildschirm zeigen (zurück mit Esc)",
     {630, 52, 124, 30},
     &M::ButtonFullScreenClick,
     nullptr},

    {rpEdit,
     &M::ButtonDelete,
     "ButtonDelete",
     "Entfernen",
     "Ausgewählte Instrumente entfernen (Entf)",
     {6, 18, 78, 64},
     &M::ButtonDeleteClick,
     nullptr},
    {rpEdit,
     &M::RibbonButton1,
     "RibbonButton1",
     "Analog/Digital",
     "Numerische Anzeige oder Ausgabe, Analoganzeige oder Balkenanzeige hinzufügen",
     {96, 18, 140, 30},
     nullptr,
     &M::Popup_AnalogDigital},
    {rpEdit,
     &M::RibbonButton2,
     "RibbonButton2",
     "Diagramme",
     "Zeitdiagramm oder Mehrfachzeitdiagramm hinzufügen",
     {96, 52, 140, 30},
     nullptr,
     &M::Popup_Diagramme},
    {rpEdit,
     &M::RibbonButton3,
     "RibbonButton3",
     "Textinstrumente",
     "Fernanzeige oder Zeichenausgabe hinzufügen",
     {240, 18, 150, 30},
     nullptr,
     &M::Popup_Textinstrum},
    {rpEdit,
     &M::RibbonButton4,
     "RibbonButton4",
     "Schaltinstrumente",
     "Taster oder Schaltleiste hinzufügen",
     {240, 52, 150, 30},
     nullptr,
     &M::Popup_Schaltinstrum},
    {rpEdit,
     &M::RibbonButton5,
     "RibbonButton5",
     "Optische Instr.",
     "LED-Anzeige oder Bildanzeige hinzufügen",
     {394, 18, 136, 30},
     nullptr,
     &M::Popup_Optische},
    {rpEdit,
     &M::RibbonButton6,
     "RibbonButton6",
     "Erweiterte Instr.",
     "E/A-Kanal oder Dateirekorder hinzufügen",
     {394, 52, 136, 30},
     nullptr,
     &M::Popup_Erweitert},
    {rpEdit,
     &M::ButtonKanalliste,
     "ButtonKanalliste",
     "Kanalliste",
     "Kanäle zeigen, die die Regeln lesen und beschreiben",
     {542, 18, 126, 30},
     &M::ButtonKanallisteClick,
     nullptr},
    {rpEdit,
     &M::ButtonHintergrund,
     "ButtonHintergrund",
     "Hintergrund",
     "Farben und Bild des aktuellen Blatts einstellen",
     {542, 52, 126, 30},
     &M::ButtonHintergrundClick,
     nullptr},
    {rpEdit,
     &M::ButtonUndo,
     "ButtonUndo",
     "Rückgängig",
     "Letzte Änderung zurücknehmen (Strg+Z)",
     {680, 18, 126, 30},
     &M::ButtonUndoClick,
     nullptr},
    {rpEdit,
     &M::ButtonRedo,
     "ButtonRedo",
     "Wiederholen",
     "Zurückgenommene Änderung wiederholen (Strg+Y, Strg+Umschalt+Z)",
     {680, 52, 126, 30},
     &M::ButtonRedoClick,
     nullptr},

    {rpConsole,
     &M::ButtonClear1,
     "ButtonClear1",
     "Anzeige Löschen",
     "Konsolenanzeige leeren",
     {6, 52, 144, 30},
     &M::ButtonClear1Click,
     nullptr},
    {rpConsole,
     &M::ButtonConnect2,
     "ButtonConnect2",
     "Verbinden",
     "Alle Schnittstellen verbinden",
     {162, 18, 100, 30},
     &M::ButtonConnectClick,
     nullptr},
    {rpConsole,
     &M::ButtonDisconnect2,
     "ButtonDisconnect2",
     "Trennen",
     "Alle Schnittstellen trennen",
     {162, 52, 100, 30},
     &M::ButtonDisconnectClick,
     nullptr},

    {rpTerm,
     &M::ButtonClear,
     "ButtonClear",
     "Anzeige Löschen",
     "Terminalanzeige leeren",
     {6, 52, 144, 30},
     &M::ButtonClearClick,
     nullptr},
    {rpTerm,
     &M::ButtonConnect3,
     "ButtonConnect3",
     "Verbinden",
     "Alle Schnittstellen verbinden",
     {162, 18, 100, 30},
     &M::ButtonConnectClick,
     nullptr},
    {rpTerm,
     &M::ButtonDisconnect3,
     "ButtonDisconnect3",
     "Trennen",
     "Alle Schnittstellen trennen",
     {162, 52, 100, 30},
     &M::ButtonDisconnectClick,
     nullptr},
    {rpTerm,
     &M::ButtonCaptureStart,
     "ButtonCaptureStart",
     "Mitschnitt starten",
     "Alles, was an den Schnittstellen ankommt, in eine Datei schreiben",
     {448, 18, 158, 30},
     &M::ButtonCaptureStartClick,
     nullptr},
    {rpTerm,
     &M::ButtonCaptureStop,
     "ButtonCaptureStop",
     "Mitschnitt beenden",
     "Den Mitschnitt abschließen und die Datei schließen",
     {448, 52, 158, 30},
     &M::ButtonCaptureStopClick,
     nullptr},

    {rpInterface,
     &M::BitBtnEntf,
     "BitBtnEntf",
     "Entfernen",
     "Ausgewählte Schnittstelle entfernen (Entf)",
     {6, 18, 78, 64},
     &M::BitBtnEntfClick,
     nullptr},
    {rpInterface,
     &M::BitBtnCom,
     "BitBtnCom",
     "Serielle",
     "Serielle Schnittstelle hinzufügen",
     {96, 18, 100, 64},
     &M::BitBtnComClick,
     nullptr},
    {rpInterface,
     &M::BitBtnUDP,
     "BitBtnUDP",
     "UDP-Verbindung",
     "UDP-Verbindung hinzufügen",
     {200, 18, 116, 64},
     &M::BitBtnUDPClick,
     nullptr},
    {rpInterface,
     &M::BitBtnMqtt,
     "BitBtnMqtt",
     "MQTT",
     "MQTT-Broker hinzufügen (Geräte und weitere Stationen über einen Broker)",
     {320, 18, 80, 64},
     &M::BitBtnMqttClick,
     nullptr},
    {rpInterface,
     &M::ButtonTest,
     "ButtonTest",
     "Verbindungstest",
     "Jede Schnittstelle probeweise öffnen und das Ergebnis zeigen",
     {412, 18, 142, 30},
     &M::ButtonTestClick,
     nullptr},
};

/// The width of the longest help line in the help font.
constexpr int HelpMinWidth = 440;

/// The help text of a page: four lines from Left to the right end, read-only.
struct THelpRow {
  TRibbonPage Page;
  QPlainTextEdit* TMainForm::*Field;
  const char* Name;
  int Left;
  // Exactly four lines; MakeHelpMemo joins them with line breaks and keeps each line's trailing
  // space.
  const char* Lines[4];
};

const THelpRow HelpTexts[] = {
    {rpConsole,
     &M::Memo1,
     "Memo1",
     274,
     {"Wenn aktiviert, zeigt die Konsole alle Werte und Zeichenketten an, die ",
      "über Kanal 0 eingehen. Kanal 0 ist reserviert für die Konsole. ",
      "Zeilenumbrüche werden mit \"\\n\" erzeugt.",
      "Bsp: \"#0F12,3;\" (=\"12,3\") oder \"#0SEins\\n;\" (=\"Eins\" mit Umbruch)"}},
    {rpTerm,
     &M::Memo3,
     "Memo3",
     618,
     {"Wenn aktiviert, zeigt das Terminal alle eingehenden Zeichen der in ",
      "\"Terminalschnittstelle\" ausgewählten Schnittstelle an. Gültige Befehle ",
      "dieser Schnittstelle werden im rechten Fenster aufgelistet.",
      "Das 'x' zeigt an, dass der Befehl an ein Instrument weitergeleitet wurde."}},
    {rpInterface,
     &M::Memo2,
     "Memo2",
     566,
     {"Es können mehrere Schnittstellen eingerichtet werden. Bei aktiviertem ",
      "Kanalfilter werden nur Befehle mit Kanälen innerhalb der ",
      "angegebenen Bereiche entgegengenommen (Eingang) und gesendet ",
      "(Ausgang). Kanal #0 bis #49 sind Broadcast-Kanäle (nicht filterbar)."}},
};

/// A ribbon button; small ones are 30 high with the picture left of the caption, large
/// ones 64 high with the picture centred above the caption.
QWidget* MakeRibbonButton(QWidget* page, const char* name, const QString& caption, const QRect& r) {
  auto* b = new TRibbonButton(page);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(r);
  b->SetCaption(caption);
  // Example: ButtonDelete, 64 high, is large: its picture is at 1,7 and its caption at y 35.
  // ButtonConnect, 30 high, is small: picture at 3,3, caption at y 30. Both use text left 30.
  const bool large = r.height() > 30;
  b->SetAlignHorz(!large);
  b->SetPicLeft(large ? 1 : 3);
  b->SetPicTop(large ? 7 : 3);
  b->SetTextLeft(30);
  b->SetTextTop(large ? 35 : 30);
  b->SetAlpha(large ? QColor(239, 239, 239) : Silver);
  // The picture is looked up by the object name, so a row's Name must match a stored picture.
  b->SetPicture(PictureOf(name));
  return b;
}

/// The small grey caption at the top of a ribbon group and the separator at its right end.
void MakeGroup(QWidget* page, const QString& caption, int left, int right) {
  auto* l = new QLabel(caption, page);
  QFont f(QStringLiteral("Segoe UI"));
  f.setPixelSize(12);
  l->setFont(f);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, QColor(104, 104, 104));
  l->setPalette(pal);
  l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // The caption spans the group's whole width, centred, in the top 16 pixels. The separator is a
  // one-pixel line at x Right, 73 high from y 8.
  l->setGeometry(left, 1, right - left, 16);
  MakeLine(page, QRect(right, 8, 1, 73), 0x00C0C0C0);
}

/// A read-only help text of four lines in the page colour.
QPlainTextEdit* MakeHelpMemo(QWidget* page, const THelpRow& row) {
  QStringList lines;
  for (const char* line : row.Lines)
    lines << QString::fromUtf8(line);
  auto* m = new QPlainTextEdit(page);
  m->setObjectName(QString::fromLatin1(row.Name));
  m->setPlainText(lines.join(QLatin1Char('\n')));
  m->setReadOnly(true);
  // Disabled as well as read-only, so it takes no focus or clicks. The Disabled palette entries
  // keep the page grey background and the dark text instead of the disabled defaults.
  m->setEnabled(false);
  m->setFrameShape(QFrame::NoFrame);
  // No wrapping, so each table line stays one line and the scroll bars are not needed.
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette pal = m->palette();
  pal.setColor(QPalette::Base, RibbonGrey);
  pal.setColor(QPalette::Disabled, QPalette::Base, RibbonGrey);
  pal.setColor(QPalette::Disabled, QPalette::Text, QColor(60, 60, 60));
  m->setPalette(pal);
  // At least as wide as the longest line, which a page with many groups pushes beyond the
  // window's start width (the terminal page's help is read whole in a wider window).
  m->setGeometry(row.Left, 17, std::max(954 - row.Left - 4, HelpMinWidth), 68);
  return m;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, const QRect& r) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setGeometry(r);
  return c;
}

/// The frame around the "aktiv" box of the console and terminal pages; its outline shows
/// the page state (grey until the page says otherwise).
TShape* MakeIndicator(QWidget* page, const char* name) {
  auto* s = new TShape(page);
  s->setObjectName(QString::fromLatin1(name));
  // Each indicator uses the same rectangle, 6,18 to 150,48, the top row of the "Aktion" group. Its
  // check box is placed inside it as a child.
  s->setGeometry(6, 18, 144, 30);
  s->SetBrushColor(0x00E4E4E4); // the ribbon's grey
  s->SetPenColor(0x00828282);
  // A two-pixel pen, so changes to the outline colour are easy to see.
  s->SetPenWidth(2);
  return s;
}

QWidget* MakePage(QStackedWidget* book, const char* name) {
  auto* p = new QWidget(book);
  p->setObjectName(QString::fromLatin1(name));
  SetColor(p, RibbonGrey);
  // The order of addWidget sets the stack index, so pages created in Pages order sit at indexes
  // rpRun to rpInterface.
  book->addWidget(p);
  return p;
}

} // namespace

void TMainForm::BuildRibbon() {
  MenueBar = new QStackedWidget(Menue);
  MenueBar->setObjectName(QStringLiteral("MenueBar"));
  // Directly below the icon row's line at y 29, filling the remaining 90 pixels of Menue.
  MenueBar->setGeometry(0, 30, 954, 90);
  SetColor(MenueBar, RibbonGrey);
  Anchor(MenueBar, akLeft | akTop | akRight);
  QWidget* pages[RibbonPageCount];
  for (int i = 0; i < RibbonPageCount; ++i)
    pages[i] = this->*Pages[i].Field = MakePage(MenueBar, Pages[i].Name);

  // The groups are created before the buttons, so the buttons are stacked above the group captions
  // and separators.
  for (const TGroupRow& g : Groups)
    MakeGroup(pages[g.Page], QString::fromUtf8(g.Caption), g.Left, g.Right);
  for (const TButtonRow& b : Buttons) {
    QWidget* button =
        MakeRibbonButton(pages[b.Page], b.Name, QString::fromUtf8(b.Caption), b.Bounds);
    button->setToolTip(QString::fromUtf8(b.Tip));
    this->*b.Field = button;
    if (b.Click) {
      // The handler pointer is captured by value, so each button calls the handler its row names.
      OnClick(button, this, [this, click = b.Click] { (this->*click)(); });
      continue;
    }
    // The popups are built after the ribbon: read them at click time.
    OnClick(button, this,
            [this, button, popup = b.Popup] { RibbonButtonClick(button, this->*popup); });
  }
  BuildManualCommands(pages[rpRun]);
  BuildDisplaySwitches(pages[rpRun]);
  BuildMonitorSwitches(pages[rpConsole], pages[rpTerm]);
  for (const THelpRow& h : HelpTexts)
    this->*h.Field = MakeHelpMemo(pages[h.Page], h);
}

void TMainForm::BuildManualCommands(QWidget* p) {
  auto* labelIn = new QLabel(QStringLiteral("Eingang"), p);
  labelIn->setGeometry(258, 22, 62, 24);
  // A 4-pixel strip directly above the field (y 17 to 21), where SimulateReceive flashes its
  // result; PanelSendSimu plays the same role for sending.
  PanelRecvSimu = MakePanel(p, "PanelRecvSimu", QRect(322, 17, 125, 4));
  // The fields start with sample messages, so the buttons work without typing.
  EditSimulateRecv = new QLineEdit(QStringLiteral("#1F10;"), p);
  EditSimulateRecv->setObjectName(QStringLiteral("EditSimulateRecv"));
  EditSimulateRecv->setGeometry(322, 21, 125, 26);
  BitBtnRecvSimu = new QPushButton(p);
  BitBtnRecvSimu->setObjectName(QStringLiteral("BitBtnRecvSimu"));
  BitBtnRecvSimu->setGeometry(450, 20, 28, 28);

  auto* labelOut = new QLabel(QStringLiteral("Ausgang"), p);
  labelOut->setGeometry(258, 56, 62, 24);
  PanelSendSimu = MakePanel(p, "PanelSendSimu", QRect(322, 51, 125, 4));
  EditSimulateSend = new QLineEdit(QStringLiteral("#25STest;"), p);
  EditSimulateSend->setObjectName(QStringLiteral("EditSimulateSend"));
  EditSimulateSend->setGeometry(322, 55, 125, 26);
  BitBtnSendSimu = new QPushButton(p);
  BitBtnSendSimu->setObjectName(QStringLiteral("BitBtnSendSimu"));
  BitBtnSendSimu->setGeometry(450, 54, 28, 28);
  BitBtnRecvSimu->setToolTip(
      QStringLiteral("Befehl auswerten, als käme er vom Gerät (Enter im Eingabefeld)"));
  BitBtnSendSimu->setToolTip(
      QStringLiteral("Befehl an alle Schnittstellen senden (Enter im Eingabefeld)"));
  OnClick(BitBtnRecvSimu, this, [this] { BitBtnRecvSimuClick(); });
  OnClick(BitBtnSendSimu, this, [this] { BitBtnSendSimuClick(); });
  // Enter in either field reaches TMainForm::eventFilter, which runs the simulation and swallows
  // the key.
  EditSimulateRecv->installEventFilter(this);
  EditSimulateSend->installEventFilter(this);
}

void TMainForm::BuildDisplaySwitches(QWidget* p) {
  StatusFrame2 = MakePanel(p, "StatusFrame2", QRect(492, 18, 130, 30));
  StatusFrame2->setFrameShape(QFrame::Box);
  StatusFrame2->setFrameShadow(QFrame::Plain);
  QPalette pal = StatusFrame2->palette();
  pal.setColor(QPalette::WindowText, QColor(180, 180, 180));
  StatusFrame2->setPalette(pal);
  CheckBoxCompileState = MakeCheckBox(StatusFrame2, "CheckBoxCompileState",
                                      QStringLiteral("Kompilierstatus"), QRect(6, 3, 122, 24));
  QPalette boxPal = CheckBoxCompileState->palette();
  boxPal.setColor(QPalette::WindowText, Qt::black); // not the frame's outline colour
  CheckBoxCompileState->setPalette(boxPal);
  // Checked before the handler is connected, so this start value neither runs
  // CheckBoxCompileStateChange nor marks the project as changed.
  CheckBoxCompileState->setChecked(true);
  CheckBoxCompileState->setToolTip(
      QStringLiteral("Instrumente ohne Verbindung nach dem Ergebnis ihrer Regel einfärben"));
  connect(CheckBoxCompileState, &QCheckBox::toggled, this,
          [this] { CheckBoxCompileStateChange(); });
}

void TMainForm::BuildMonitorSwitches(QWidget* console, QWidget* term) {
  StatusFrame1 = MakeIndicator(console, "StatusFrame1");
  // A child of the indicator frame, so its rectangle is relative to the frame's corner.
  CheckBox2 = MakeCheckBox(StatusFrame1, "CheckBox2", QStringLiteral("Konsole aktiv"),
                           QRect(6, 3, 132, 24));
  CheckBox2->setToolTip(QStringLiteral("Texte von Kanal 0 anzeigen"));
  connect(CheckBox2, &QCheckBox::toggled, this, [this] { CheckBox2Change(); });

  StatusFrame = MakeIndicator(term, "StatusFrame");
  CheckBox1 = MakeCheckBox(StatusFrame, "CheckBox1", QStringLiteral("Terminal aktiv"),
                           QRect(6, 3, 132, 24));
  CheckBox1->setToolTip(
      QStringLiteral("Jedes empfangene Zeichen der gewählten Schnittstelle anzeigen"));
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Change(); });

  auto* label = new QLabel(QStringLiteral("Terminalschnittstelle:"), term);
  label->setGeometry(276, 21, 160, 22);
  ComboPortChoice = new QComboBox(term);
  ComboPortChoice->setObjectName(QStringLiteral("ComboPortChoice"));
  ComboPortChoice->setGeometry(276, 50, 160, 28);
  ComboPortChoice->setToolTip(QStringLiteral("Schnittstelle, deren Zeichen das Terminal zeigt"));
  // currentIndexChanged also fires for changes made from code, such as adding the first item to
  // the empty list, which moves the index from -1 to 0.
  connect(ComboPortChoice, &QComboBox::currentIndexChanged, this,
          [this] { ComboPortChoiceChange(); });
}
