// The main window: layout of the icon row, the page hosts and the view bars (the ribbon pages
// are in uRibbon), and the handlers behind them. The handlers only forward to the units that own
// the work.
#include "app/uMain.h"

#include "app/uAnchors.h"
#include "app/uFileHandling.h"
#include "app/uFormAbout.h"
#include "app/uFormParts.h"
#include "app/uLink.h"
#include "app/uSettings.h"
#include "app/uSheetSelect.h"
#include "app/uViewMode.h"
#include "document/uPXControls.h"
#include "document/uUndo.h"
#include "editing/uChannelTable.h"
#include "editing/uEditMode.h"
#include "monitor/uConsoleSheet.h"
#include "monitor/uTermCapture.h"
#include "monitor/uTermSheet.h"
#include "ports/uInterfaceSheet.h"
#include "ports/uPorts.h"
#include "propertypanel/uBackgroundPage.h"
#include "propertypanel/uPropertyEditor.h"
#include "protocol/uTerminal.h"
#include "widgets/uTabBar.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <algorithm>

#include <mutex>
#include <string>
#include <utility>

// Neither pointer is set in this file. PageTabBar is checked for null before each use here, and
// ActivePage then falls back to tpRun.
TMainForm* MainForm = nullptr;
TTabBar* PageTabBar = nullptr;

namespace {

/// The link state box: a shape in the state's colour with the state's name on it.
void MakeStatusBox(QWidget* parent, const QRect& r, const char* shapeName, const char* labelName,
                   TShape*& shape, QLabel*& label) {
  // The shape is created before the label, so the label is drawn on top of it. The box starts with
  // the same silver brush and "Getrennt" text that ShowLinkState sets for Disconnected.
  shape = new TShape(parent);
  shape->setObjectName(QString::fromLatin1(shapeName));
  shape->setGeometry(r);
  shape->SetBrushColor(0x00C0C0C0);
  shape->SetPenColor(0x005A5A5A);
  label = new QLabel(QStringLiteral("Getrennt"), parent);
  label->setObjectName(QString::fromLatin1(labelName));
  // The label is inset one pixel at the top and bottom of the shape; FitStatusBox keeps that inset
  // because it changes only x and width.
  label->setGeometry(r.adjusted(0, 1, 0, -1));
  label->setAlignment(Qt::AlignCenter);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, QColor(98, 98, 98));
  label->setPalette(pal);
}

/// Sets a status box to width, keeping its right edge; false when it had that width already.
bool FitStatusBox(TShape* shape, QLabel* label, int width) {
  // The new left edge is right()+1-width. For the ribbon box at x 824, width 100 (right() 923) and
  // a new width of 140, it becomes 784. The right edge stays at 924.
  const QRect box = shape->geometry();
  if (box.width() == width) return false;
  shape->setGeometry(box.right() + 1 - width, box.y(), width, box.height());
  const QRect text = label->geometry();
  label->setGeometry(box.right() + 1 - width, text.y(), width, text.height());
  return true;
}

} // namespace

// The build order matters: BuildRibbon places MenueBar inside Menue, which BuildIconRow creates.
// BuildPopups fills the menus that the ribbon's popup buttons read only when clicked.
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
  // The keys of undo and redo work wherever the focus is in the window, except in a text field,
  // which keeps them for its own text.
  const std::pair<QKeySequence, void (TMainForm::*)()> keys[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_Z), &TMainForm::ButtonUndoClick},
      {QKeySequence(Qt::CTRL | Qt::Key_Y), &TMainForm::ButtonRedoClick},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TMainForm::ButtonRedoClick}};
  // Each shortcut has this window as parent, so it lives as long as the window. Ctrl+Y and
  // Ctrl+Shift+Z are connected to the same handler.
  for (const auto& [key, handler] : keys)
    connect(new QShortcut(key, this), &QShortcut::activated, this, handler);
}

void TMainForm::BuildIconRow() {
  // Menue is 120 high: the 29-pixel icon row, the one-pixel line Shape8 at y 29, and the 90-pixel
  // ribbon that BuildRibbon places at y 30.
  Menue = MakePanel(this, "Menue", QRect(0, 0, 954, 120));
  Anchor(Menue, akLeft | akTop | akRight);

  // Icon buttons are placed by x alone, 30 pixels apart; the lines at 29, 59 and 89 separate them.
  IconButton1 = MakeIconButton(Menue, "IconButton1", 0, QStringLiteral("Neues Projekt"));
  IconButton2 = MakeIconButton(Menue, "IconButton2", 30, QStringLiteral("Projekt öffnen (Strg+O)"));
  IconButton3 = MakeIconButton(Menue, "IconButton3", 60, QStringLiteral("Projekt speichern unter"));
  IconButton4 =
      MakeIconButton(Menue, "IconButton4", 90, QStringLiteral("Projekt speichern (Strg+S)"));
  for (int x : {29, 59, 89})
    MakeLine(Menue, QRect(x, 0, 1, 29), 0x00ACACAC);
  OnClick(IconButton1, this, [this] { NewClick(); });
  OnClick(IconButton2, this, [this] { OpenClick(); });
  OnClick(IconButton3, this, [this] { SaveAsClick(); });
  OnClick(IconButton4, this, [this] { SaveClick(); });

  Shape8 = MakeLine(Menue, QRect(0, 29, 954, 1), 0x008F8F8F, "Shape8");
  Anchor(Shape8, akLeft | akTop | akRight);

  // The box ends at x 924, next to the About button at 925. ShowLinkState widens it to the left
  // from that edge.
  MakeStatusBox(Menue, QRect(824, 4, 100, 22), "ConnectStatus3", "StatusLabel", ConnectStatus3,
                StatusLabel);
  Anchor(ConnectStatus3, akTop | akRight);
  Anchor(StatusLabel, akTop | akRight);

  // The 4 by 4 indicator sits inside the status box's top right corner. ShowLinkState makes it
  // visible only while connected, and SetAlive switches its colour.
  Alive = MakePanel(Menue, "Alive", QRect(918, 6, 4, 4));
  SetColor(Alive, Qt::white);
  Alive->hide();
  Anchor(Alive, akTop | akRight);

  IconButton5 = MakeIconButton(Menue, "IconButton5", 925, QStringLiteral("Über Pexaro"));
  Anchor(IconButton5, akTop | akRight);
  OnClick(IconButton5, this, [this] { IconButton5Click(); });
}

void TMainForm::BuildHosts() {
  // Panel1 fills the area below the ribbon and stretches with the window. PanelProperties and
  // PanelChannelArea share one rectangle over its right 400 pixels and lie on top of each other.
  Panel1 = MakePanel(this, "Panel1", QRect(0, 120, 954, 389));
  Anchor(Panel1, akAll);

  PanelProperties = MakePanel(this, "PanelProperties", QRect(554, 120, 400, 389));
  Anchor(PanelProperties, akTop | akRight | akBottom);

  PanelChannelArea = MakePanel(this, "PanelChannelArea", QRect(554, 120, 400, 389));
  Anchor(PanelChannelArea, akTop | akRight | akBottom);
  // Only vertical scrolling: the panel is anchored top, right and bottom, so it keeps its
  // 400-pixel width.
  ScrollBox1 = new QScrollArea(PanelChannelArea);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  SetColor(ScrollBox1, QColor(240, 240, 240));
  AlignClient(ScrollBox1);
  PanelChannelArea->hide();
}

void TMainForm::BuildViewBars() {
  const QString connect = QStringLiteral("Verbinden");
  const QString disconnect = QStringLiteral("Trennen");
  // Both view bars are anchored to the window's top right corner and stay hidden here until a view
  // mode shows them.
  FullWindowMenu = MakePanel(this, "FullWindowMenu", QRect(954 - 90, 0, 90, 29));
  ButtonFWConnect = MakeIconButton(FullWindowMenu, "ButtonFWConnect", 0, connect);
  ButtonFWDisconnect = MakeIconButton(FullWindowMenu, "ButtonFWDisconnect", 30, disconnect);
  ButtonStopFullWindow = MakeIconButton(FullWindowMenu, "ButtonStopFullWindow", 60,
                                        QStringLiteral("Vollfenster verlassen (Esc)"));
  for (int x : {29, 59})
    MakeLine(FullWindowMenu, QRect(x, 0, 1, 29), 0x00ACACAC);
  OnClick(ButtonFWConnect, this, [this] { ButtonFWConnectClick(); });
  OnClick(ButtonFWDisconnect, this, [this] { ButtonFWDisconnectClick(); });
  OnClick(ButtonStopFullWindow, this, [this] { ButtonStopFullWindowClick(); });
  SetColor(FullWindowMenu, Silver);
  Anchor(FullWindowMenu, akTop | akRight);
  FullWindowMenu->hide();

  FullScreenMenu = MakePanel(this, "FullScreenMenu", QRect(954 - 119, 0, 119, 29));
  ButtonFSConnect = MakeIconButton(FullScreenMenu, "ButtonFSConnect", 0, connect);
  ButtonFSDisconnect = MakeIconButton(FullScreenMenu, "ButtonFSDisconnect", 30, disconnect);
  ButtonStopFullScreen = MakeIconButton(FullScreenMenu, "ButtonStopFullScreen", 60,
                                        QStringLiteral("Vollbild verlassen (Esc)"));
  ButtonFSClose =
      MakeIconButton(FullScreenMenu, "ButtonFSClose", 90, QStringLiteral("Pexaro beenden"));
  for (int x : {29, 59, 89})
    MakeLine(FullScreenMenu, QRect(x, 0, 1, 29), 0x00ACACAC);
  // The full-screen bar reuses the full-window connect and disconnect handlers. Connecting from
  // either view therefore switches to the run page first.
  OnClick(ButtonFSConnect, this, [this] { ButtonFWConnectClick(); });
  OnClick(ButtonFSDisconnect, this, [this] { ButtonFWDisconnectClick(); });
  OnClick(ButtonStopFullScreen, this, [this] { ButtonStopFullScreenClick(); });
  OnClick(ButtonFSClose, this, [this] { ButtonFSCloseClick(); });
  SetColor(FullScreenMenu, Silver);
  Anchor(FullScreenMenu, akTop | akRight);
  FullScreenMenu->hide();

  // Without the ribbon the status box is hidden: the views show the link state beside their bar.
  ViewStatus = MakePanel(this, "ViewStatus", QRect(0, 0, 105, 29));
  SetColor(ViewStatus, Silver);
  // The box keeps 2 pixels of space on its left, and the line at x 104 is the panel's right edge.
  // When ShowLinkState widens the box, it widens this panel to the left by the same amount.
  MakeStatusBox(ViewStatus, QRect(2, 4, 100, 22), "ViewStatusShape", "ViewStatusLabel",
                ViewStatusShape, ViewStatusLabel);
  MakeLine(ViewStatus, QRect(104, 0, 1, 29), 0x00ACACAC);
  Anchor(ViewStatus, akTop | akRight);
  ViewStatus->hide();
}

void TMainForm::BuildPopups() {
  // Each row names the popup field it belongs to, so one table fills all six menus. A row's
  // ClassName is what its menu entry passes to AddInstrument.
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
  // The fields are cleared first, so the first row of a popup creates its menu and later rows only
  // add entries. The entries appear in table order.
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
    // The class name is copied into the lambda, so the entry keeps it after this loop ends.
    connect(action, &QAction::triggered, this, [className] { AddInstrument(className); });
  }
}

void TMainForm::ShowLinkState(TLinkState state, int done, int total) {
  // Connecting, Disconnecting and Reconnecting keep this yellow brush; only Connected and
  // Disconnected set their own.
  int32_t brush = 0x0000FFFF; // yellow: on the way
  QString text;
  switch (state) {
  case TLinkState::Connecting:
    // With several ports, how many have finished opening.
    text = QStringLiteral("Verbinden...");
    // Example: with the third of five ports open, the text is "Verbinden... 3/5". With a total of
    // one or zero, only the plain text shows.
    if (total > 1) text += QStringLiteral(" %1/%2").arg(done).arg(total);
    break;
  case TLinkState::Disconnecting:
    text = QStringLiteral("Trennen...");
    break;
  case TLinkState::Reconnecting:
    text = QString::fromUtf8("Verbindung unterbrochen – neuer Versuch ...");
    break;
  case TLinkState::Connected:
    brush = 0x0000FF00; // green
    text = QStringLiteral("Verbunden");
    break;
  case TLinkState::Disconnected:
    brush = 0x00C0C0C0; // silver
    text = QStringLiteral("Getrennt");
    break;
  }
  // Both boxes get the same colour and text, whichever one is showing.
  for (auto [shape, label] :
       {std::pair{ConnectStatus3, StatusLabel}, std::pair{ViewStatusShape, ViewStatusLabel}}) {
    shape->SetBrushColor(brush);
    label->setText(text);
  }
  Alive->setVisible(state == TLinkState::Connected);
  // A box keeps its right edge and grows to the left for a longer text.
  const auto widthFor = [&text](const QLabel* label) {
    // Example: a text 60 pixels wide keeps the width 100. A text 200 wide needs 216, which leaves
    // 8 pixels of margin on each side.
    return std::max(StatusBoxWidth, label->fontMetrics().horizontalAdvance(text) + 16);
  };
  // The ribbon's box gives up its margin before it would reach over the last page tab.
  int ribbonWidth = widthFor(StatusLabel);
  if (PageTabBar) {
    // tabsEnd is where the last tab ends, taken from the bar's x and its children's extent. room
    // is the space from there to the box's right edge, less 4. Example: the box ends at 924, the
    // tabs end at 800 and the text is 200 wide. That gives room 120, least 204 and wanted 216, so
    // the box becomes 204 wide with 2 pixels of margin per side.
    const int tabsEnd = PageTabBar->x() + PageTabBar->childrenRect().right() + 1;
    const int room = ConnectStatus3->geometry().right() + 1 - tabsEnd - 4;
    const int least = StatusLabel->fontMetrics().horizontalAdvance(text) + 4;
    ribbonWidth = std::max(StatusBoxWidth, std::min(ribbonWidth, std::max(room, least)));
  }
  if (FitStatusBox(ConnectStatus3, StatusLabel, ribbonWidth)) {
    // Wider, it reaches over the page tab bar's empty end.
    ConnectStatus3->raise();
    // Only after a change of width; the raise order keeps the label above the shape and Alive
    // above both.
    StatusLabel->raise();
    Alive->raise();
  }
  // The views' panel grows to the left with its box, its other pieces staying where they are.
  const int delta = widthFor(ViewStatusLabel) - ViewStatusShape->width();
  if (delta != 0) {
    const QRect panel = ViewStatus->geometry();
    ViewStatus->setGeometry(panel.x() - delta, panel.y(), panel.width() + delta, panel.height());
    for (QWidget* child : ViewStatus->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      child->move(child->x() + delta, child->y());
    FitStatusBox(ViewStatusShape, ViewStatusLabel, ViewStatusShape->width() + delta);
  }
}

void TMainForm::SetAlive(bool white) {
  // Only the colour changes here; whether the indicator shows at all is up to ShowLinkState.
  SetColor(Alive, white ? Qt::white : Qt::black);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // The text still being typed in the property panel is committed first; changes not saved
  // are asked about, and "Abbrechen" keeps the window open. Then the ports are closed before
  // the program ends.
  TPropertyEditor::CommitEdit();
  // Without FileHandling, nothing is asked and the window closes.
  if (FileHandling && !FileHandling->MayDiscardChanges()) {
    event->ignore();
    return;
  }
  if (Link) Link->DisconnectNow();
  event->accept();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  // Escape leaves the full-window or full-screen view wherever the focus is in the window: the
  // controls pass it on to their parents, up to here.
  if (event->key() == Qt::Key_Escape && TViewMode::ViewMode != TViewMode::vmNormal) {
    TViewMode::LeaveView();
    return;
  }
  // Other keys, and Escape in the normal view, go to the base class, which passes them on to the
  // parent.
  QWidget::keyPressEvent(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // Only Return and Enter key presses are handled here; every other event and key goes to the base
  // filter unchanged.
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
  // Example: a button at 96,52 that is 30 high gives 96,84 in its parent's coordinates, which are
  // then mapped to the screen. A widget without a parent gets that point unmapped.
  const QPoint local(sender->x(), sender->y() + sender->height() + 2);
  return sender->parentWidget() ? sender->parentWidget()->mapToGlobal(local) : local;
}

void TMainForm::RibbonButtonClick(QWidget* sender, QMenu* popup) {
  // A null popup does nothing; ribbon buttons pass the field's value at the time of the click.
  if (popup) popup->popup(PopupPoint(sender));
}

void TMainForm::SimulateReceive() {
  // The text is cut to MaxMessageLength bytes of its UTF-8 std::string form before decoding.
  std::string msg = EditSimulateRecv->text().toStdString();
  if (msg.size() > MaxMessageLength) msg.resize(MaxMessageLength);
  bool valid = false;
  {
    // The decoder lock is held only for Decode; the flash and RefreshTick run after it is
    // released.
    std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
    // Green for every valid message: one that no element reads yet is stored all the same.
    valid = Terminal->Decode(msg, nullptr).Stored;
  }
  // The flash runs over the full width of the 4-pixel strip above the field.
  TAnim::Create(PanelRecvSimu, PanelRecvSimu->width(), 6, valid ? soSent : soInvalid);
  Terminal->RefreshTick();
}

void TMainForm::SimulateSend() {
  bool sent = false;
  // Nothing is sent while the terminal is not connected. A send that returns false shows the same
  // not-connected flash.
  if (Terminal->Connected) sent = Terminal->Send(1, EditSimulateSend->text().toStdString());
  TAnim::Create(PanelSendSimu, PanelSendSimu->width(), 6, sent ? soSent : soNotConnected);
}

void TMainForm::SelectPage(int index) {
  if (PageTabBar) PageTabBar->SetActiveTab(index);
}

int TMainForm::ActivePage() const {
  return PageTabBar ? PageTabBar->ActiveIndex : tpRun;
}

void TMainForm::ButtonUndoClick() {
  // Outside edit mode, or while UndoHistory is null, the buttons and keys do nothing.
  if (EditMode && UndoHistory) UndoHistory->Undo();
}
void TMainForm::ButtonRedoClick() {
  if (EditMode && UndoHistory) UndoHistory->Redo();
}

void TMainForm::NewClick() {
  // A new project is made only when the open one may be discarded. Open, save and save-as go
  // straight to FileHandling.
  if (FileHandling->MayDiscardChanges()) FileHandling->NewProject();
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
  // Without FormAbout the button does nothing. Otherwise the window is shown, brought to the front
  // and activated, even when it is already open.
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
  // ForAllElements calls ResetValue on each element in turn.
  ForAllElements([](TPXElement* e) { e->ResetValue(); });
}

void TMainForm::CheckBoxCompileStateChange() {
  // The check box holds the setting: ShowCompileState is read from it, and then the compile state
  // is shown on, or cleared from, all elements.
  ShowCompileState = CheckBoxCompileState->isChecked();
  if (ShowCompileState)
    ShowCompileStateAll();
  else
    ClearCompileStateAll();
  if (FileHandling) FileHandling->ProjectModified(); // the setting is part of the project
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
  // Connecting from a view bar first brings the run page to the front if another page is active.
  if (ActivePage() != tpRun) SelectPage(tpRun);
  Link->Connect();
}

void TMainForm::ButtonFWDisconnectClick() {
  Link->Disconnect();
}
void TMainForm::ButtonFSCloseClick() {
  // close() goes through closeEvent, so unsaved changes are still asked about.
  close();
}

void TMainForm::ButtonDeleteClick() {
  DeleteMarked();
}
void TMainForm::ButtonKanallisteClick() {
  ChannelTable->ShowChannelList();
}
void TMainForm::ButtonHintergrundClick() {
  // The channel list and the property panel are hidden before the background page is shown.
  ChannelTable->HideChannelList();
  TPropertyEditor::HidePanel();
  ShowBackgroundPage();
}
void TMainForm::CheckBox2Change() {
  // Cons may be null; the monitor is then skipped, but the project is still marked as changed.
  if (Cons) Cons->SetActive(CheckBox2->isChecked());
  if (FileHandling) FileHandling->ProjectModified(); // the setting is part of the project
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
void TMainForm::ButtonCaptureStartClick() {
  // Both Term and its Capture are checked, so the capture buttons do nothing without them.
  if (Term && Term->Capture) Term->Capture->StartClick();
}
void TMainForm::ButtonCaptureStopClick() {
  if (Term && Term->Capture) Term->Capture->StopClick();
}
void TMainForm::BitBtnEntfClick() {
  // The interface page's buttons forward to InterfaceSheet and Link without null checks.
  InterfaceSheet->BitBtnEntfClick();
}
void TMainForm::BitBtnComClick() {
  InterfaceSheet->BitBtnComClick();
}
void TMainForm::BitBtnUDPClick() {
  InterfaceSheet->BitBtnUDPClick();
}
void TMainForm::BitBtnMqttClick() {
  InterfaceSheet->BitBtnMqttClick();
}
void TMainForm::ButtonTestClick() {
  Link->Test();
}
