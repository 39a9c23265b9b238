// The MQTT port's box and settings page on the interface page.
#include "ports/uMqttPage.h"

#include "ports/uMqttPort.h"
#include "protocol/uLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// The shared field column and size; the session panel's combo boxes and check box also start at
// FieldX, so the fields of both panels line up.
constexpr int FieldX = 100;
constexpr int FieldWidth = 140;
constexpr int FieldHeight = 24;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

/// A caption and a one-line field in row i of a settings panel.
QLineEdit* AddRow(QWidget* panel, const QString& caption, int i, int fieldWidth = FieldWidth) {
  // Rows are 32 apart, with fields 24 high, and each caption sits 4 below its field's top: row 3
  // puts the field at y 136 and its caption at 140. Row 0 starts below the panel's title at y 8.
  AddLabel(panel, caption, 10, 44 + 32 * i);
  auto* edit = new QLineEdit(panel);
  edit->setGeometry(FieldX, 40 + 32 * i, fieldWidth, FieldHeight);
  return edit;
}

} // namespace

// ---- TPBMqtt ----

TPBMqtt::TPBMqtt(TMqttPort* port) : TPortBox(port, 3, "44x12_MQTT", "MQTT Broker") {
  // The login line takes the place one LineStep under the settings line, so the status line moves
  // down by the same step; Height adds two steps for both lines.
  LoginLabel = AddLabel(this, QString(), SettingsLabel->x(), SettingsLabel->y() + LineStep);
  // The status line goes under the login line and wraps: a broker's reasons are long.
  StatusLine->move(StatusLine->x(), StatusLine->y() + LineStep);
  // Top alignment lets a wrapped status line grow downward into the height FitTexts gives it.
  StatusLine->setWordWrap(true);
  StatusLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QString TPBMqtt::SettingsLine() const {
  // The cast holds because the constructor only takes a TMqttPort; the result reads like "host
  // /1883 | in/# | out |".
  const auto* port = static_cast<const TMqttPort*>(Port);
  return Q(port->BrokerHost + " /" + std::to_string(port->BrokerPort) + " | " +
           port->SubscribeTopic + " | " + port->PublishTopic + " |");
}

// An empty user name means no login whatever the password choice says, as TMqttPort::Settings then
// sends sfNone.
QString LoginLine(const TMqttPort& port) {
  QString text;
  if (port.UserName.empty()) {
    text = QString::fromUtf8("ohne Anmeldung");
  } else {
    // An empty place is shown as having no password.
    const std::string place = SecretPlaceText(port.PasswordFrom, port.PasswordSource);
    // The user's name without a caption, so that the password's place fits the box.
    text = QString::fromUtf8("%1, %2").arg(
        Q(port.UserName), place.empty() ? QString::fromUtf8("ohne Passwort") : Q(place));
  }
  // The TLS mark is added with or without a login.
  if (port.UseTls) text += QString::fromUtf8(" · TLS");
  return text;
}

void TPBMqtt::UpdateDisplay() {
  TPortBox::UpdateDisplay();
  const auto& port = *static_cast<const TMqttPort*>(Port);
  // The login text is rebuilt from the port on each update, so the cut line and the tool tip
  // follow every edit.
  FullLogin = LoginLine(port);
  // Long names and paths are cut in the box; the whole text is one pointer rest away (the
  // status line has its own tool tip).
  setToolTip(FullSettings + '\n' + FullLogin);
  // The cut depends on the text, the width and the font, so it is redone here, on resize and on a
  // font change.
  FitTexts();
}

void TPBMqtt::resizeEvent(QResizeEvent* event) {
  TPortBox::resizeEvent(event);
  FitTexts();
}

void TPBMqtt::changeEvent(QEvent* event) {
  TPortBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitTexts();
}

void TPBMqtt::FitTexts() {
  const int left = SettingsLabel->x();
  const int room = LineRoom();
  const QFontMetrics metrics(font());
  LoginLabel->setText(metrics.elidedText(FullLogin, Qt::ElideRight, room));
  LoginLabel->adjustSize();
  // The status line gets the line width and the rest of the box's height; the clamp keeps the
  // height at 0 when the line starts below the box.
  StatusLine->setGeometry(left, StatusLine->y(), room, std::max(0, height() - StatusLine->y()));
}

// ---- TMqttPage ----

TMqttPage::TMqttPage(QWidget* parent) : QWidget(parent) {
  constexpr int width = TInterfaceSheet::SettingsPanelWidth;
  PanelMqtt = new QFrame(this);
  PanelMqtt->setFrameShape(QFrame::StyledPanel);
  // The broker panel starts at the closed filter's height; FollowHeight gives the session panel
  // whatever height this panel has.
  PanelMqtt->setGeometry(0, 0, width, TInterfaceSheet::FilterPanelClosed);
  AddLabel(PanelMqtt, "MQTT Broker", 10, 8, true);
  EditMqttHost = AddRow(PanelMqtt, "Adresse", 0);
  EditMqttPort = AddRow(PanelMqtt, "Port", 1);
  EditMqttClientId = AddRow(PanelMqtt, "Client-ID", 2);
  // An empty client id makes each connection use AutomaticClientId.
  EditMqttClientId->setPlaceholderText("automatisch");
  EditMqttClientId->setToolTip(QString::fromUtf8(
      "Leer: bei jeder Verbindung eine eigene, so dass mehrere Stationen dasselbe Projekt laden "
      "können"));
  EditMqttSubscribe = AddRow(PanelMqtt, "Empfangen", 3);
  EditMqttSubscribe->setToolTip(
      QString::fromUtf8("Thema, dessen Nachrichten empfangen werden (+ und # erlaubt)"));
  EditMqttPublish = AddRow(PanelMqtt, "Senden", 4);
  EditMqttPublish->setToolTip(QString::fromUtf8("Thema, auf dem gesendet wird"));

  PanelMqttSession = new QFrame(this);
  PanelMqttSession->setFrameShape(QFrame::StyledPanel);
  AddLabel(PanelMqttSession, "Sitzung", 10, 8, true);
  AddLabel(PanelMqttSession, "QoS", 10, 44);
  // The index equals the QoS, so Fill and Apply pass it straight through, and SetQos refuses
  // anything but 0 and 1.
  ComboBoxMqttQos = AddCombo(PanelMqttSession, {"0", "1"}, false, FieldX, 40);
  ComboBoxMqttQos->setToolTip(
      QString::fromUtf8("0: höchstens einmal, 1: mindestens einmal (vom Broker bestätigt)"));
  EditMqttKeepAlive = AddRow(PanelMqttSession, "Keep-Alive", 1, 60);
  // The "s" goes just right of the narrower keep-alive field (100 + 60 ends at 160), at row 1's
  // caption height.
  AddLabel(PanelMqttSession, "s", FieldX + 66, 44 + 32);
  EditMqttUser = AddRow(PanelMqttSession, "Benutzer", 2);
  EditMqttUser->setPlaceholderText("ohne Anmeldung");
  AddLabel(PanelMqttSession, "Passwort", 10, 44 + 32 * 3);
  // Fill, Apply and ShowPasswordChoice use the index as the TSecretFrom value, so the entries
  // follow that order.
  ComboBoxMqttPassword = AddCombo(PanelMqttSession, {"keines", "aus Variable", "aus Datei"}, false,
                                  FieldX, 40 + 32 * 3);
  ComboBoxMqttPassword->setToolTip(QString::fromUtf8(
      "Das Passwort steht nie im Projekt: es kommt aus einer Umgebungsvariablen oder aus einer "
      "Datei, die nur Sie lesen dürfen (chmod 600)"));
  EditMqttSource = AddRow(PanelMqttSession, QString(), 4);
  // Row 4 has no fixed caption; this label takes its place so that its text can follow the
  // password choice.
  LabelMqttSource = AddLabel(PanelMqttSession, "Variable", 10, 44 + 32 * 4);
  AddLabel(PanelMqttSession, "TLS", 10, 44 + 32 * 5);
  CheckBoxMqttTls = new QCheckBox(QString::fromUtf8("verschlüsselt"), PanelMqttSession);
  CheckBoxMqttTls->move(FieldX, 42 + 32 * 5);
  EditMqttCaFile = AddRow(PanelMqttSession, "CA-Datei", 6);
  EditMqttCaFile->setToolTip(
      QString::fromUtf8("Zertifikat der Stelle, die das Zertifikat des Brokers ausgestellt hat"));

  // editingFinished, activated and clicked come only from the user, not from the setters in Fill,
  // so filling the page does not apply it back to the port.
  for (QLineEdit* edit :
       {EditMqttHost, EditMqttPort, EditMqttClientId, EditMqttSubscribe, EditMqttPublish,
        EditMqttKeepAlive, EditMqttUser, EditMqttSource, EditMqttCaFile})
    connect(edit, &QLineEdit::editingFinished, this, [this] { Edited(); });
  for (QComboBox* combo : {ComboBoxMqttQos, ComboBoxMqttPassword})
    connect(combo, &QComboBox::activated, this, [this] { Edited(); });
  connect(CheckBoxMqttTls, &QCheckBox::clicked, this, [this] { Edited(); });
  FollowHeight();
}

void TMqttPage::FollowHeight() {
  constexpr int width = TInterfaceSheet::SettingsPanelWidth;
  // The session panel sits 8 right of the broker panel and copies its current height.
  PanelMqttSession->setGeometry(PanelMqtt->width() + 8, 0, width, PanelMqtt->height());
}

void TMqttPage::ShowPasswordChoice() {
  const int choice = ComboBoxMqttPassword->currentIndex();
  LabelMqttSource->setText(choice == sfFile ? "Datei" : "Variable");
  LabelMqttSource->adjustSize();
  // The source field can be edited only when a variable or a file is chosen.
  EditMqttSource->setEnabled(choice != sfNone);
  EditMqttSource->setPlaceholderText(choice == sfFile  ? "~/.config/pexaro/mqtt.pw"
                                     : choice == sfEnv ? "PEXARO_MQTT_PASSWORT"
                                                       : QString());
}

void TMqttPage::Edited() {
  // The source field follows a new password choice before the page is applied; OnEdited may be
  // unset.
  ShowPasswordChoice();
  if (OnEdited) OnEdited();
}

void TMqttPage::Fill(const TMqttPort& port) {
  EditMqttHost->setText(Q(port.BrokerHost));
  EditMqttPort->setText(QString::number(port.BrokerPort));
  EditMqttClientId->setText(Q(port.ClientId));
  EditMqttSubscribe->setText(Q(port.SubscribeTopic));
  EditMqttPublish->setText(Q(port.PublishTopic));
  ComboBoxMqttQos->setCurrentIndex(port.Qos);
  EditMqttKeepAlive->setText(QString::number(port.KeepAlive));
  EditMqttUser->setText(Q(port.UserName));
  ComboBoxMqttPassword->setCurrentIndex(port.PasswordFrom);
  EditMqttSource->setText(Q(port.PasswordSource));
  CheckBoxMqttTls->setChecked(port.UseTls);
  EditMqttCaFile->setText(Q(port.CaFile));
  // Setting the combo's index in Fill sends no activated signal, so the source field is updated
  // here.
  ShowPasswordChoice();
}

void TMqttPage::Apply(TMqttPort& port) {
  // The host, client id, password source and CA file are trimmed; topics and user name are taken
  // as typed, spaces included.
  port.BrokerHost = EditMqttHost->text().trimmed().toStdString();
  int32_t number = 0;
  // Text that is not a number leaves the setting alone, and SetBrokerPort also refuses values
  // outside 1 to 65535: "70000" is read but refused, and the old port is shown again below.
  if (StrToIntDigits(EditMqttPort->text().trimmed().toStdString(), number))
    port.SetBrokerPort(number);
  port.ClientId = EditMqttClientId->text().trimmed().toStdString();
  port.SubscribeTopic = EditMqttSubscribe->text().toStdString();
  port.PublishTopic = EditMqttPublish->text().toStdString();
  // An index of -1, with nothing chosen, is refused by SetQos.
  port.SetQos(ComboBoxMqttQos->currentIndex());
  // Unlike the port, an out-of-range keep-alive is not refused but clamped to MinKeepAlive or
  // MaxKeepAlive.
  if (StrToIntDigits(EditMqttKeepAlive->text().trimmed().toStdString(), number))
    port.SetKeepAlive(number);
  port.UserName = EditMqttUser->text().toStdString();
  // SetPasswordFrom ignores an index outside sfNone to sfFile.
  port.SetPasswordFrom(ComboBoxMqttPassword->currentIndex());
  port.PasswordSource = EditMqttSource->text().trimmed().toStdString();
  port.UseTls = CheckBoxMqttTls->isChecked();
  port.CaFile = EditMqttCaFile->text().trimmed().toStdString();
  // The numbers as taken, so a refused one does not stay on the page.
  EditMqttPort->setText(QString::number(port.BrokerPort));
  EditMqttKeepAlive->setText(QString::number(port.KeepAlive));
}
