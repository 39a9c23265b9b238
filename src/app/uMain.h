// The main window: icon row, status box, the five ribbon pages, the instrument popup
// menus and the host panels of the pages. Its handlers forward to the owning units.
#pragma once

#include "app/uLink.h"
#include "widgets/uAnim.h"
#include "widgets/uShape.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QWidget>

class TMainForm : public QWidget {
  Q_OBJECT
public:
  explicit TMainForm(QWidget* parent = nullptr);

  // Icon row and status box (all inside Menue).
  QFrame* Menue;
  QWidget* IconButton1; ///< new project
  QWidget* IconButton2; ///< open
  QWidget* IconButton3; ///< save as
  QWidget* IconButton4; ///< save
  QWidget* IconButton5; ///< About window
  TShape* Shape8;
  TShape* ConnectStatus3;
  QLabel* StatusLabel;
  QFrame* Alive;

  // Ribbon.
  QStackedWidget* MenueBar;
  QWidget* PageRun;
  QWidget* PageEdit;
  QWidget* PageConsole;
  QWidget* PageTerm;
  QWidget* PageInterface;

  // Run page.
  QWidget* ButtonConnect;
  QWidget* ButtonDisconnect;
  QWidget* ButtonValReset;
  QLineEdit* EditSimulateRecv;
  QWidget* BitBtnRecvSimu;
  QFrame* PanelRecvSimu;
  QLineEdit* EditSimulateSend;
  QWidget* BitBtnSendSimu;
  QFrame* PanelSendSimu;
  QFrame* StatusFrame2;
  QCheckBox* CheckBoxCompileState;
  QWidget* ButtonFullWindow;
  QWidget* ButtonFullScreen;

  // Edit page.
  QWidget* ButtonDelete;
  QWidget* RibbonButton1;
  QWidget* RibbonButton2;
  QWidget* RibbonButton3;
  QWidget* RibbonButton4;
  QWidget* RibbonButton5;
  QWidget* RibbonButton6;
  QWidget* ButtonKanalliste;
  QWidget* ButtonHintergrund;
  QWidget* ButtonUndo;
  QWidget* ButtonRedo;

  // Console page.
  TShape* StatusFrame1; ///< its outline shows the console's state
  QCheckBox* CheckBox2;
  QWidget* ButtonClear1;
  QWidget* ButtonConnect2;
  QWidget* ButtonDisconnect2;
  QPlainTextEdit* Memo1;

  // Terminal page.
  TShape* StatusFrame; ///< its outline shows the terminal's state
  QCheckBox* CheckBox1;
  QWidget* ButtonClear;
  QWidget* ButtonConnect3;
  QWidget* ButtonDisconnect3;
  QWidget* ButtonCaptureStart; ///< "Mitschnitt starten"
  QWidget* ButtonCaptureStop;  ///< "Mitschnitt beenden", enabled while a capture runs
  QComboBox* ComboPortChoice;
  QPlainTextEdit* Memo3;

  // Interface page.
  QWidget* BitBtnEntf;
  QWidget* BitBtnCom;
  QWidget* BitBtnUDP;
  QWidget* BitBtnMqtt;
  QWidget* ButtonTest;
  QPlainTextEdit* Memo2;

  // Page hosts.
  QFrame* Panel1;
  QFrame* PanelProperties;
  QFrame* PanelChannelArea;
  QScrollArea* ScrollBox1;

  // Full-window and full-screen bars.
  QFrame* FullWindowMenu;
  QWidget* ButtonFWConnect;
  QWidget* ButtonFWDisconnect;
  QWidget* ButtonStopFullWindow;
  QFrame* FullScreenMenu;
  QWidget* ButtonFSConnect;
  QWidget* ButtonFSDisconnect;
  QWidget* ButtonStopFullScreen;
  QWidget* ButtonFSClose;
  /// The link state beside the bar of the view that shows (the status box is in the ribbon).
  QFrame* ViewStatus;
  TShape* ViewStatusShape;
  QLabel* ViewStatusLabel;

  // Instrument popups.
  QMenu* Popup_AnalogDigital;
  QMenu* Popup_Diagramme;
  QMenu* Popup_Textinstrum;
  QMenu* Popup_Schaltinstrum;
  QMenu* Popup_Optische;
  QMenu* Popup_Erweitert;

  /// Shows the link state in the status box and the Alive indicator.
  /// While connecting, done of total ports have finished opening.
  void ShowLinkState(TLinkState state, int done = 0, int total = 0);
  /// The status box's width for the texts of the layout; longer ones widen it to the left.
  static constexpr int StatusBoxWidth = 100;
  /// Colours the Alive indicator white (true) or black (false).
  void SetAlive(bool white);
  /// Selects a page tab through the page tab bar (runs the page switch if it changes).
  void SelectPage(int index);
  /// Index of the active page tab.
  int ActivePage() const;

  // Handlers.
  void NewClick();
  void OpenClick();
  void SaveAsClick();
  void SaveClick();
  void IconButton5Click();
  void ButtonConnectClick();
  void ButtonDisconnectClick();
  void ButtonValResetClick();
  void BitBtnRecvSimuClick();
  void BitBtnSendSimuClick();
  void CheckBoxCompileStateChange();
  void ButtonFullWindowClick();
  void ButtonFullScreenClick();
  void ButtonStopFullWindowClick();
  void ButtonStopFullScreenClick();
  void ButtonFWConnectClick();
  void ButtonFWDisconnectClick();
  void ButtonFSCloseClick();
  void ButtonDeleteClick();
  void RibbonButtonClick(QWidget* sender, QMenu* popup);
  void ButtonKanallisteClick();
  void ButtonHintergrundClick();
  /// Undo and redo, in edit mode only (also Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z).
  void ButtonUndoClick();
  void ButtonRedoClick();
  void CheckBox2Change();
  void ButtonClear1Click();
  void CheckBox1Change();
  void ButtonClearClick();
  void ComboPortChoiceChange();
  void ButtonCaptureStartClick();
  void ButtonCaptureStopClick();
  void BitBtnEntfClick();
  void BitBtnComClick();
  void BitBtnUDPClick();
  void BitBtnMqttClick();
  void ButtonTestClick();

  /// Decodes the text of EditSimulateRecv as a message from no port and flashes the result.
  void SimulateReceive();
  /// Sends the text of EditSimulateSend on channel 1 and flashes the result.
  void SimulateSend();
  /// Every element of every sheet takes its start value again.
  void ResetAllValues();

  /// Where the popup of a ribbon button opens: 2 pixels below its lower left corner.
  static QPoint PopupPoint(const QWidget* sender);

protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildIconRow();
  /// The ribbon pages from their tables (uRibbon.cpp).
  void BuildRibbon();
  /// The run page's fields that decode or send a typed message.
  void BuildManualCommands(QWidget* page);
  /// The run page's "Kompilierstatus" box.
  void BuildDisplaySwitches(QWidget* page);
  /// The "aktiv" boxes of the console and terminal pages and the terminal's port choice.
  void BuildMonitorSwitches(QWidget* console, QWidget* term);
  void BuildHosts();
  void BuildViewBars();
  void BuildPopups();
};

/// The main window; created by the program body.
extern TMainForm* MainForm;

class TTabBar;
/// The page tab bar in the ribbon; created at start-up.
extern TTabBar* PageTabBar;
