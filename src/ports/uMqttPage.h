// The MQTT port on the interface page: its port box and its settings page.
#pragma once

#include "ports/uInterfaceSheet.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TMqttPort;

/// An MQTT port's box: besides the broker and the topics it says how the port logs in (and
/// where the password comes from); the status line under it, why the last connect failed or the
/// connection was lost, or the health figures, may take two lines.
class TPBMqtt : public TPortBox {
  Q_OBJECT
public:
  explicit TPBMqtt(TMqttPort* port);
  void UpdateDisplay() override;
  int Height() const override { return BoxHeight + 2 * LineStep; }

  /// "anna, Passwort aus $PEXARO_MQTT_PASSWORT · TLS", or "ohne Anmeldung".
  QLabel* LoginLabel;

  /// From one line to the next, as the settings line follows the title.
  static constexpr int LineStep = 20;

protected:
  QString SettingsLine() const override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  /// Fits the lines into the box beside the indicator: the login line is cut with an ellipsis
  /// (the settings line is cut by every box), the status line wraps; the tool tips have them
  /// whole.
  void FitTexts();
  QString FullLogin;
};

/// What the login line of a port's box says.
QString LoginLine(const TMqttPort& port);

/// The settings of an MQTT port: broker and topics on the left, above the channel filter; the
/// session (QoS, keep-alive, login, TLS) on the right.
class TMqttPage : public QWidget {
  Q_OBJECT
public:
  explicit TMqttPage(QWidget* parent);
  /// Shows the settings of port.
  void Fill(const TMqttPort& port);
  /// Takes the page's settings into port; a number that is not valid leaves the setting as it
  /// was, and the page shows the value taken.
  void Apply(TMqttPort& port);
  /// The session panel takes the height of the broker panel (which the filter opens).
  void FollowHeight();
  /// A field was edited (Enter, leaving it, a choice): the interface page applies the page.
  std::function<void()> OnEdited;

  QFrame* PanelMqtt;
  QLineEdit* EditMqttHost;
  QLineEdit* EditMqttPort;
  QLineEdit* EditMqttClientId;
  QLineEdit* EditMqttSubscribe;
  QLineEdit* EditMqttPublish;

  QFrame* PanelMqttSession;
  QComboBox* ComboBoxMqttQos;
  QLineEdit* EditMqttKeepAlive;
  QLineEdit* EditMqttUser;
  QComboBox* ComboBoxMqttPassword;
  QLabel* LabelMqttSource;
  QLineEdit* EditMqttSource;
  QCheckBox* CheckBoxMqttTls;
  QLineEdit* EditMqttCaFile;

private:
  /// The source field names what the password choice needs, and only then can be edited.
  void ShowPasswordChoice();
  void Edited();
};
