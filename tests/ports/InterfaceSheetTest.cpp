// The interface page driven as a user would: boxes, selection, the settings pages and
// their editing rules, adding and removing ports, the device list.
#include "PortTestSupport.h"

#include <gmock/gmock.h>

#include "ports/uComPort.h"
#include "ports/uInterfaceSheet.h"
#include "ports/uUDPPort.h"
#include "protocol/uDebugLog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

namespace {

// Fixture that gives each test a fresh interface page, sized and shown, on top of the port
// fixture.
class InterfaceSheetTest : public PortFixture {
protected:
  // The sheet is made after the base setup and shown before any test clicks, so its widgets have
  // real geometry for mouse clicks and width checks.
  void SetUp() override {
    PortFixture::SetUp();
    Sheet = std::make_unique<TInterfaceSheet>(nullptr);
    Sheet->resize(1000, 520);
    Sheet->ApplyDeviceDefaults();
    Sheet->show();
  }
  // The base teardown runs while the sheet still exists; the sheet is destroyed only after it.
  void TearDown() override {
    PortFixture::TearDown();
    Sheet.reset();
  }
  // Clicks at (20, 10), a point inside the widget near its top-left corner.
  void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(20, 10)); }
  std::unique_ptr<TInterfaceSheet> Sheet;
};

TEST_F(InterfaceSheetTest, StacksBoxesAndShowsTheSelectedPortsPage) {
  TComPort* com1 = TComPort::Factory();
  TComPort::Factory();
  TUDPPort* udp = TUDPPort::Factory();
  // Each created port gets a box on the page without any call to the sheet.
  ASSERT_EQ(Sheet->PortBoxList.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const QRect box = Sheet->PortBoxList[static_cast<size_t>(i)]->geometry();
    // Boxes are 72 high with one pixel between them, so box i starts at 1 + 73·i: 1, 74, 147.
    EXPECT_EQ(box.top(), 1 + 73 * i);
    EXPECT_EQ(box.height(), 72); // title, settings and status line
  }
  // The frame grows to hold all three boxes: 1 + 219 = 220.
  EXPECT_EQ(Sheet->Frame->height(), 1 + 3 * 73);
  // The settings line shows the name and the baud rate.
  EXPECT_EQ(InterfaceSheet->BoxOf(com1)->SettingsLabel->text(), "COM5 | 115200 |");
  EXPECT_EQ(InterfaceSheet->BoxOf(udp)->TitleLabel->text(), "IP/UDP Socket");
  // With no box selected, the settings notebook stays hidden.
  EXPECT_TRUE(Sheet->Notebook1->isHidden());

  // Selecting a box shows the notebook at the page for that port's kind and fills the page from
  // the port's fields.
  Click(InterfaceSheet->BoxOf(udp));
  EXPECT_EQ(Sheet->SelectedBox, InterfaceSheet->BoxOf(udp));
  EXPECT_TRUE(Sheet->Notebook1->isVisible());
  EXPECT_EQ(Sheet->Notebook1->currentWidget(), Sheet->PageUDPPort);
  EXPECT_EQ(Sheet->ComboBoxUDPLocalIP->currentText().toStdString(), udp->LocalIp);
  EXPECT_EQ(Sheet->EditUDPLocalPort->text(), "15005");
  EXPECT_EQ(Sheet->ComboBoxUDPClientIP->currentText().toStdString(), udp->ClientIp);
  EXPECT_EQ(Sheet->EditUDPClientPort->text(), "15005");
  // The selected box is drawn in its own colour; the check below shows it goes back once another
  // box is chosen.
  EXPECT_EQ(InterfaceSheet->BoxOf(udp)->palette().color(QPalette::Window),
            QColor(0xC4, 0xDE, 0xE1));

  Click(InterfaceSheet->BoxOf(com1)->SettingsLabel); // a click on a child selects the box too
  EXPECT_EQ(Sheet->Notebook1->currentWidget(), Sheet->PageComPort);
  EXPECT_EQ(Sheet->ComboBoxPort->currentText(), "COM5");
  EXPECT_EQ(Sheet->ComboBoxBaudrate->currentText(), "115200");
  EXPECT_EQ(InterfaceSheet->BoxOf(udp)->palette().color(QPalette::Window),
            QColor(0xDE, 0xDE, 0xDE));

  // (20, 400) lies in the box area below the last box, which ends at 220, so the click hits empty
  // space and clears the selection.
  QTest::mouseClick(Sheet->BoxArea, Qt::LeftButton, {}, QPoint(20, 400));
  EXPECT_EQ(Sheet->SelectedBox, nullptr);
  EXPECT_TRUE(Sheet->Notebook1->isHidden());

  // A picture is saved only when the variable names a folder, with the first serial box selected.
  if (const QByteArray dir = qgetenv("PEXARO_SCREENSHOT_DIR"); !dir.isEmpty()) {
    Click(InterfaceSheet->BoxOf(com1));
    Sheet->grab().save(QDir(dir).filePath("interface-page.png"));
  }
}

// Checks that both labels follow the font in both cases and are at least as wide as their text in
// it.
TEST_F(InterfaceSheetTest, BoxLabelsFitTheirTextInTheFontTheyEndUpWith) {
  // The page takes the main window's font; a box may exist before that and is made before it
  // is placed on the page.
  TComPort* before = TComPort::Factory();
  Sheet->setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
  TUDPPort* after = TUDPPort::Factory();
  for (TPortBox* box : {Sheet->BoxOf(before), Sheet->BoxOf(after)})
    for (QLabel* label : {box->TitleLabel, box->SettingsLabel}) {
      EXPECT_EQ(label->font().pointSize(), 14);
      EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()))
          << label->text().toStdString();
    }
}

TEST_F(InterfaceSheetTest, ALongDeviceNameIsCutInTheBoxAndWholeInItsToolTip) {
  TComPort* port = TComPort::Factory();
  port->PortName = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  TPortBox* box = Sheet->BoxOf(port);
  box->UpdateDisplay();
  const QString shown = box->SettingsLabel->text();
  EXPECT_TRUE(shown.startsWith("/dev/serial/by-id/usb-FTDI")) << shown.toStdString();
  // U+2026 is the ellipsis that marks the cut.
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  // The label ends before the indicator strip at the box's right edge.
  EXPECT_LE(box->SettingsLabel->geometry().right(), box->width() - TPortBox::IndicatorWidth);
  EXPECT_EQ(box->toolTip().toStdString(), port->PortName + " | 115200 |");
  // Wider, the box shows more of it; wide enough, all of it.
  box->resize(900, box->height());
  EXPECT_EQ(box->SettingsLabel->text(), box->toolTip());
}

TEST_F(InterfaceSheetTest, BoxesSpanTheBoxAreaOnceThePageIsShown) {
  // As at start-up: the ports get their boxes while the page has never been shown.
  Sheet.reset();
  Sheet = std::make_unique<TInterfaceSheet>(nullptr);
  Sheet->resize(1000, 520);
  Sheet->ApplyDeviceDefaults();
  TComPort* port = TComPort::Factory();
  Sheet->show();
  // The boxes must take the viewport's width as it is after showing, not a width guessed earlier.
  const int areaWidth = Sheet->ScrollBoxPB->viewport()->width();
  EXPECT_GT(areaWidth, 300);
  EXPECT_EQ(Sheet->BoxOf(port)->width(), areaWidth);
  EXPECT_EQ(Sheet->Frame->width(), areaWidth);
}

TEST_F(InterfaceSheetTest, FilterBoundsAcceptDigitsOnlyAndStayInRange) {
  TComPort* port = TComPort::Factory();
  Click(InterfaceSheet->BoxOf(port));
  // Turning the filter on stores it in the port, makes the panel taller (270 to 344) and adds the
  // range to the box.
  Sheet->ComFilter.CheckBox->click();
  EXPECT_TRUE(port->FilterActive);
  EXPECT_EQ(Sheet->PanelCOM->height(), 344);
  EXPECT_EQ(InterfaceSheet->BoxOf(port)->FilterLabel->text(), "50 - 999");

  struct Case {
    const char* Typed;
    int Value;
  } cases[] = {{"0", 1}, {"1500", 999}, {"1a2b", 12}, {"abc", 1}, {"77", 77}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    TBoundEdit* edit = Sheet->ComFilter.EditA;
    edit->clear();
    QTest::keyClicks(edit, c.Typed);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(port->FilterLow, c.Value);
    EXPECT_EQ(edit->text(), QString::number(c.Value));
    // Leaving the field shows the value with a leading '#'; entering it again shows the bare
    // number, as the second field shows below.
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(edit, &leave);
    EXPECT_EQ(edit->text(), QString("#%1").arg(c.Value));
  }
  EXPECT_EQ(InterfaceSheet->BoxOf(port)->FilterLabel->text(), "77 - 999");
  QFocusEvent enter(QEvent::FocusIn);
  QApplication::sendEvent(Sheet->ComFilter.EditB, &enter);
  EXPECT_EQ(Sheet->ComFilter.EditB->text(), "999");

  Sheet->ComFilter.CheckBox->click();
  EXPECT_FALSE(port->FilterActive);
  EXPECT_EQ(Sheet->PanelCOM->height(), 270);
  EXPECT_EQ(InterfaceSheet->BoxOf(port)->FilterLabel->text(), "");
}

TEST_F(InterfaceSheetTest, SerialSettingsFollowTheirRules) {
  TComPort* port = TComPort::Factory();
  Click(InterfaceSheet->BoxOf(port));
  // Marks the port as connected so the box shows a result that editing must hide.
  port->ShowConnectState(true);

  QComboBox* baud = Sheet->ComboBoxBaudrate;
  baud->lineEdit()->clear();
  QTest::keyClicks(baud->lineEdit(), "abc");
  QTest::keyClick(baud->lineEdit(), Qt::Key_Return);
  // A rate that is not a number is refused and the old 115200 stays.
  EXPECT_EQ(port->BaudRate, 115200);
  EXPECT_TRUE(InterfaceSheet->BoxOf(port)->Indicator->isHidden()); // editing hides the old result

  baud->lineEdit()->clear();
  QTest::keyClicks(baud->lineEdit(), "57600");
  QTest::keyClick(baud->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(port->BaudRate, 57600);

  struct Case {
    QComboBox* Combo;
    int Index;
  } cases[] = {
      {Sheet->ComboBoxParity, 2}, {Sheet->ComboBoxDatenbit, 0}, {Sheet->ComboBoxStoppbit, 1}};
  for (const Case& c : cases) {
    c.Combo->setCurrentIndex(c.Index);
    // Setting the index alone does not copy it to the port; the handler runs on activated, which
    // the code emits here.
    emit c.Combo->activated(c.Index);
  }
  EXPECT_EQ(port->Parity, 'O');
  EXPECT_EQ(port->DataBits, 7);
  EXPECT_EQ(port->StopBits, 2);
  // Parity, data and stop bits do not appear in the box's line.
  EXPECT_EQ(InterfaceSheet->BoxOf(port)->SettingsLabel->text(), "COM5 | 57600 |");
}

TEST_F(InterfaceSheetTest, UdpSettingsAreCopiedUnchanged) {
  TUDPPort* port = TUDPPort::Factory();
  Click(InterfaceSheet->BoxOf(port));
  Sheet->EditUDPClientPort->clear();
  QTest::keyClicks(Sheet->EditUDPClientPort, "not checked here");
  QTest::keyClick(Sheet->EditUDPClientPort, Qt::Key_Return);
  EXPECT_EQ(port->ClientPort, "not checked here");
  // The whole line (the box cuts what does not fit it).
  EXPECT_EQ(InterfaceSheet->BoxOf(port)->toolTip().toStdString(),
            port->LocalIp + " /15005 | " + port->ClientIp + " /not checked here |");
}

TEST_F(InterfaceSheetTest, AddsAndRemovesPorts) {
  // Removing with no selection does nothing.
  Sheet->BitBtnEntfClick(); // nothing selected, nothing happens
  Sheet->BitBtnComClick();
  Sheet->BitBtnUDPClick();
  ASSERT_EQ(PortList.Count(), 2);
  // Adding ports leaves nothing selected, so this removal does nothing either.
  Sheet->BitBtnEntfClick();
  EXPECT_EQ(PortList.Count(), 2);

  LoopbackPeer peer;
  auto* udp = static_cast<TUDPPort*>(PortList.At(1));
  udp->LocalIp = "127.0.0.1";
  udp->LocalPort = FreeUdpPort();
  udp->ClientIp = "127.0.0.1";
  udp->ClientPort = peer.Port();
  // A bound, receiving port is used to show that removing it also closes its socket.
  udp->Connect();
  udp->StartReceiving();
  ASSERT_TRUE(udp->Connected);
  const std::string localPort = udp->LocalPort;

  Click(InterfaceSheet->BoxOf(udp));
  // The Delete key on the selected box removes its port, its box and the selection, and hides the
  // notebook.
  QTest::keyClick(InterfaceSheet->BoxOf(udp), Qt::Key_Delete);
  EXPECT_EQ(PortList.Count(), 1);
  EXPECT_EQ(Sheet->PortBoxList.size(), 1u);
  EXPECT_EQ(Sheet->SelectedBox, nullptr);
  EXPECT_TRUE(Sheet->Notebook1->isHidden());
  TUdpSocket probe; // the removed port was closed first
  // Binding the same local port again only works once the removed port's socket is closed.
  EXPECT_TRUE(probe.Bind("127.0.0.1", localPort));

  Click(InterfaceSheet->BoxOf(PortList.At(0)));
  // Freeing all ports while one is selected must also drop the selection and every box.
  PortList.FreeAll();
  EXPECT_EQ(PortList.Count(), 0);
  EXPECT_TRUE(Sheet->PortBoxList.empty());
  EXPECT_TRUE(Sheet->Notebook1->isHidden());
}

TEST_F(InterfaceSheetTest, ListsTheSerialDevices) {
  const std::pair<std::vector<std::string>, QString> cases[] = {
      {{}, QString::fromUtf8("Keine Schnittstellen verfügbar")},
      {{"/dev/ttyUSB0", "/dev/ttyS0"}, "/dev/ttyUSB0\n/dev/ttyS0"},
  };
  for (const auto& [devices, shown] : cases) {
    // The init-capture copies devices into the closure, because a structured binding cannot be
    // captured in C++17.
    Sheet->DeviceFinder = [devices = devices] { return devices; };
    // An empty list shows the German notice; otherwise the names are shown one per line in the
    // finder's order.
    Sheet->ButtonRefresh->click();
    EXPECT_EQ(Sheet->Memo1->toPlainText(), shown);
  }
}

TEST_F(InterfaceSheetTest, DeviceChoiceListsTheDevicesPresentWhenOpened) {
  std::vector<std::string> present = {"/dev/ttyACM0", "/dev/serial/by-id/usb-Pexaro_Demo-if00"};
  // Captured by reference, so devices added later are seen the next time the list is built.
  Sheet->DeviceFinder = [&present] { return present; };
  TComPort* port = TComPort::Factory();
  port->PortName = "/dev/ttyUSB3"; // saved in the project, not plugged in now
  Click(InterfaceSheet->BoxOf(port));
  const auto items = [this] {
    QStringList list;
    for (int i = 0; i < Sheet->ComboBoxPort->count(); ++i)
      list << Sheet->ComboBoxPort->itemText(i);
    return list;
  };
  // The port's own name comes first even when the finder does not report it, followed by the
  // devices present.
  EXPECT_EQ(items(), QStringList({"/dev/ttyUSB3", "/dev/ttyACM0",
                                  "/dev/serial/by-id/usb-Pexaro_Demo-if00"}));
  EXPECT_EQ(Sheet->ComboBoxPort->currentText(), "/dev/ttyUSB3");

  // An adapter is plugged in: opening the list shows it; the saved name stays chosen and kept.
  present.push_back("/dev/ttyUSB0");
  // Opening the popup asks the finder again.
  static_cast<QComboBox*>(Sheet->ComboBoxPort)->showPopup();
  EXPECT_TRUE(items().contains("/dev/ttyUSB0"));
  Sheet->ComboBoxPort->hidePopup();
  EXPECT_EQ(Sheet->ComboBoxPort->currentText(), "/dev/ttyUSB3");
  EXPECT_EQ(port->PortName, "/dev/ttyUSB3");
}

TEST_F(InterfaceSheetTest, PortBoxShowsTheReasonAndWhileConnectedTheHealth) {
  TTempDir dir;
  TComPort* com = TComPort::Factory();
  // A name inside an empty temporary folder, so opening fails because the device is missing.
  com->PortName = dir.File("ttyUSB9");
  LoopbackPeer peer;
  TUDPPort* udp = TUDPPort::Factory();
  udp->LocalIp = udp->ClientIp = "127.0.0.1";
  // Port "0" lets the system pick the local port; BoundPort reports which one it chose.
  udp->LocalPort = "0";
  udp->ClientPort = peer.Port();

  com->Connect();
  udp->Connect();
  TPortBox* comBox = Sheet->BoxOf(com);
  TPortBox* udpBox = Sheet->BoxOf(udp);
  EXPECT_EQ(comBox->StatusLine->text(),
            QString::fromUtf8("Verbindung fehlgeschlagen: Gerät nicht vorhanden"));
  // A failure reason is shown in red.
  EXPECT_EQ(comBox->StatusLine->palette().color(QPalette::WindowText), QColor(0xC0, 0x00, 0x00));
  EXPECT_TRUE(comBox->StatusLine->isVisible());
  EXPECT_EQ(udpBox->StatusLine->text(), ""); // connected, no figures yet

  udp->StartReceiving();
  peer.SendTo(std::to_string(udp->BoundPort()), "#1F1;#2F2;");
  ASSERT_TRUE(WaitFor([&] { return udp->Health.Messages.load() == 2; }));
  // The figures appear only after a sample; the bytes-per-second value depends on timing, so only
  // the end is compared.
  PortList.SampleHealth();
  EXPECT_THAT(udpBox->StatusLine->text().toStdString(),
              ::testing::EndsWith(" B/s · 0 fehlerhaft · 0 verworfen"));

  // Editing a port's settings forgets the old reason.
  Click(comBox);
  // Changing the text alone is not enough; the edit is taken over when editingFinished is emitted.
  Sheet->ComboBoxPort->setEditText("/dev/ttyUSB0");
  emit Sheet->ComboBoxPort->lineEdit()->editingFinished();
  EXPECT_EQ(comBox->StatusLine->text(), "");
  PortList.DisconnectAll();
}

TEST_F(InterfaceSheetTest, LinkSettingsReportTheUsersChangesOnly) {
  std::vector<std::string> changes;
  Sheet->OnAutoReconnectChanged = [&](bool on) { changes.push_back(on ? "an" : "aus"); };
  Sheet->OnStaleSecondsChanged = [&](int s) { changes.push_back(std::to_string(s) + " s"); };
  // Setting values from a project must not call the change handlers.
  Sheet->ShowLinkSettings(true, 7); // a loaded project
  EXPECT_TRUE(Sheet->CheckBoxReconnect->isChecked());
  EXPECT_EQ(Sheet->SpinStale->value(), 7);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(Sheet->CheckBoxReconnect->text(), "Automatisch wieder verbinden");
  // The click turns reconnecting off ("aus") and the step takes the seconds from 7 to 6; only
  // these two user changes are reported.
  QTest::mouseClick(Sheet->CheckBoxReconnect, Qt::LeftButton, {}, QPoint(5, 5));
  Sheet->SpinStale->stepDown();
  EXPECT_EQ(changes, (std::vector<std::string>{"aus", "6 s"}));
  Sheet->SpinStale->setValue(0);
  // A value of 0 is shown as "aus".
  EXPECT_EQ(Sheet->SpinStale->text(), "aus");
}

// The page writes a serial port's name on the GUI thread while the port's thread formats its
// errors; the thread works with the name it was connected with (ThreadSanitizer sees no race).
TEST_F(InterfaceSheetTest, RenamingAConnectedPortLeavesItsThreadAlone) {
  PtyPair pty;
  TComPort* port = TComPort::Factory();
  port->PortName = pty.SlavePath;
  std::mutex traceLock;
  std::vector<std::string> trace;
  // The sink is called from the port's thread, so the list is guarded by a lock.
  SetDebugTraceSink([&](std::string_view text) {
    std::lock_guard<std::mutex> lock(traceLock);
    trace.emplace_back(text);
  });
  ASSERT_TRUE(PortList.ConnectAll());
  PortList.StartAll();
  pty.CloseMaster(); // every write fails from now on, and the thread says so with the name
  Click(Sheet->BoxOf(port));
  // Each pass renames the port on this thread and sends, so each write fails on the port's thread
  // while the name keeps changing.
  for (int i = 0; i < 200; ++i) {
    Sheet->ComboBoxPort->setEditText(QString("/dev/ttyUSB%1").arg(i));
    emit Sheet->ComboBoxPort->lineEdit()->editingFinished();
    port->Send("#1F1;");
  }
  EXPECT_EQ(port->PortName, "/dev/ttyUSB199");
  ASSERT_TRUE(WaitFor([&] { return port->IsLost(); }));
  PortList.DisconnectAll();
  SetDebugTraceSink(nullptr);
  // Every trace line about the serial port must carry the path it was connected with, never one of
  // the new names.
  for (const std::string& line : trace) {
    if (line.rfind("COM: ", 0) == 0) {
      EXPECT_EQ(line.rfind("COM: " + pty.SlavePath + ": ", 0), 0u) << line;
    }
  }
}

} // namespace
