// The interface page: its port boxes in a column, the serial and UDP settings pages, adding and
// removing ports.
#include "ports/uInterfaceSheet.h"

#include "ports/uComPort.h"
#include "ports/uMqttPage.h"
#include "ports/uMqttPort.h"
#include "ports/uUDPPort.h"
#include "protocol/uLists.h"

#include <libserialport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>

#include <algorithm>
#include <filesystem>

// Builds and runs the interface page: a column of port boxes on the left under a link settings
// panel, and on the right a stacked settings area with serial, UDP and MQTT pages for the selected
// box. As observer of PortList it gets PortAdded, PortRemoved and connect-state calls, keeps one
// box per port and finds it by a linear search in BoxOf. Selecting a box fills the matching page
// from its port, and the page's edit handlers write back into that port only when the selected
// box's PortKind fits the page. Layout is recomputed from resize events on the sheet, its content
// widget and the box viewport.
TInterfaceSheet* InterfaceSheet = nullptr;

namespace {
const QColor FrameColor(0xA0, 0xA0, 0xA0);
// Caps the device list both in ListSerialDevices and in the Memo1 text built by UpdatePorts.
constexpr int MaxDevices = 100;
// Width shared by the link panel and the box column; the settings area starts 16 pixels right of
// it.
constexpr int BoxColumnWidth = 400;
constexpr int LinkPanelHeight = 68;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}
std::string S(const QString& text) {
  return text.toStdString();
}

// Index order matches the ComboBoxParity items; FillComPage maps a letter to an index and
// ComboBoxEditingDone maps an index back to a letter through this table.
const char ParityLetters[] = {'N', 'E', 'O', 'M', 'S'};
} // namespace

// ---- devices ----

std::vector<std::string> ListSerialDevices() {
  std::vector<std::string> names;
  sp_port** ports = nullptr;
  // The MaxDevices test stops copying names early; the list is still freed below.
  if (sp_list_ports(&ports) == SP_OK) {
    for (int i = 0; ports[i] && static_cast<int>(names.size()) < MaxDevices; ++i)
      names.emplace_back(sp_get_port_name(ports[i]));
    sp_free_port_list(ports);
  }
  // Sorted before the by-id names are appended, so the libserialport names come first, in order,
  // followed by the by-id names.
  std::sort(names.begin(), names.end());
  // The names under by-id stay the same whichever order adapters are plugged in.
  std::vector<std::string> stable;
  // The error_code overload turns a missing /dev/serial/by-id into an empty loop instead of an
  // exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/serial/by-id", error))
    stable.push_back(entry.path().string());
  std::sort(stable.begin(), stable.end());
  for (const std::string& name : stable)
    if (static_cast<int>(names.size()) < MaxDevices) names.push_back(name);
  return names;
}

// ---- TDeviceCombo ----

void TDeviceCombo::Refill(const std::vector<std::string>& devices) {
  // Read before clear(), which would otherwise lose the text being shown.
  const QString current = currentText();
  QStringList items;
  for (const std::string& name : devices)
    items << Q(name);
  // A saved or typed name that does not exist now is kept, at the top.
  if (!current.isEmpty() && !items.contains(current)) items.prepend(current);
  QStringList shown;
  for (int i = 0; i < count(); ++i)
    shown << itemText(i);
  // Rebuilding only when the items differ leaves an unchanged list alone, for example on a second
  // popup with the same devices.
  if (shown != items) {
    clear();
    addItems(items);
  }
  // clear() and addItems() move the editable combo to its first item, so the text read at the
  // start is put back.
  setEditText(current);
}

void TDeviceCombo::showPopup() {
  // BuildComPage sets this to a Refill from DeviceFinder, so the list that opens shows the devices
  // present at that moment.
  if (BeforePopup) BeforePopup();
  QComboBox::showPopup();
}

// ---- TBoundEdit ----

int TBoundEdit::BoundValue(const QString& text) {
  const std::string digits = S(text);
  int32_t value = 0;
  // Values in range pass through; 0 becomes 1 and 1500 becomes 999.
  if (StrToIntDigits(digits, value)) return std::clamp(value, 1, 999);
  // Only digits can be typed; a number too long to read is above the range.
  const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  return allDigits ? 999 : 1;
}

void TBoundEdit::focusInEvent(QFocusEvent* event) {
  // FillFilter and EditBoundDone show the bound as "#12"; the "#" is removed while editing so only
  // digits remain in the field.
  if (text().startsWith('#')) setText(text().mid(1));
  QLineEdit::focusInEvent(event);
}

void TBoundEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Emitted after the base handler; EditBoundDone with exited true stores the bound and puts the
  // "#" back.
  emit Exited();
}

void TBoundEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Enter is consumed here and does not reach QLineEdit, so the edit stays focused and
  // EditBoundDone writes the value without the "#".
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    emit EditingDone();
    return;
  }
  // Every other key, including arrows and Delete, is dropped, which is what keeps the text to
  // digits.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Backspace)
    QLineEdit::keyPressEvent(event);
}

// ---- TInterfaceSheet ----

TInterfaceSheet::TInterfaceSheet(QWidget* parent) : QWidget(parent) {
  InterfaceSheet = this;
  // Registering as observer is what routes the port list's add, remove and state calls to this
  // sheet.
  PortList.Observer = this;
  DeviceFinder = ListSerialDevices;

  Background = new QScrollArea(this);
  Background->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  // Below 936 by 420 the outer scroll area shows scroll bars instead of shrinking the panels.
  content->setMinimumSize(936, 420);
  Background->setWidget(content);
  Background->setWidgetResizable(true);
  // Filtered for mouse presses that clear the selection and for resizes that redo the layout.
  content->installEventFilter(this);

  PanelPB = new QWidget(content);
  ScrollBoxPB = new QScrollArea(PanelPB);
  ScrollBoxPB->setFrameShape(QFrame::NoFrame);
  ScrollBoxPB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  BoxArea = new QWidget;
  BoxArea->installEventFilter(this);
  ScrollBoxPB->setWidget(BoxArea);
  // The viewport's resize tells ArrangeBoxes the visible width of the box column.
  ScrollBoxPB->viewport()->installEventFilter(this);
  Frame = new QFrame(BoxArea);
  // The 1-pixel gaps that ArrangeBoxes leaves between boxes let this gray frame show through as
  // separator lines.
  FillBackground(Frame, FrameColor);

  Notebook1 = new QStackedWidget(content);
  PageComPort = new QWidget;
  PageUDPPort = new QWidget;
  Notebook1->addWidget(PageComPort);
  Notebook1->addWidget(PageUDPPort);
  BuildComPage();
  BuildUDPPage();
  // Built after the serial page, whose PanelCOMResize call still finds PageMqttPort null and skips
  // FollowHeight.
  BuildMqttPage();
  // Stays hidden until a box is selected.
  Notebook1->hide();
  BuildLinkPanel(content);
  LayoutSheet();
}

TInterfaceSheet::~TInterfaceSheet() {
  // Resets the global pointer and the observer only when they still point to this sheet, so
  // another sheet's registration is not undone.
  if (InterfaceSheet == this) InterfaceSheet = nullptr;
  if (PortList.Observer == this) PortList.Observer = nullptr;
}

void TInterfaceSheet::PortAdded(TPXPort* port) {
  TPortBox* box = nullptr;
  // The port's class selects the box type; a port of any other class gets no box and is ignored.
  if (auto* com = dynamic_cast<TComPort*>(port))
    box = new TPBCom(com);
  else if (auto* udp = dynamic_cast<TUDPPort*>(port))
    box = new TPBUDP(udp);
  else if (auto* mqtt = dynamic_cast<TMqttPort*>(port))
    box = new TPBMqtt(mqtt);
  if (!box) return;
  AddBox(box);
  // Called after AddBox, once the box has its parent and geometry.
  box->UpdateDisplay();
}

void TInterfaceSheet::PortRemoved(TPXPort* port) {
  TPortBox* box = BoxOf(port);
  if (!box) return;
  RemoveBox(box);
  // Hidden at once, since deleteLater removes it only when control returns to the event loop.
  box->hide();
  box->deleteLater(); // the port goes now; its box may still be in an event handler
}

void TInterfaceSheet::ShowConnectState(TPXPort* port, bool connected, bool now) {
  TPortBox* box = BoxOf(port);
  if (!box) return;
  box->UpdateDisplay(); // a box that shows why the port failed says it now
  box->ShowIndicator(connected, now);
}

void TInterfaceSheet::HideConnectState(TPXPort* port, bool now) {
  // A port without a box is skipped, as in the other notifications.
  if (TPortBox* box = BoxOf(port)) box->HideIndicator(now);
}

void TInterfaceSheet::StatusChanged(TPXPort* port) {
  if (TPortBox* box = BoxOf(port)) box->UpdateStatus();
}

// Linear search over PortBoxList; nullptr for a port that has no box.
TPortBox* TInterfaceSheet::BoxOf(const TPXPort* port) const {
  for (TPortBox* box : PortBoxList)
    if (box->Port == port) return box;
  return nullptr;
}

TFilterFields TInterfaceSheet::BuildFilterFields(QFrame* panel, int top) {
  TFilterFields fields;
  AddLabel(panel, "Kanalfilter", 10, top, true);
  fields.CheckBox = new QCheckBox("aktiv", panel);
  fields.CheckBox->move(100, top + 26);
  AddLabel(panel, "Bereich 1", 10, top + 70);
  // Range 1 is a fixed, disabled display; only range 2 is edited, through EditA (low) and EditB
  // (high).
  fields.Fixed1 = new QLineEdit("#0", panel);
  fields.Fixed1->setGeometry(100, top + 66, 50, 24);
  fields.Fixed1->setEnabled(false);
  AddLabel(panel, "bis", 157, top + 70);
  fields.Fixed2 = new QLineEdit("#49", panel);
  fields.Fixed2->setGeometry(180, top + 66, 50, 24);
  fields.Fixed2->setEnabled(false);
  AddLabel(panel, "Bereich 2", 10, top + 102);
  fields.EditA = new TBoundEdit(panel);
  fields.EditA->setGeometry(100, top + 98, 50, 24);
  AddLabel(panel, "bis", 157, top + 102);
  fields.EditB = new TBoundEdit(panel);
  fields.EditB->setGeometry(180, top + 98, 50, 24);

  // The lambda holds its own copy of the pointer struct, so it keeps working after the returned
  // fields are stored in ComFilter, UDPFilter or MqttFilter.
  connect(fields.CheckBox, &QCheckBox::clicked, this,
          [this, fields, panel] { CheckBoxFilterChange(fields, panel); });
  for (TBoundEdit* edit : {fields.EditA, fields.EditB}) {
    const bool low = edit == fields.EditA;
    // Leaving the field passes exited true, so the stored bound is shown again with its "#".
    connect(edit, &TBoundEdit::Exited, this, [this, edit, low] { EditBoundDone(edit, low, true); });
    connect(edit, &TBoundEdit::EditingDone, this,
            [this, edit, low] { EditBoundDone(edit, low, false); });
  }
  return fields;
}

void TInterfaceSheet::BuildComPage() {
  PanelCOM = new QFrame(PageComPort);
  PanelCOM->setFrameShape(QFrame::StyledPanel);
  PanelCOM->setGeometry(0, 0, SettingsPanelWidth, FilterPanelClosed);
  AddLabel(PanelCOM, "Serielle Schnittstelle", 10, 8, true);
  const char* captions[] = {"Port", "Baudrate", "Datenbit", "Parität", "Stoppbit"};
  for (int i = 0; i < 5; ++i)
    AddLabel(PanelCOM, QString::fromUtf8(captions[i]), 10, 44 + 32 * i);
  ComboBoxPort = new TDeviceCombo(PanelCOM);
  ComboBoxPort->setEditable(true);
  ComboBoxPort->setGeometry(100, 40, 140, 24);
  // Refilled each time the list opens, so a device plugged in after the page was filled shows up.
  ComboBoxPort->BeforePopup = [this] {
    ComboBoxPort->Refill(DeviceFinder ? DeviceFinder() : std::vector<std::string>());
  };
  ComboBoxBaudrate = AddCombo(PanelCOM,
                              {"300", "600", "1200", "2400", "4800", "7200", "9600", "14400",
                               "19200", "38400", "57600", "115200", "230400", "460800", "921600"},
                              true, 100, 72);
  ComboBoxDatenbit = AddCombo(PanelCOM, {"7", "8"}, false, 100, 104);
  ComboBoxParity = AddCombo(PanelCOM, {"Keine", "Gerade", "Ungerade", "Markierung", "Leerzeichen"},
                            false, 100, 136);
  ComboBoxStoppbit = AddCombo(PanelCOM, {"1", "2"}, false, 100, 168);
  ComFilter = BuildFilterFields(PanelCOM, 204);

  // The port and baud combos can be typed into, so a finished edit counts as well as picking from
  // the list.
  for (QComboBox* combo : {static_cast<QComboBox*>(ComboBoxPort), ComboBoxBaudrate}) {
    connect(combo, &QComboBox::activated, this, [this] { ComboBoxEditingDone(); });
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { ComboBoxEditingDone(); });
  }
  // These combos are not editable; choosing an item is their only change.
  for (QComboBox* combo : {ComboBoxDatenbit, ComboBoxParity, ComboBoxStoppbit})
    connect(combo, &QComboBox::activated, this, [this] { ComboBoxEditingDone(); });

  Panel2 = new QFrame(PageComPort);
  Panel2->setFrameShape(QFrame::StyledPanel);
  AddLabel(Panel2, QString::fromUtf8("Verfügbare Schnittstellen"), 10, 8, true);
  Memo1 = new QPlainTextEdit(Panel2);
  Memo1->setReadOnly(true);
  ButtonRefresh = new QPushButton("Aktualisieren", Panel2);
  connect(ButtonRefresh, &QPushButton::clicked, this, [this] { UpdatePorts(); });
  // Places Panel2 beside PanelCOM at its current height.
  PanelCOMResize();
}

void TInterfaceSheet::BuildUDPPage() {
  UDPPanel = new QFrame(PageUDPPort);
  UDPPanel->setFrameShape(QFrame::StyledPanel);
  UDPPanel->setGeometry(0, 0, SettingsPanelWidth, FilterPanelClosed);
  AddLabel(UDPPanel, "UDP Socket", 10, 8, true);
  AddLabel(UDPPanel, "Eigene Adresse", 10, 34, true);
  AddLabel(UDPPanel, "IP-Adresse", 10, 60);
  ComboBoxUDPLocalIP = AddCombo(UDPPanel, {"127.0.0.1", "0.0.0.0"}, true, 100, 56);
  AddLabel(UDPPanel, "Port", 10, 88);
  EditUDPLocalPort = new QLineEdit(UDPPanel);
  EditUDPLocalPort->setGeometry(100, 84, 140, 24);
  AddLabel(UDPPanel, "Gegenstelle", 10, 118, true);
  AddLabel(UDPPanel, "IP-Adresse", 10, 144);
  ComboBoxUDPClientIP = AddCombo(UDPPanel, {"127.0.0.1"}, true, 100, 140);
  AddLabel(UDPPanel, "Port", 10, 172);
  EditUDPClientPort = new QLineEdit(UDPPanel);
  EditUDPClientPort->setGeometry(100, 168, 140, 24);
  UDPFilter = BuildFilterFields(UDPPanel, 204);

  // Both address combos accept typed addresses as well as list choices.
  for (QComboBox* combo : {ComboBoxUDPLocalIP, ComboBoxUDPClientIP}) {
    connect(combo, &QComboBox::activated, this, [this] { ParamsUDPPortEditingDone(); });
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { ParamsUDPPortEditingDone(); });
  }
  // The port numbers are stored as typed text, without a check.
  for (QLineEdit* edit : {EditUDPLocalPort, EditUDPClientPort})
    connect(edit, &QLineEdit::editingFinished, this, [this] { ParamsUDPPortEditingDone(); });
}

void TInterfaceSheet::BuildLinkPanel(QWidget* parent) {
  PanelLink = new QFrame(parent);
  PanelLink->setObjectName("PanelLink");
  PanelLink->setFrameShape(QFrame::StyledPanel);
  AddLabel(PanelLink, "Verbindung", 10, 8, true);
  CheckBoxReconnect = new QCheckBox("Automatisch wieder verbinden", PanelLink);
  CheckBoxReconnect->move(120, 6);
  CheckBoxReconnect->adjustSize();
  QLabel* stale = AddLabel(PanelLink, "Werte veralten nach", 120, 40);
  SpinStale = new QSpinBox(PanelLink);
  SpinStale->setRange(0, MaxStaleSeconds);
  // At the minimum value 0 the spin box shows "aus" instead of a number.
  SpinStale->setSpecialValueText(QString::fromUtf8("aus"));
  // Positioned after the label's width so the label text does not overlap the spin box.
  SpinStale->setGeometry(stale->x() + stale->width() + 8, 36, 70, 24);
  AddLabel(PanelLink, "s", SpinStale->x() + SpinStale->width() + 6, 40);
  // clicked fires only on a user click, not on setChecked, so ShowLinkSettings needs no guard for
  // the checkbox.
  connect(CheckBoxReconnect, &QCheckBox::clicked, this, [this](bool on) {
    if (OnAutoReconnectChanged) OnAutoReconnectChanged(on);
  });
  connect(SpinStale, &QSpinBox::valueChanged, this, [this](int seconds) {
    // valueChanged also fires on setValue; the flag keeps ShowLinkSettings from reporting a loaded
    // value as a user change.
    if (!FShowingSettings && OnStaleSecondsChanged) OnStaleSecondsChanged(seconds);
  });
}

void TInterfaceSheet::ShowLinkSettings(bool autoReconnect, int staleSeconds) {
  // The flag is set only around setValue, so later user changes are reported again.
  FShowingSettings = true;
  CheckBoxReconnect->setChecked(autoReconnect);
  SpinStale->setValue(staleSeconds);
  FShowingSettings = false;
}

void TInterfaceSheet::BuildMqttPage() {
  PageMqttPort = new TMqttPage(Notebook1);
  Notebook1->addWidget(PageMqttPort);
  // The MQTT filter controls are placed inside the MQTT page's own panel, at the same 204 offset
  // as the other pages.
  MqttFilter = BuildFilterFields(PageMqttPort->PanelMqtt, 204);
  PageMqttPort->OnEdited = [this] { ParamsMqttPortEditingDone(); };
}

void TInterfaceSheet::ApplyDeviceDefaults() {
  PanelCOM->resize(SettingsPanelWidth, PanelCOM->height());
  UDPPanel->resize(SettingsPanelWidth, UDPPanel->height());
  // Fills the device list with the devices present now, keeping any name already typed.
  ComboBoxPort->Refill(DeviceFinder ? DeviceFinder() : std::vector<std::string>());
  LayoutSheet();
}

void TInterfaceSheet::ShowPage() {
  // Closing the settings area first means no stale page is shown for a box whose port may have
  // changed.
  ClearSelection();
  for (TPortBox* box : PortBoxList) {
    box->UpdateDisplay();
    box->UpdateStatus();
  }
  ArrangeBoxes();
  UpdatePorts();
}

void TInterfaceSheet::UpdatePorts() {
  // The 100-line cap also applies to a DeviceFinder that returns more than ListSerialDevices
  // would.
  const std::vector<std::string> names = DeviceFinder ? DeviceFinder() : std::vector<std::string>();
  QStringList lines;
  for (const std::string& name : names) {
    if (lines.size() >= MaxDevices) break;
    lines << Q(name);
  }
  // An empty result still shows one explanatory line instead of a blank memo.
  if (lines.isEmpty()) lines << QString::fromUtf8("Keine Schnittstellen verfügbar");
  Memo1->setPlainText(lines.join('\n'));
}

void TInterfaceSheet::AddBox(TPortBox* box) {
  // Reparenting to BoxArea places the box inside the scrolled column and ties its lifetime to it.
  box->setParent(BoxArea);
  PortBoxList.push_back(box);
  ArrangeBoxes();
  // Shown after ArrangeBoxes, so it appears already in its place.
  box->show();
}

void TInterfaceSheet::RemoveBox(TPortBox* box) {
  // The selection is cleared first so no settings page stays filled for the removed box.
  if (SelectedBox == box) ClearSelection();
  PortBoxList.erase(std::remove(PortBoxList.begin(), PortBoxList.end(), box), PortBoxList.end());
  ArrangeBoxes();
}

// For two boxes of heights 60 and 80, the tops become 1 and 62 and top ends at 143, which is also
// the frame's height.
void TInterfaceSheet::ArrangeBoxes() {
  const int width = ScrollBoxPB->viewport()->width();
  int top = 1;
  for (TPortBox* box : PortBoxList) {
    box->setGeometry(0, top, width, box->Height());
    top += box->Height() + 1;
  }
  Frame->setGeometry(0, 0, width, top);
  // Lowered so the frame stays behind the boxes and shows only in the gaps.
  Frame->lower();
  // BoxArea is kept at least as tall as the viewport, so a click below the last box still lands on
  // BoxArea and clears the selection.
  BoxArea->resize(width, std::max(top, ScrollBoxPB->viewport()->height()));
}

void TInterfaceSheet::SelectBox(TPortBox* box) {
  if (SelectedBox) SelectedBox->SetSelected(false);
  SelectedBox = box;
  box->SetSelected(true);
  // PortKind 1 is serial, 2 is UDP and any other value is MQTT; the static_cast needs PortKind to
  // match the port's real class.
  if (box->PortKind == 1) {
    FillComPage(*static_cast<TComPort*>(box->Port));
    Notebook1->setCurrentWidget(PageComPort);
  } else if (box->PortKind == 2) {
    FillUDPPage(*static_cast<TUDPPort*>(box->Port));
    Notebook1->setCurrentWidget(PageUDPPort);
  } else {
    PageMqttPort->Fill(*static_cast<TMqttPort*>(box->Port));
    FillFilter(MqttFilter, *box->Port);
    Notebook1->setCurrentWidget(PageMqttPort);
  }
  Notebook1->show();
}

void TInterfaceSheet::ClearSelection() {
  if (SelectedBox) SelectedBox->SetSelected(false);
  SelectedBox = nullptr;
  Notebook1->hide();
}

void TInterfaceSheet::BitBtnEntfClick() {
  if (!SelectedBox) return;
  TPXPort* port = SelectedBox->Port;
  // Clearing first keeps a page handler from writing to the port while it is being removed.
  ClearSelection();
  // Disconnects the port first when the link is open; its box goes with it.
  PortList.Remove(port);
  ArrangeBoxes();
}

void TInterfaceSheet::BitBtnComClick() {
  TComPort::Factory();
}

void TInterfaceSheet::BitBtnUDPClick() {
  TUDPPort::Factory();
}

void TInterfaceSheet::BitBtnMqttClick() {
  TMqttPort::Factory();
}

void TInterfaceSheet::FillFilter(const TFilterFields& fields, const TPXPort& port) {
  // The panel that gets resized is taken as the checkbox's parent, so the same code serves the
  // serial, UDP and MQTT filters.
  fields.CheckBox->setChecked(port.FilterActive);
  fields.EditA->setText(QString("#%1").arg(port.FilterLow));
  fields.EditB->setText(QString("#%1").arg(port.FilterHigh));
  QWidget* panel = fields.CheckBox->parentWidget();
  // Open is 344 and closed is 270; the range rows start at 270, so a closed panel cuts them off.
  panel->resize(panel->width(), port.FilterActive ? FilterPanelOpen : FilterPanelClosed);
  PanelCOMResize();
}

void TInterfaceSheet::FillComPage(const TComPort& port) {
  // Set before Refill, which keeps the current text, so a saved device that is not plugged in
  // still shows at the top of the list.
  ComboBoxPort->setEditText(Q(port.PortName));
  ComboBoxPort->Refill(DeviceFinder ? DeviceFinder() : std::vector<std::string>());
  ComboBoxBaudrate->setEditText(QString::number(port.BaudRate));
  ComboBoxDatenbit->setCurrentIndex(port.DataBits == 7 ? 0 : 1);
  const char* letter = std::find(std::begin(ParityLetters), std::end(ParityLetters), port.Parity);
  ComboBoxParity->setCurrentIndex(
      letter == std::end(ParityLetters) ? 0 : static_cast<int>(letter - ParityLetters));
  // Only a StopBits of 2 selects "2"; any other value selects "1".
  ComboBoxStoppbit->setCurrentIndex(port.StopBits == 2 ? 1 : 0);
  FillFilter(ComFilter, port);
}

void TInterfaceSheet::FillUDPPage(const TUDPPort& port) {
  ComboBoxUDPLocalIP->setEditText(Q(port.LocalIp));
  EditUDPLocalPort->setText(Q(port.LocalPort));
  ComboBoxUDPClientIP->setEditText(Q(port.ClientIp));
  EditUDPClientPort->setText(Q(port.ClientPort));
  FillFilter(UDPFilter, port);
}

void TInterfaceSheet::ComboBoxEditingDone() {
  if (!SelectedBox || SelectedBox->PortKind != 1) return;
  auto* port = static_cast<TComPort*>(SelectedBox->Port);
  // The old state indicator and failure reason are cleared before the new settings are stored.
  port->HideConnectState();
  port->ClearReason();
  port->PortName = S(ComboBoxPort->currentText());
  int32_t baud = 0;
  // A baud text that does not parse leaves the previous rate unchanged.
  if (StrToIntDigits(S(ComboBoxBaudrate->currentText()), baud)) port->BaudRate = baud;
  port->DataBits = ComboBoxDatenbit->currentIndex() == 0 ? 7 : 8;
  // The clamp maps an index of -1 (nothing chosen) to 0, parity 'N'.
  port->Parity = ParityLetters[std::clamp(ComboBoxParity->currentIndex(), 0, 4)];
  // The "2" item stores 2 and the "1" item stores 0; FillComPage reads any value but 2 back as
  // "1", so the round trip does not change it.
  port->StopBits = ComboBoxStoppbit->currentIndex() == 1 ? 2 : 0;
  SelectedBox->UpdateDisplay();
}

void TInterfaceSheet::ParamsUDPPortEditingDone() {
  if (!SelectedBox || SelectedBox->PortKind != 2) return;
  auto* port = static_cast<TUDPPort*>(SelectedBox->Port);
  port->HideConnectState();
  port->ClearReason();
  port->LocalIp = S(ComboBoxUDPLocalIP->currentText());
  port->LocalPort = S(EditUDPLocalPort->text());
  port->ClientIp = S(ComboBoxUDPClientIP->currentText());
  port->ClientPort = S(EditUDPClientPort->text());
  SelectedBox->UpdateDisplay();
}

void TInterfaceSheet::ParamsMqttPortEditingDone() {
  // The MQTT page copies its own fields into the port in Apply.
  if (!SelectedBox || SelectedBox->PortKind != 3) return;
  auto* port = static_cast<TMqttPort*>(SelectedBox->Port);
  port->HideConnectState();
  port->ClearReason();
  PageMqttPort->Apply(*port);
  SelectedBox->UpdateDisplay();
}

void TInterfaceSheet::CheckBoxFilterChange(const TFilterFields& fields, QFrame* panel) {
  if (!SelectedBox) return;
  TPXPort* port = SelectedBox->Port;
  const bool active = fields.CheckBox->isChecked();
  // Only the active flag changes; both bounds are passed back as they were.
  port->SetFilter(active, port->FilterLow, port->FilterHigh);
  panel->resize(panel->width(), active ? FilterPanelOpen : FilterPanelClosed);
  PanelCOMResize();
  SelectedBox->UpdateDisplay();
}

void TInterfaceSheet::EditBoundDone(TBoundEdit* edit, bool low, bool exited) {
  if (!SelectedBox) return;
  TPXPort* port = SelectedBox->Port;
  const int value = TBoundEdit::BoundValue(edit->text());
  // Only the edited side changes: the low field replaces FilterLow and keeps FilterHigh, the high
  // field does the opposite.
  port->SetFilter(port->FilterActive, low ? value : port->FilterLow,
                  low ? port->FilterHigh : value);
  // After Enter the field keeps focus, so the bound is written as bare digits; on leaving, it gets
  // its "#" again.
  edit->setText(exited ? QString("#%1").arg(value) : QString::number(value));
  SelectedBox->UpdateDisplay();
}

void TInterfaceSheet::PanelCOMResize() {
  // Panel2 sits 8 pixels right of PanelCOM and follows its height, so opening a filter makes both
  // panels taller.
  Panel2->setGeometry(PanelCOM->width() + 8, 0, SettingsPanelWidth, PanelCOM->height());
  // The memo fills Panel2 except a 34-pixel top for the heading and an 80-pixel strip at the
  // bottom for the button.
  Memo1->setGeometry(10, 34, Panel2->width() - 20, Panel2->height() - 80);
  ButtonRefresh->setGeometry(10, Panel2->height() - 38, 120, 28);
  if (PageMqttPort) PageMqttPort->FollowHeight();
}

void TInterfaceSheet::LayoutSheet() {
  Background->setGeometry(rect());
  QWidget* content = Background->widget();
  // The 420 floor matches the content widget's minimum height.
  const int height = std::max(content->height(), 420);
  // The link's settings above the port boxes.
  PanelLink->setGeometry(8, 8, BoxColumnWidth, LinkPanelHeight);
  // With the content at 420, the box column starts at y 84 and is 328 tall.
  PanelPB->setGeometry(8, 16 + LinkPanelHeight, BoxColumnWidth, height - 24 - LinkPanelHeight);
  ScrollBoxPB->setGeometry(PanelPB->rect());
  // Two 250-pixel panels with a 12-pixel allowance side by side; the height fits an open filter
  // panel.
  Notebook1->setGeometry(BoxColumnWidth + 16, 8, 2 * SettingsPanelWidth + 12, FilterPanelOpen + 4);
  ArrangeBoxes();
}

void TInterfaceSheet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutSheet();
}

bool TInterfaceSheet::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      (watched == Background->widget() || watched == BoxArea))
    ClearSelection();
  // Resizing the content widget redoes the whole layout, not only the box column.
  if (event->type() == QEvent::Resize && watched == Background->widget()) LayoutSheet();
  // The box area's visible width is known only once the page is shown: the boxes follow it.
  if (event->type() == QEvent::Resize && watched == ScrollBoxPB->viewport()) ArrangeBoxes();
  // The base filter does not consume the event, so each one still reaches its target.
  return QWidget::eventFilter(watched, event);
}
