// The interface page: one box per port, and the settings pages of the selected port.
#pragma once

#include "ports/uPortBox.h"
#include "ports/uPorts.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class TComPort;
class TMqttPage;
class TUDPPort;

/// The serial device choice: lists the devices that exist whenever it is opened, and keeps a
/// typed or saved name that does not exist.
class TDeviceCombo : public QComboBox {
  Q_OBJECT
public:
  explicit TDeviceCombo(QWidget* parent) : QComboBox(parent) {}
  /// Fills the list with devices, and the current text when it is none of them.
  void Refill(const std::vector<std::string>& devices);
  /// Called before the list opens; the page refills it there.
  std::function<void()> BeforePopup;

protected:
  void showPopup() override;
};

/// A filter bound field: digits only; a leading "#" is shown only while not editing.
class TBoundEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TBoundEdit(QWidget* parent) : QLineEdit(parent) {}
  /// The bound the text stands for: empty gives 1, above 999 gives 999.
  static int BoundValue(const QString& text);
signals:
  void Exited();
  void EditingDone();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

/// The channel filter controls shared by both settings pages.
struct TFilterFields {
  QCheckBox* CheckBox = nullptr;
  QLineEdit* Fixed1 = nullptr;
  QLineEdit* Fixed2 = nullptr;
  TBoundEdit* EditA = nullptr;
  TBoundEdit* EditB = nullptr;
};

/// The interface page; it observes the port list and keeps one box per port.
class TInterfaceSheet : public QWidget, public TPortObserver {
  Q_OBJECT
public:
  explicit TInterfaceSheet(QWidget* parent);
  ~TInterfaceSheet() override;

  // The port list's changes and connect results.
  void PortAdded(TPXPort* port) override;
  void PortRemoved(TPXPort* port) override;
  void ShowConnectState(TPXPort* port, bool connected, bool now) override;
  void HideConnectState(TPXPort* port, bool now) override;
  void StatusChanged(TPXPort* port) override;
  /// The box of port; nullptr when it has none.
  TPortBox* BoxOf(const TPXPort* port) const;

  /// Start-up defaults: the settings area's width and the list of usual serial devices.
  void ApplyDeviceDefaults();
  /// Entering the page: nothing selected, every box up to date, device list refreshed.
  void ShowPage();
  /// Refills Memo1 with the serial devices found on the system.
  void UpdatePorts();

  // Port boxes; called by the ports as they come and go.
  void AddBox(TPortBox* box);
  void RemoveBox(TPortBox* box);
  /// Stacks the boxes from the top in port-list order and sizes the frame behind them.
  void ArrangeBoxes();
  void SelectBox(TPortBox* box);
  void ClearSelection();

  // Ribbon commands of the interface page.
  void BitBtnEntfClick();
  void BitBtnComClick();
  void BitBtnUDPClick();
  void BitBtnMqttClick();

  QScrollArea* Background;
  QWidget* PanelPB;
  QScrollArea* ScrollBoxPB;
  QWidget* BoxArea;
  QFrame* Frame;
  QStackedWidget* Notebook1;
  QWidget* PageComPort;
  QWidget* PageUDPPort;

  QFrame* PanelCOM;
  TDeviceCombo* ComboBoxPort;
  QComboBox* ComboBoxBaudrate;
  QComboBox* ComboBoxDatenbit;
  QComboBox* ComboBoxParity;
  QComboBox* ComboBoxStoppbit;
  TFilterFields ComFilter;
  QFrame* Panel2;
  QPlainTextEdit* Memo1;
  QPushButton* ButtonRefresh;

  QFrame* UDPPanel;
  QComboBox* ComboBoxUDPLocalIP;
  QLineEdit* EditUDPLocalPort;
  QComboBox* ComboBoxUDPClientIP;
  QLineEdit* EditUDPClientPort;
  TFilterFields UDPFilter;

  /// The link's project settings.
  QFrame* PanelLink;
  QCheckBox* CheckBoxReconnect; ///< "Automatisch wieder verbinden"
  QSpinBox* SpinStale;          ///< "Werte veralten nach" ... "s", 0 off
  /// The user changed a link setting; the application stores it with the project.
  std::function<void(bool)> OnAutoReconnectChanged;
  std::function<void(int)> OnStaleSecondsChanged;
  /// Shows the link settings of a loaded project, without reporting them as changed.
  void ShowLinkSettings(bool autoReconnect, int staleSeconds);

  TMqttPage* PageMqttPort = nullptr;
  TFilterFields MqttFilter;

  std::vector<TPortBox*> PortBoxList;
  TPortBox* SelectedBox = nullptr;
  /// Lists the serial devices of the system (libserialport); replaceable for tests.
  std::function<std::vector<std::string>()> DeviceFinder;

  static constexpr int MaxStaleSeconds = 3600;
  static constexpr int SettingsPanelWidth = 250;
  static constexpr int FilterPanelOpen = 344;
  static constexpr int FilterPanelClosed = 270;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void BuildComPage();
  void BuildUDPPage();
  void BuildLinkPanel(QWidget* parent);
  void BuildMqttPage();
  TFilterFields BuildFilterFields(QFrame* panel, int top);
  void FillComPage(const TComPort& port);
  void FillUDPPage(const TUDPPort& port);
  void FillFilter(const TFilterFields& fields, const TPXPort& port);
  void ComboBoxEditingDone();
  void ParamsUDPPortEditingDone();
  void ParamsMqttPortEditingDone();
  void CheckBoxFilterChange(const TFilterFields& fields, QFrame* panel);
  void EditBoundDone(TBoundEdit* edit, bool low, bool exited);
  void PanelCOMResize();
  void LayoutSheet();
  bool FShowingSettings = false;
};

/// The interface page of the main window; nullptr while it does not exist.
extern TInterfaceSheet* InterfaceSheet;

/// The serial devices that exist now: what libserialport finds (ttyS with hardware, ttyUSB,
/// ttyACM ...), then the stable names under /dev/serial/by-id; at most 100.
std::vector<std::string> ListSerialDevices();
