// The main window: layout of the icon row, the ribbon pages and the page hosts, and the
// handlers behind them. The handlers only forward to the units that own the work.
#include "app/uMain.h"

#include "app/uAnchors.h"
#include "app/uFileHandling.h"
#include "app/uFormAbout.h"
#include "app/uLink.h"
#include "app/uSettings.h"
#include "app/uSheetSelect.h"
#include "app/uViewMode.h"
#include "document/uPXControls.h"
#include "editing/uChannelTable.h"
#include "editing/uEditMode.h"
#include "monitor/uConsoleSheet.h"
#include "monitor/uTermSheet.h"
#include "ports/uInterfaceSheet.h"
#include "ports/uPorts.h"
#include "propertypanel/uBackgroundPage.h"
#include "propertypanel/uPropertyEditor.h"
#include "protocol/uTerminal.h"
#include "widgets/IconButton.h"
#include "widgets/uRibbonButton.h"
#include "widgets/uTabBar.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include <mutex>
#include <string>

TMainForm* MainForm = nullptr;
TTabBar* PageTabBar = nullptr;

namespace {

const QColor Silver(192, 192, 192);
const QColor RibbonGrey(228, 228, 228);

void SetColor(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

/// A borderless panel (TPanel without bevel).
QFrame* MakePanel(QWidget* parent, const char* name, const QRect& r) {
  auto* p = new QFrame(parent);
  p->setObjectName(QString::fromLatin1(name));
  p->setFrameShape(QFrame::NoFrame);
  p->setGeometry(r);
  return p;
}

/// A one-pixel line or separator.
TShape* MakeLine(QWidget* parent, const QRect& r, int32_t pen, const char* name = "") {
  auto* s = new TShape(parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setGeometry(r);
  s->SetPenColor(pen);
  s->SetBrushColor(pen);
  return s;
}

/// Binds the click of a button-like control.
void OnClick(QWidget* w, QObject* context, const std::function<void()>& handler) {
  if (auto* r = qobject_cast<TRibbonButton*>(w)) r->OnClick = [handler](QObject*) { handler(); };
  if (auto* i = qobject_cast<TIconButton*>(w)) i->OnClick = [handler](QObject*) { handler(); };
  if (auto* b = qobject_cast<QAbstractButton*>(w))
    QObject::connect(b, &QAbstractButton::clicked, context, [handler] { handler(); });
}

/// The picture drawn for a control, stored under the control's name.
QImage PictureOf(const char* name) {
  return QImage(QStringLiteral(":/images/") + QString::fromLatin1(name) + QStringLiteral(".png"));
}

/// A ribbon button; small ones are 30 high with the picture left of the caption, large
/// ones 64 high with the picture centred above the caption.
QWidget* MakeRibbonButton(QWidget* page, const char* name, const QString& caption, const QRect& r) {
  auto* b = new TRibbonButton(page);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(r);
  b->SetCaption(caption);
  const bool large = r.height() > 30;
  b->SetAlignHorz(!large);
  b->SetPicLeft(large ? 1 : 3);
  b->SetPicTop(large ? 7 : 3);
  b->SetTextLeft(30);
  b->SetTextTop(large ? 35 : 30);
  b->SetAlpha(large ? QColor(239, 239, 239) : Silver);
  b->SetPicture(PictureOf(name));
  return b;
}

/// A 29 x 29 button of the icon row or of a view bar.
QWidget* MakeIconButton(QWidget* parent, const char* name, int x) {
  auto* b = new TIconButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(x, 0, 29, 29);
  b->SetAlpha(Silver);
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
  l->setGeometry(left, 1, right - left, 16);
  MakeLine(page, QRect(right, 8, 1, 73), 0x00C0C0C0);
}

/// A read-only help text of four lines in the page colour.
QPlainTextEdit* MakeHelpMemo(QWidget* page, const char* name, const QStringList& lines, int left) {
  auto* m = new QPlainTextEdit(page);
  m->setObjectName(QString::fromLatin1(name));
  m->setPlainText(lines.join(QLatin1Char('\n')));
  m->setReadOnly(true);
  m->setEnabled(false);
  m->setFrameShape(QFrame::NoFrame);
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette pal = m->palette();
  pal.setColor(QPalette::Base, RibbonGrey);
  pal.setColor(QPalette::Disabled, QPalette::Base, RibbonGrey);
  pal.setColor(QPalette::Disabled, QPalette::Text, QColor(60, 60, 60));
  m->setPalette(pal);
  m->setGeometry(left, 17, 954 - left - 4, 68);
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
  s->setGeometry(6, 18, 144, 30);
  s->SetBrushColor(0x00E4E4E4); // the ribbon's grey
  s->SetPenColor(0x00828282);
  s->SetPenWidth(2);
  return s;
}

QWidget* MakePage(QStackedWidget* book, const char* name) {
  auto* p = new QWidget(book);
  p->setObjectName(QString::fromLatin1(name));
  SetColor(p, RibbonGrey);
  book->addWidget(p);
  return p;
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Pexaro"));
  resize(954, 509);
  SetColor(this, Silver);
  QFont f(QStringLiteral("Segoe UI"));
  f.setPixelSize(15);
  setFont(f);
  BuildIconRow();
  BuildRibbon();
  BuildHosts();
  BuildViewBars();
  BuildPopups();
}

void TMainForm::BuildIconRow() {
  Menue = MakePanel(this, "Menue", QRect(0, 0, 954, 120));
  Anchor(Menue, akLeft | akTop | akRight);

  IconButton1 = MakeIconButton(Menue, "IconButton1", 0);
  IconButton2 = MakeIconButton(Menue, "IconButton2", 30);
  IconButton3 = MakeIconButton(Menue, "IconButton3", 60);
  IconButton4 = MakeIconButton(Menue, "IconButton4", 90);
  for (int x : {29, 59, 89})
    MakeLine(Menue, QRect(x, 0, 1, 29), 0x00ACACAC);
  OnClick(IconButton1, this, [this] { NewClick(); });
  OnClick(IconButton2, this, [this] { OpenClick(); });
  OnClick(IconButton3, this, [this] { SaveAsClick(); });
  OnClick(IconButton4, this, [this] { SaveClick(); });

  Shape8 = MakeLine(Menue, QRect(0, 29, 954, 1), 0x008F8F8F, "Shape8");
  Anchor(Shape8, akLeft | akTop | akRight);

  ConnectStatus3 = new TShape(Menue);
  ConnectStatus3->setObjectName(QStringLiteral("ConnectStatus3"));
  ConnectStatus3->setGeometry(824, 4, 100, 22);
  ConnectStatus3->SetBrushColor(0x00C0C0C0);
  ConnectStatus3->SetPenColor(0x005A5A5A);
  Anchor(ConnectStatus3, akTop | akRight);

  StatusLabel = new QLabel(QStringLiteral("Getrennt"), Menue);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  StatusLabel->setGeometry(824, 5, 100, 20);
  StatusLabel->setAlignment(Qt::AlignCenter);
  QPalette pal = StatusLabel->palette();
  pal.setColor(QPalette::WindowText, QColor(98, 98, 98));
  StatusLabel->setPalette(pal);
  Anchor(StatusLabel, akTop | akRight);

  Alive = MakePanel(Menue, "Alive", QRect(918, 6, 4, 4));
  SetColor(Alive, Qt::white);
  Alive->hide();
  Anchor(Alive, akTop | akRight);

  IconButton5 = MakeIconButton(Menue, "IconButton5", 925);
  Anchor(IconButton5, akTop | akRight);
  OnClick(IconButton5, this, [this] { IconButton5Click(); });
}

void TMainForm::BuildRibbon() {
  MenueBar = new QStackedWidget(Menue);
  MenueBar->setObjectName(QStringLiteral("MenueBar"));
  MenueBar->setGeometry(0, 30, 954, 90);
  SetColor(MenueBar, RibbonGrey);
  Anchor(MenueBar, akLeft | akTop | akRight);
  BuildPageRun();
  BuildPageEdit();
  BuildPageConsole();
  BuildPageTerm();
  BuildPageInterface();
}

void TMainForm::BuildPageRun() {
  PageRun = MakePage(MenueBar, "PageRun");
  QWidget* p = PageRun;

  MakeGroup(p, QStringLiteral("Schnittstelle"), 0, 112);
  ButtonConnect =
      MakeRibbonButton(p, "ButtonConnect", QStringLiteral("Verbinden"), QRect(6, 18, 100, 30));
  ButtonDisconnect =
      MakeRibbonButton(p, "ButtonDisconnect", QStringLiteral("Trennen"), QRect(6, 52, 100, 30));
  OnClick(ButtonConnect, this, [this] { ButtonConnectClick(); });
  OnClick(ButtonDisconnect, this, [this] { ButtonDisconnectClick(); });

  MakeGroup(p, QStringLiteral("Instrumente"), 112, 250);
  ButtonValReset = MakeRibbonButton(p, "ButtonValReset", QStringLiteral("Werte löschen"),
                                    QRect(118, 18, 126, 30));
  OnClick(ButtonValReset, this, [this] { ButtonValResetClick(); });

  MakeGroup(p, QStringLiteral("Manuelle Befehle"), 250, 484);
  auto* labelIn = new QLabel(QStringLiteral("Eingang"), p);
  labelIn->setGeometry(258, 22, 62, 24);
  PanelRecvSimu = MakePanel(p, "PanelRecvSimu", QRect(322, 17, 125, 4));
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
  OnClick(BitBtnRecvSimu, this, [this] { BitBtnRecvSimuClick(); });
  OnClick(BitBtnSendSimu, this, [this] { BitBtnSendSimuClick(); });
  EditSimulateRecv->installEventFilter(this);
  EditSimulateSend->installEventFilter(this);

  MakeGroup(p, QStringLiteral("Anzeige"), 484, 760);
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
  CheckBoxCompileState->setChecked(true);
  connect(CheckBoxCompileState, &QCheckBox::toggled, this,
          [this] { CheckBoxCompileStateChange(); });
  ButtonFullWindow = MakeRibbonButton(p, "ButtonFullWindow", QStringLiteral("Vollfenster"),
                                      QRect(630, 18, 124, 30));
  ButtonFullScreen =
      MakeRibbonButton(p, "ButtonFullScreen", QStringLiteral("Vollbild"), QRect(630, 52, 124, 30));
  OnClick(ButtonFullWindow, this, [this] { ButtonFullWindowClick(); });
  OnClick(ButtonFullScreen, this, [this] { ButtonFullScreenClick(); });
}

void TMainForm::BuildPageEdit() {
  PageEdit = MakePage(MenueBar, "PageEdit");
  QWidget* p = PageEdit;

  MakeGroup(p, QStringLiteral("Bearbeiten"), 0, 90);
  ButtonDelete =
      MakeRibbonButton(p, "ButtonDelete", QStringLiteral("Entfernen"), QRect(6, 18, 78, 64));
  OnClick(ButtonDelete, this, [this] { ButtonDeleteClick(); });

  MakeGroup(p, QStringLiteral("Instrumente Hinzufügen"), 90, 536);
  struct TAddButton {
    QWidget** Button;
    const char* Name;
    const char* Caption;
    QMenu** Popup;
    QRect Bounds;
  };
  const TAddButton buttons[] = {
      {&RibbonButton1, "RibbonButton1", "Analog/Digital", &Popup_AnalogDigital,
       QRect(96, 18, 140, 30)},
      {&RibbonButton2, "RibbonButton2", "Diagramme", &Popup_Diagramme, QRect(96, 52, 140, 30)},
      {&RibbonButton3, "RibbonButton3", "Textinstrumente", &Popup_Textinstrum,
       QRect(240, 18, 150, 30)},
      {&RibbonButton4, "RibbonButton4", "Schaltinstrumente", &Popup_Schaltinstrum,
       QRect(240, 52, 150, 30)},
      {&RibbonButton5, "RibbonButton5", "Optische Instr.", &Popup_Optische,
       QRect(394, 18, 136, 30)},
      {&RibbonButton6, "RibbonButton6", "Erweiterte Instr.", &Popup_Erweitert,
       QRect(394, 52, 136, 30)},
  };
  for (const TAddButton& b : buttons) {
    *b.Button = MakeRibbonButton(p, b.Name, QString::fromUtf8(b.Caption), b.Bounds);
    QWidget* sender = *b.Button;
    QMenu** popup = b.Popup; // the popups are built later; read them at click time
    OnClick(sender, this, [this, sender, popup] { RibbonButtonClick(sender, *popup); });
  }

  MakeGroup(p, QStringLiteral("Hilfsmittel"), 536, 674);
  ButtonKanalliste = MakeRibbonButton(p, "ButtonKanalliste", QStringLiteral("Kanalliste"),
                                      QRect(542, 18, 126, 30));
  ButtonHintergrund = MakeRibbonButton(p, "ButtonHintergrund", QStringLiteral("Hintergrund"),
                                       QRect(542, 52, 126, 30));
  OnClick(ButtonKanalliste, this, [this] { ButtonKanallisteClick(); });
  OnClick(ButtonHintergrund, this, [this] { ButtonHintergrundClick(); });
}

void TMainForm::BuildPageConsole() {
  PageConsole = MakePage(MenueBar, "PageConsole");
  QWidget* p = PageConsole;

  MakeGroup(p, QStringLiteral("Aktion"), 0, 156);
  StatusFrame1 = MakeIndicator(p, "StatusFrame1");
  CheckBox2 = MakeCheckBox(StatusFrame1, "CheckBox2", QStringLiteral("Konsole aktiv"),
                           QRect(6, 3, 132, 24));
  ButtonClear1 =
      MakeRibbonButton(p, "ButtonClear1", QStringLiteral("Anzeige Löschen"), QRect(6, 52, 144, 30));
  connect(CheckBox2, &QCheckBox::toggled, this, [this] { CheckBox2Change(); });
  OnClick(ButtonClear1, this, [this] { ButtonClear1Click(); });

  MakeGroup(p, QStringLiteral("Schnittstelle"), 156, 268);
  ButtonConnect2 =
      MakeRibbonButton(p, "ButtonConnect2", QStringLiteral("Verbinden"), QRect(162, 18, 100, 30));
  ButtonDisconnect2 =
      MakeRibbonButton(p, "ButtonDisconnect2", QStringLiteral("Trennen"), QRect(162, 52, 100, 30));
  OnClick(ButtonConnect2, this, [this] { ButtonConnectClick(); });
  OnClick(ButtonDisconnect2, this, [this] { ButtonDisconnectClick(); });

  MakeGroup(p, QStringLiteral("Hilfe"), 268, 950);
  Memo1 = MakeHelpMemo(
      p, "Memo1",
      {QStringLiteral("Wenn aktiviert, zeigt die Konsole alle Werte und Zeichenketten an, die "),
       QStringLiteral("über Kanal 0 eingehen. Kanal 0 ist reserviert für die Konsole. "),
       QStringLiteral("Zeilenumbrüche werden mit \"\\n\" erzeugt."),
       QStringLiteral("Bsp: \"#0F12,3;\" (=\"12,3\") oder \"#0SEins\\n;\" (=\"Eins\" mit "
                      "Umbruch)")},
      274);
}

void TMainForm::BuildPageTerm() {
  PageTerm = MakePage(MenueBar, "PageTerm");
  QWidget* p = PageTerm;

  MakeGroup(p, QStringLiteral("Aktion"), 0, 156);
  StatusFrame = MakeIndicator(p, "StatusFrame");
  CheckBox1 = MakeCheckBox(StatusFrame, "CheckBox1", QStringLiteral("Terminal aktiv"),
                           QRect(6, 3, 132, 24));
  ButtonClear =
      MakeRibbonButton(p, "ButtonClear", QStringLiteral("Anzeige Löschen"), QRect(6, 52, 144, 30));
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Change(); });
  OnClick(ButtonClear, this, [this] { ButtonClearClick(); });

  MakeGroup(p, QStringLiteral("Schnittstelle"), 156, 268);
  ButtonConnect3 =
      MakeRibbonButton(p, "ButtonConnect3", QStringLiteral("Verbinden"), QRect(162, 18, 100, 30));
  ButtonDisconnect3 =
      MakeRibbonButton(p, "ButtonDisconnect3", QStringLiteral("Trennen"), QRect(162, 52, 100, 30));
  OnClick(ButtonConnect3, this, [this] { ButtonConnectClick(); });
  OnClick(ButtonDisconnect3, this, [this] { ButtonDisconnectClick(); });

  MakeGroup(p, QStringLiteral("Auswahl"), 268, 442);
  auto* label = new QLabel(QStringLiteral("Terminalschnittstelle:"), p);
  label->setGeometry(276, 21, 160, 22);
  ComboPortChoice = new QComboBox(p);
  ComboPortChoice->setObjectName(QStringLiteral("ComboPortChoice"));
  ComboPortChoice->setGeometry(276, 50, 160, 28);
  connect(ComboPortChoice, &QComboBox::currentIndexChanged, this,
          [this] { ComboPortChoiceChange(); });

  MakeGroup(p, QStringLiteral("Hilfe"), 442, 950);
  Memo3 = MakeHelpMemo(
      p, "Memo3",
      {QStringLiteral("Wenn aktiviert, zeigt das Terminal alle eingehenden Zeichen der in "),
       QStringLiteral("\"Terminalschnittstelle\" ausgewählten Schnittstelle an. Gültige Befehle "),
       QStringLiteral("dieser Schnittstelle werden im rechten Fenster aufgelistet."),
       QStringLiteral("Das 'x' zeigt an, dass der Befehl an ein Instrument weitergeleitet wurde.")},
      448);
}

void TMainForm::BuildPageInterface() {
  PageInterface = MakePage(MenueBar, "PageInterface");
  QWidget* p = PageInterface;

  MakeGroup(p, QStringLiteral("Bearbeiten"), 0, 90);
  BitBtnEntf = MakeRibbonButton(p, "BitBtnEntf", QStringLiteral("Entfernen"), QRect(6, 18, 78, 64));
  OnClick(BitBtnEntf, this, [this] { BitBtnEntfClick(); });

  MakeGroup(p, QStringLiteral("Schnittstelle Hinzufügen"), 90, 322);
  BitBtnCom = MakeRibbonButton(p, "BitBtnCom", QStringLiteral("Serielle"), QRect(96, 18, 100, 64));
  BitBtnUDP =
      MakeRibbonButton(p, "BitBtnUDP", QStringLiteral("UDP-Verbindung"), QRect(200, 18, 116, 64));
  OnClick(BitBtnCom, this, [this] { BitBtnComClick(); });
  OnClick(BitBtnUDP, this, [this] { BitBtnUDPClick(); });

  MakeGroup(p, QStringLiteral("Hilfsmittel"), 322, 476);
  ButtonTest =
      MakeRibbonButton(p, "ButtonTest", QStringLiteral("Verbindungstest"), QRect(328, 18, 142, 30));
  OnClick(ButtonTest, this, [this] { ButtonTestClick(); });

  MakeGroup(p, QStringLiteral("Hilfe"), 476, 950);
  Memo2 = MakeHelpMemo(
      p, "Memo2",
      {QStringLiteral("Es können mehrere Schnittstellen eingerichtet werden. Bei aktiviertem "),
       QStringLiteral("Kanalfilter werden nur Befehle mit Kanälen innerhalb der "),
       QStringLiteral("angegebenen Bereiche entgegengenommen (Eingang) und gesendet "),
       QStringLiteral("(Ausgang). Kanal #0 bis #49 sind Broadcast-Kanäle (nicht filterbar).")},
      482);
}

void TMainForm::BuildHosts() {
  Panel1 = MakePanel(this, "Panel1", QRect(0, 120, 954, 389));
  Anchor(Panel1, akAll);

  PanelProperties = MakePanel(this, "PanelProperties", QRect(554, 120, 400, 389));
  Anchor(PanelProperties, akTop | akRight | akBottom);

  PanelChannelArea = MakePanel(this, "PanelChannelArea", QRect(554, 120, 400, 389));
  Anchor(PanelChannelArea, akTop | akRight | akBottom);
  ScrollBox1 = new QScrollArea(PanelChannelArea);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  SetColor(ScrollBox1, QColor(240, 240, 240));
  AlignClient(ScrollBox1);
  PanelChannelArea->hide();
}

void TMainForm::BuildViewBars() {
  FullWindowMenu = MakePanel(this, "FullWindowMenu", QRect(954 - 90, 0, 90, 29));
  ButtonFWConnect = MakeIconButton(FullWindowMenu, "ButtonFWConnect", 0);
  ButtonFWDisconnect = MakeIconButton(FullWindowMenu, "ButtonFWDisconnect", 30);
  ButtonStopFullWindow = MakeIconButton(FullWindowMenu, "ButtonStopFullWindow", 60);
  for (int x : {29, 59})
    MakeLine(FullWindowMenu, QRect(x, 0, 1, 29), 0x00ACACAC);
  OnClick(ButtonFWConnect, this, [this] { ButtonFWConnectClick(); });
  OnClick(ButtonFWDisconnect, this, [this] { ButtonFWDisconnectClick(); });
  OnClick(ButtonStopFullWindow, this, [this] { ButtonStopFullWindowClick(); });
  SetColor(FullWindowMenu, Silver);
  Anchor(FullWindowMenu, akTop | akRight);
  FullWindowMenu->hide();

  FullScreenMenu = MakePanel(this, "FullScreenMenu", QRect(954 - 119, 0, 119, 29));
  ButtonFSConnect = MakeIconButton(FullScreenMenu, "ButtonFSConnect", 0);
  ButtonFSDisconnect = MakeIconButton(FullScreenMenu, "ButtonFSDisconnect", 30);
  ButtonStopFullScreen = MakeIconButton(FullScreenMenu, "ButtonStopFullScreen", 60);
  ButtonFSClose = MakeIconButton(FullScreenMenu, "ButtonFSClose", 90);
  for (int x : {29, 59, 89})
    MakeLine(FullScreenMenu, QRect(x, 0, 1, 29), 0x00ACACAC);
  OnClick(ButtonFSConnect, this, [this] { ButtonFWConnectClick(); });
  OnClick(ButtonFSDisconnect, this, [this] { ButtonFWDisconnectClick(); });
  OnClick(ButtonStopFullScreen, this, [this] { ButtonStopFullScreenClick(); });
  OnClick(ButtonFSClose, this, [this] { ButtonFSCloseClick(); });
  SetColor(FullScreenMenu, Silver);
  Anchor(FullScreenMenu, akTop | akRight);
  FullScreenMenu->hide();
}

void TMainForm::BuildPopups() {
  struct TItem {
    QMenu** Popup;
    const char* PopupName;
    const char* ItemName;
    const char* Caption;
    const char* ClassName;
  };
  const TItem items[] = {
      {&Popup_AnalogDigital, "Popup_AnalogDigital", "MenuItem_PXNumeric", "Numerische Anzeige",
       "TPXNumericDisp"},
      {&Popup_AnalogDigital, "Popup_AnalogDigital", "MenuItem1", "Numerische Ausgabe",
       "TPXNumericOut"},
      {&Popup_AnalogDigital, "Popup_AnalogDigital", "MenuItem_PXAnalog", "Analogeanzeige/-schieber",
       "TPXAnalogDisp"},
      {&Popup_AnalogDigital, "Popup_AnalogDigital", "MenuItem_BarGraph", "Balkenanzeige",
       "TPXBargraph"},
      {&Popup_Diagramme, "Popup_Diagramme", "MenuItem_PXTimeChart", "Zeitdiagramm", "TPXTimeChart"},
      {&Popup_Diagramme, "Popup_Diagramme", "MenuItem_PXMultiTimeChart", "Mehrfachzeitdiagramm",
       "TPXMultiTimeChart"},
      {&Popup_Textinstrum, "Popup_Textinstrum", "MenuItem_PXRemoteLabel", "Fernanzeige",
       "TPXRemoteLabel"},
      {&Popup_Textinstrum, "Popup_Textinstrum", "MenuItem_PXStringSend", "Zeichenausgabe",
       "TPXStringSend"},
      {&Popup_Schaltinstrum, "Popup_Schaltinstrum", "MenuItem_PXButton", "Taster", "TPXButton"},
      {&Popup_Schaltinstrum, "Popup_Schaltinstrum", "MenuItem_PXSwitch", "Schaltleiste",
       "TPXSwitch"},
      {&Popup_Optische, "Popup_Optische", "MenuItem_PXLED", "LED-Anzeige", "TPXled"},
      {&Popup_Optische, "Popup_Optische", "MenuItem_PXPicture", "Bildanzeige", "TPXPicture"},
      {&Popup_Erweitert, "Popup_Erweitert", "MenuItem_PXInOut", "E/A-Kanal", "TPXInOut"},
      {&Popup_Erweitert, "Popup_Erweitert", "MenuItem_PXFileRec", "Dateirekorder", "TPXFileRec"},
  };
  for (QMenu** popup : {&Popup_AnalogDigital, &Popup_Diagramme, &Popup_Textinstrum,
                        &Popup_Schaltinstrum, &Popup_Optische, &Popup_Erweitert})
    *popup = nullptr;
  for (const TItem& item : items) {
    if (!*item.Popup) {
      *item.Popup = new QMenu(this);
      (*item.Popup)->setObjectName(QString::fromLatin1(item.PopupName));
    }
    QAction* action = (*item.Popup)->addAction(QString::fromUtf8(item.Caption));
    action->setObjectName(QString::fromLatin1(item.ItemName));
    const QString className = QString::fromLatin1(item.ClassName);
    connect(action, &QAction::triggered, this, [className] { AddInstrument(className); });
  }
}

void TMainForm::ShowLinkState(TLinkState state) {
  switch (state) {
  case TLinkState::Connecting:
    ConnectStatus3->SetBrushColor(0x0000FFFF); // yellow
    StatusLabel->setText(QStringLiteral("Verbinden..."));
    // The ports may take a while to open without the event loop running: show it now.
    Menue->repaint(ConnectStatus3->geometry().united(StatusLabel->geometry()));
    break;
  case TLinkState::Connected:
    ConnectStatus3->SetBrushColor(0x0000FF00); // green
    StatusLabel->setText(QStringLiteral("Verbunden"));
    Alive->show();
    break;
  case TLinkState::Disconnected:
    ConnectStatus3->SetBrushColor(0x00C0C0C0); // silver
    StatusLabel->setText(QStringLiteral("Getrennt"));
    Alive->hide();
    break;
  }
}

void TMainForm::SetAlive(bool white) {
  SetColor(Alive, white ? Qt::white : Qt::black);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // FormCloseQuery: the ports are closed before the program ends; closing is always allowed.
  // The text still being typed in the property panel is committed first.
  TPropertyEditor::CommitEdit();
  if (Link) Link->Disconnect();
  event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return QWidget::eventFilter(watched, event);
  // Enter in a simulation field runs it and is swallowed.
  if (watched == EditSimulateRecv) {
    SimulateReceive();
    return true;
  }
  if (watched == EditSimulateSend) {
    SimulateSend();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

QPoint TMainForm::PopupPoint(const QWidget* sender) {
  const QPoint local(sender->x(), sender->y() + sender->height() + 2);
  return sender->parentWidget() ? sender->parentWidget()->mapToGlobal(local) : local;
}

void TMainForm::RibbonButtonClick(QWidget* sender, QMenu* popup) {
  if (popup) popup->popup(PopupPoint(sender));
}

void TMainForm::SimulateReceive() {
  std::string msg = EditSimulateRecv->text().toStdString();
  if (msg.size() > MaxMessageLength) msg.resize(MaxMessageLength);
  bool valid = false;
  {
    std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
    // Green for every valid message: one that no element reads yet is stored all the same.
    valid = Terminal->Decode(msg, nullptr).Stored;
  }
  TAnim::Create(PanelRecvSimu, PanelRecvSimu->width(), 6, valid ? soSent : soInvalid);
  Terminal->RefreshTick();
}

void TMainForm::SimulateSend() {
  bool sent = false;
  if (Terminal->Connected) sent = Terminal->Send(1, EditSimulateSend->text().toStdString());
  TAnim::Create(PanelSendSimu, PanelSendSimu->width(), 6, sent ? soSent : soNotConnected);
}

void TMainForm::SelectPage(int index) {
  if (PageTabBar) PageTabBar->SetActiveTab(index);
}

int TMainForm::ActivePage() const {
  return PageTabBar ? PageTabBar->ActiveIndex : tpRun;
}

void TMainForm::NewClick() {
  FileHandling->NewProject();
}
void TMainForm::OpenClick() {
  FileHandling->OpenProject();
}
void TMainForm::SaveAsClick() {
  FileHandling->SaveProjectAs();
}
void TMainForm::SaveClick() {
  FileHandling->SaveProject();
}

void TMainForm::IconButton5Click() {
  if (!FormAbout) return;
  FormAbout->show();
  FormAbout->raise();
  FormAbout->activateWindow();
}

void TMainForm::ButtonConnectClick() {
  Link->Connect();
}
void TMainForm::ButtonDisconnectClick() {
  Link->Disconnect();
}
void TMainForm::ButtonValResetClick() {
  ResetAllValues();
}
void TMainForm::BitBtnRecvSimuClick() {
  SimulateReceive();
}
void TMainForm::BitBtnSendSimuClick() {
  SimulateSend();
}

void TMainForm::ResetAllValues() {
  ForAllElements([](TPXElement* e) { e->ResetValue(); });
}

void TMainForm::CheckBoxCompileStateChange() {
  ShowCompileState = CheckBoxCompileState->isChecked();
  if (ShowCompileState)
    ShowCompileStateAll();
  else
    ClearCompileStateAll();
}

void TMainForm::ButtonFullWindowClick() {
  TViewMode::EnterFullWindow();
}
void TMainForm::ButtonFullScreenClick() {
  TViewMode::EnterFullScreen();
}
void TMainForm::ButtonStopFullWindowClick() {
  TViewMode::LeaveFullWindow();
}
void TMainForm::ButtonStopFullScreenClick() {
  TViewMode::LeaveFullScreen();
}

void TMainForm::ButtonFWConnectClick() {
  if (ActivePage() != tpRun) SelectPage(tpRun);
  Link->Connect();
}

void TMainForm::ButtonFWDisconnectClick() {
  Link->Disconnect();
}
void TMainForm::ButtonFSCloseClick() {
  close();
}

void TMainForm::ButtonDeleteClick() {
  DeleteMarked();
}
void TMainForm::ButtonKanallisteClick() {
  ChannelTable->ShowChannelList();
}
void TMainForm::ButtonHintergrundClick() {
  ChannelTable->HideChannelList();
  TPropertyEditor::HidePanel();
  ShowBackgroundPage();
}
void TMainForm::CheckBox2Change() {
  if (Cons) Cons->SetActive(CheckBox2->isChecked());
}
void TMainForm::ButtonClear1Click() {
  if (Cons) Cons->Clear();
}
void TMainForm::CheckBox1Change() {
  if (Term) Term->ActiveChanged();
  if (Link) Link->UpdateLoop(); // the loop flushes the terminal page while it is active
}
void TMainForm::ButtonClearClick() {
  if (Term) Term->Clear();
}
void TMainForm::ComboPortChoiceChange() {
  if (Term) Term->PortChoiceChanged();
}
void TMainForm::BitBtnEntfClick() {
  InterfaceSheet->BitBtnEntfClick();
}
void TMainForm::BitBtnComClick() {
  InterfaceSheet->BitBtnComClick();
}
void TMainForm::BitBtnUDPClick() {
  InterfaceSheet->BitBtnUDPClick();
}
void TMainForm::ButtonTestClick() {
  PortList.TestAll();
}
