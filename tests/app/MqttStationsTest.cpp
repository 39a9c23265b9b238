// Two operator stations and a device on one broker: the program under test is one station, the
// program started as a process of its own with its own project the other, and the test's MQTT
// client the device.
#include "AppFixture.h"
#include "MqttBroker.h"
#include "TestSupport.h"

#include "app/uFileHandling.h"
#include "app/uLink.h"
#include "app/uMain.h"
#include "app/uSettings.h"
#include "app/uSheetSelect.h"
#include "ports/uInterfaceSheet.h"
#include "ports/uMqttPort.h"
#include "protocol/uTerminal.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <fstream>

namespace {

constexpr const char* Values = ValuesTopic;
constexpr const char* Commands = CommandsTopic;

/// The other station: pexaro with a project whose relay sends what arrives on channel 60 back
/// on channel 61, so what it saw comes back to the device.
class TOtherStation {
public:
  TOtherStation(const TTempDir& dir, int brokerPort) {
    const std::string project = dir.File("station-b.pexa");
    std::ofstream(project) << "PXMQTTPORT\nhost \"127.0.0.1\"\nport " << brokerPort
                           << "\nsubscribe \"" << Values << "\"\npublish \"" << Commands
                           << "\"\nPXSHEET\nname \"Blatt 1\"\nPXINOUT\ninSource \"#60\"\n"
                              "outSource \"#61\"\n";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    Process.setProcessEnvironment(env);
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Process.start(QStringLiteral(PEXARO_BIN), {QString::fromStdString(project), "-connect"});
  }
  ~TOtherStation() {
    Process.terminate();
    if (!Process.waitForFinished(5000)) {
      Process.kill();
      Process.waitForFinished(5000);
    }
  }
  QProcess Process;
};

double Stored(int channel) {
  std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
  return Terminal->Kanal[channel].Value;
}

/// A fresh project's MQTT port on the test's broker and topics.
TMqttPort* BrokerPort(int brokerPort) {
  PortList.FreeAll();
  return MakeTestMqttPort(brokerPort);
}

class MqttLinkTest : public AppTest {
protected:
  void TearDown() override {
    Link->DisconnectNow();
    FileHandling->NewProject();
  }
  static QString StatusLine(TPXPort* port) {
    return InterfaceSheet->BoxOf(port)->StatusLine->text();
  }
  /// The interface page as a picture in PEXARO_SCREENSHOT_DIR, when it is set.
  static void Screenshot(const char* name) {
    const QByteArray shots = qgetenv("PEXARO_SCREENSHOT_DIR");
    if (shots.isEmpty()) return;
    MainForm->resize(1100, 520);
    MainForm->SelectPage(tpInterface);
    MainForm->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(name));
    MainForm->SelectPage(tpRun);
  }
};

} // namespace

// The broker goes away under a connected link and comes back on its port: with "Automatisch
// wieder verbinden" the link tries again every second, each port box saying why, and is open
// again once the broker is.
TEST_F(MqttLinkTest, ALostBrokerIsReconnectedWhenItComesBack) {
  TMqttBroker broker;
  ASSERT_TRUE(broker.Running()) << broker.Problem;
  TMqttPort* port = BrokerPort(broker.Port());
  Settings->SetAutoReconnect(true);
  MainForm->SelectPage(tpRun);
  Link->Connect();
  ASSERT_TRUE(QTest::qWaitFor([] { return Link->IsConnected(); }));
  {
    // The box shows the port's health while it is open: one value and one message that is not
    // well formed.
    TMqttPeer device(broker.Port(), "");
    ASSERT_TRUE(device.Publish(Values, "#5F1;#x;") && device.WaitPublished());
    ASSERT_TRUE(QTest::qWaitFor([] { return Stored(5) == 1; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatusLine(port).endsWith(" · 1 fehlerhaft"); }))
        << StatusLine(port).toStdString();
    EXPECT_TRUE(StatusLine(port).contains(" Nachr./s · ")) << StatusLine(port).toStdString();
    Screenshot("interface-mqtt.png");
  }

  broker.Stop();
  ASSERT_TRUE(QTest::qWaitFor([] { return Link->Phase() == TLink::TPhase::Waiting; }));
  EXPECT_EQ(StatusLine(port),
            QString::fromUtf8("Verbindung verloren: Broker hat die Verbindung beendet"));
  // The next attempt finds no broker.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return StatusLine(port) ==
           QString::fromUtf8("Verbindung fehlgeschlagen: Verbindungsaufbau abgelehnt");
  }));
  EXPECT_FALSE(Link->IsConnected());
  Screenshot("interface-mqtt-reconnect.png");

  ASSERT_TRUE(broker.Restart()) << broker.Problem;
  ASSERT_TRUE(QTest::qWaitFor([] { return Link->IsConnected(); }, 5000));
  EXPECT_EQ(MainForm->StatusLabel->text(), "Verbunden");
  EXPECT_FALSE(StatusLine(port).startsWith("Verbindung")) << StatusLine(port).toStdString();
  TMqttPeer device(broker.Port(), Commands);
  ASSERT_TRUE(device.Ready());
  ASSERT_TRUE(device.Publish(Values, "#5F2;"));
  EXPECT_TRUE(QTest::qWaitFor([] { return Stored(5) == 2; }));
  EXPECT_TRUE(Terminal->Send(6, "#6F3;"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return device.Count("#6F3;") == 1; }));
}

TEST_F(AppTest, TwoStationsSeeTheSameValuesAndAnOutputReachesTheDeviceOnce) {
  TMqttBroker broker;
  ASSERT_TRUE(broker.Running()) << broker.Problem;
  TMqttPeer device(broker.Port(), Commands);
  ASSERT_TRUE(device.Ready());
  TTempDir dir;
  TOtherStation other(dir, broker.Port());

  // This station: the same topics, connected the way the "Verbinden" button does it.
  TMqttPort* port = BrokerPort(broker.Port());
  Link->Connect();
  ASSERT_TRUE(QTest::qWaitFor([] { return Link->Settled(); }));
  ASSERT_TRUE(Link->IsConnected()) << port->ReasonText();
  const TScopeExit disconnect([] { Link->DisconnectNow(); });

  // The other station is up once its relay answers. The probes count from 1000, so that none
  // of them is a value the test sends afterwards (a slow start could reach probe 7, whose answer
  // then counted twice).
  int probe = 1000;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        ++probe;
        device.Publish(Values, "#60F" + std::to_string(probe) + ";");
        return QTest::qWaitFor([&] { return device.Count("#61F" + std::to_string(probe) + ";"); },
                               100);
      },
      20000))
      << "the other station never answered";

  // A value from the device reaches both stations.
  ASSERT_TRUE(device.Publish(Values, "#60F7;"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Stored(60) == 7; }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return device.Count("#61F7;") == 1; }));

  // An output of this station reaches the device once: not again through the other station,
  // and not back into this one.
  EXPECT_TRUE(Terminal->Send(62, "#62F3;"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return device.Count("#62F3;") == 1; }));
  EXPECT_EQ(Stored(62), 0);
  // Whatever could still come has come once the device's next value has gone round.
  ASSERT_TRUE(device.Publish(Values, "#60F8;"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return device.Count("#61F8;") == 1 && Stored(60) == 8; }));
  EXPECT_EQ(device.Count("#62F3;"), 1);
  EXPECT_EQ(device.Count("#61F7;"), 1);
}

TEST_F(AppTest, TheSimulatorPublishesItsWaveAndPrintsWhatTheStationSends) {
  TMqttBroker broker;
  ASSERT_TRUE(broker.Running()) << broker.Problem;
  const QString at = QStringLiteral("127.0.0.1:%1").arg(broker.Port());
  // The simulator's defaults are the topics of a fresh port, so only the broker is named.
  QProcess sim; // killed by its destructor if the test stops early
  sim.start(QStringLiteral(PEXARO_SIM),
            {"mqtt", "--broker", at, "--channels", "5", "--wave", "counter", "--rate", "50"});
  ASSERT_TRUE(sim.waitForStarted(5000));

  PortList.FreeAll();
  TMqttPort* port = TMqttPort::Factory();
  port->BrokerHost = "127.0.0.1";
  port->BrokerPort = broker.Port();
  Link->Connect();
  ASSERT_TRUE(QTest::qWaitFor([] { return Link->Settled(); }));
  ASSERT_TRUE(Link->IsConnected()) << port->ReasonText();
  const TScopeExit disconnect([] { Link->DisconnectNow(); });

  // The counter climbs in the store.
  ASSERT_TRUE(QTest::qWaitFor([] { return Stored(5) >= 3; }, 10000));
  const double seen = Stored(5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Stored(5) > seen; }));

  // What the station sends, the simulator prints, a message a line.
  std::string printed;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        Terminal->Send(7, "#7F3;");
        return QTest::qWaitFor(
            [&] {
              printed += sim.readAllStandardOutput().toStdString();
              return printed.find("#7F3;\n") != std::string::npos;
            },
            200);
      },
      10000))
      << printed;
  sim.terminate();
  EXPECT_TRUE(sim.waitForFinished(5000));
}

TEST_F(AppTest, TheSimulatorSaysWhyItCannotReachABroker) {
  // A port nobody listens on: the broker is down.
  QProcess sim;
  sim.start(QStringLiteral(PEXARO_SIM),
            {"mqtt", "--broker", QStringLiteral("127.0.0.1:%1").arg(TMqttBroker::FreeTcpPort()),
             "--count", "1"});
  ASSERT_TRUE(sim.waitForFinished(15000));
  EXPECT_NE(sim.exitCode(), 0);
  EXPECT_NE(sim.readAllStandardError().indexOf("cannot reach the broker"), -1);
}
