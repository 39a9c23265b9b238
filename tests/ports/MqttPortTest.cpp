// The MQTT port against a real mosquitto broker on loopback: messages in and out, the reasons
// of failed connects, a broker that goes away, the password's places, TLS, a broker that stops
// reading. The cutting rules are tested with the other ports' in MessageCutterTest.
#include "MqttBroker.h"
#include "PortTestSupport.h"

#include "core/uSystemError.h"
#include "ports/uInterfaceSheet.h"
#include "ports/uMqttPage.h"
#include "ports/uMqttPort.h"
#include "protocol/uDebugLog.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>

namespace {

constexpr const char* Values = ValuesTopic;
constexpr const char* Commands = CommandsTopic;

class MqttPortTest : public PortFixture {
protected:
  // Ports take their record set when they are made: registered before the first one.
  static void SetUpTestSuite() {
    if (!TMqttPort::ClassSet) RegisterMqttPortSet();
  }
  /// Connects and starts port; false (with the reason) when it did not connect.
  static ::testing::AssertionResult Open(TMqttPort* port) {
    port->Connect();
    if (!port->Connected) return ::testing::AssertionFailure() << port->ReasonText();
    port->StartReceiving();
    return ::testing::AssertionSuccess();
  }
  /// The device publishes each message, one MQTT message each, and waits until the broker has
  /// them all.
  static void Publish(TMqttPeer& device, const std::vector<std::string>& messages) {
    for (const std::string& m : messages)
      ASSERT_TRUE(device.Publish(Values, m));
    ASSERT_TRUE(device.WaitPublished());
  }
};

TEST_F(MqttPortTest, EachMqttMessageIsOneDatagram) {
  TMqttBroker broker;
  ASSERT_TRUE(broker.Running()) << broker.Problem;
  RecordingCollector collector;
  TMqttPort* port = MakeTestMqttPort(broker.Port());
  ASSERT_TRUE(Open(port));
  PortList.SelectTerminalPort(1);
  TMqttPeer device(broker.Port(), "");
  Publish(device, {"xy#1F1;", "", "a\rb#2SZwei;"});
  const std::string raw = "xy#1F1;\\\\a b#2SZwei;\\";
  ASSERT_TRUE(QTest::qWaitFor([&] { return collector.Raw().size() >= raw.size(); }))
      << collector.Raw();
  EXPECT_EQ(collector.Raw(), raw);
  EXPECT_EQ(collector.Messages(), (std::vector<std::string>{"'#1F1;'", "'#2SZwei;'"}));
  EXPECT_EQ(ValueOf(1), 1);
  EXPECT_EQ(TextOf(2), "Zwei");
}

TEST_F(MqttPortTest, SendsEachMessageAsOnePublishAndNeverHearsItself) {
  TMqttBroker broker;
  ASSERT_TRUE(broker.Running()) << broker.Problem;
  RecordingCollector collector;
  TMqttPort* port = MakeTestMqttPort(broker.Port());
  // One topic both ways: the station's own publishes must not come back as input.
  port->PublishTopic = Values;
  ASSERT_TRUE(Open(port));
  PortList.SelectTerminalPort(1);
  TMqttPeer device(broker.Port(), Values);
  ASSERT_TRUE(device.Ready());
  EXPECT_TRUE(port->Send("#5F1,5;"));
  EXPECT_TRUE(port->Send("#6SHallo;"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return device.Received().size() == 2; }));
  EXPECT_EQ(device.Received(), (std::vector<std::string>{"#5F1,5;", "#6SHallo;"}));
  // The device's own message comes in; the port's two never did.
  Publish(device, {"#7F7;"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return ValueOf(7) == 7; }));
  EXPECT_EQ(collector.Messages(), std::vector<std::string>{"'#7F7;'"});
  EXPECT_EQ(ValueOf(5), 0);

  port->Disconnect();
  EXPECT_FALSE(port->Send("#5F1,5;"));
}

TEST_F(MqttPortTest, ValuesKeptByTheBrokerArriveOnceReceivingStarts) {
  TMqttBroker broker;
  ASSERT_TRUE(broker.Running()) << broker.Problem;
  TMqttPeer device(broker.Port(), "");
  // A retained message is what a new station gets first, right with its subscription.
  ASSERT_TRUE(device.Publish(Values, "#3F42;#4F43;", 1, true) && device.WaitPublished());
  TMqttPort* port = MakeTestMqttPort(broker.Port());
  port->Connect();
  ASSERT_TRUE(port->Connected) << port->ReasonText();
  EXPECT_EQ(ValueOf(3), 0) << "nothing is decoded before the link starts receiving";
  port->StartReceiving();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ValueOf(3) == 42 && ValueOf(4) == 43; }));
}

TEST_F(MqttPortTest, HealthCountsWhatArrivesLikeADatagram) {
  TMqttBroker broker;
  ASSERT_TRUE(broker.Running()) << broker.Problem;
  TMqttPort* port = MakeTestMqttPort(broker.Port());
  ASSERT_TRUE(Open(port));
  TMqttPeer device(broker.Port(), "");
  const std::string first = "#1F1;#2F2;#x;" + std::string(300, 'a');
  const std::string overlong = "#" + std::string(300, 'b');
  Publish(device, {first, overlong});
  // "#x;" has no type letter, the second message is too long for a channel message.
  ASSERT_TRUE(QTest::qWaitFor([&] { return port->Health.Malformed.load() == 2; }));
  EXPECT_EQ(port->Health.Messages.load(), 3u);
  EXPECT_EQ(port->Health.Bytes.load(), first.size() + overlong.size());
  port->SampleHealth(std::chrono::steady_clock::now() + std::chrono::seconds(1));
  EXPECT_GT(port->HealthFigures().MessagesPerSecond, 0);
  // Nothing is dropped by the system on the way from a broker: no "verworfen".
  EXPECT_THAT(HealthText(*port), ::testing::EndsWith(" B/s · 2 fehlerhaft"));
  port->Disconnect();
  EXPECT_EQ(HealthText(*port), "");
}

TEST_F(MqttPortTest, ABrokerThatDoesNotAnswerHoldsUpOnlyThePortsThread) {
  // Takes the connection (the system's backlog) but never speaks MQTT.
  const int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(silent, 0);
  const TScopeExit closeSilent([silent] { close(silent); });
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof at;
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&at), &length), 0);
  TMqttPort* port = MakeTestMqttPort(ntohs(at.sin_port));
  port->BeginConnect();
  // The caller goes on while the port's thread waits for the broker's answer.
  EXPECT_TRUE(port->Opening());
  EXPECT_FALSE(port->Connected);
  // A disconnect cuts the wait short.
  port->Disconnect();
  EXPECT_FALSE(port->Opening());
  EXPECT_FALSE(port->Closing());
  EXPECT_FALSE(port->Connected);
}

/// Sets an environment variable for the guard's lifetime.
class TEnvGuard {
public:
  TEnvGuard(const char* name, const char* value) : Name(name) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~TEnvGuard() { unsetenv(Name.c_str()); }

private:
  std::string Name;
};

/// Writes text to a file with the given permission bits.
std::string WriteFile(const TTempDir& dir, const std::string& name, const std::string& text,
                      mode_t mode) {
  const std::string path = dir.File(name);
  std::ofstream(path) << text;
  chmod(path.c_str(), mode);
  return path;
}

TEST_F(MqttPortTest, FailedConnectsSayWhyOnThePortBox) {
  TMqttBroker broker({false, {{"anna", "Richtig-123"}}, false, ""});
  ASSERT_TRUE(broker.Running()) << broker.Problem;
  TInterfaceSheet sheet(nullptr);
  TTempDir dir;
  const std::string exposed = WriteFile(dir, "exposed.pw", "Richtig-123\n", 0644);
  const TEnvGuard wrong("PEXARO_TEST_WRONG_PW", "Falsch-456");
  const TEnvGuard unset("PEXARO_TEST_UNSET_PW", nullptr);
  struct Case {
    const char* Name;
    std::function<void(TMqttPort&)> Setup;
    const char* Reason;
  } cases[] = {
      {"broker down", [](TMqttPort& p) { p.BrokerPort = TMqttBroker::FreeTcpPort(); },
       "Verbindung fehlgeschlagen: Verbindungsaufbau abgelehnt"},
      {"name that does not resolve", [](TMqttPort& p) { p.BrokerHost = "broker.invalid"; },
       "Verbindung fehlgeschlagen: Name nicht auflösbar"},
      {"no login where the broker wants one", [](TMqttPort&) {},
       "Verbindung fehlgeschlagen: Anmeldung vom Broker abgelehnt"},
      {"wrong password",
       [](TMqttPort& p) {
         p.UserName = "anna";
         p.PasswordFrom = sfEnv;
         p.PasswordSource = "PEXARO_TEST_WRONG_PW";
       },
       "Verbindung fehlgeschlagen: Anmeldung vom Broker abgelehnt"},
      {"variable not set",
       [](TMqttPort& p) {
         p.UserName = "anna";
         p.PasswordFrom = sfEnv;
         p.PasswordSource = "PEXARO_TEST_UNSET_PW";
       },
       "Verbindung fehlgeschlagen: Umgebungsvariable für das Passwort ist nicht gesetzt"},
      {"password file others may read",
       [&](TMqttPort& p) {
         p.UserName = "anna";
         p.PasswordFrom = sfFile;
         p.PasswordSource = exposed;
       },
       "Verbindung fehlgeschlagen: Passwortdatei ist für andere lesbar (chmod 600 nötig)"},
      {"wildcard in the publish topic", [](TMqttPort& p) { p.PublishTopic = "anlage/#"; },
       "Verbindung fehlgeschlagen: ungültiges Thema"},
      {"CA file missing",
       [&](TMqttPort& p) {
         p.UseTls = true;
         p.CaFile = dir.File("missing.crt");
       },
       "Verbindung fehlgeschlagen: Datei oder Ordner nicht gefunden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMqttPort* port = MakeTestMqttPort(broker.Port());
    c.Setup(*port);
    port->Connect();
    EXPECT_FALSE(port->Connected);
    auto* box = dynamic_cast<TPBMqtt*>(sheet.BoxOf(port));
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->Indicator->isHidden());
    EXPECT_EQ(box->Indicator->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(box->StatusLine->text().toStdString(), c.Reason);
    PortList.Remove(port);
  }
}

TEST_F(MqttPortTest, ThePasswordComesFromItsPlaceAndIsNeverWrittenOrTraced) {
  const std::string secret = "Geheim-7f3a";
  TMqttBroker broker({false, {{"anna", secret}}, false, ""});
  ASSERT_TRUE(broker.Running()) << broker.Problem;
  std::mutex lock;
  std::string trace;
  SetDebugTraceSink([&](std::string_view text) {
    std::lock_guard<std::mutex> guard(lock);
    trace.append(text).append("\n");
  });
  const TScopeExit noSink([] { SetDebugTraceSink(nullptr); });
  TTempDir dir;
  const TEnvGuard env("PEXARO_TEST_PW", secret.c_str());
  const std::string file = WriteFile(dir, "mqtt.pw", secret + "\n", 0600);
  for (const auto& [from, source] :
       {std::pair{sfEnv, std::string("PEXARO_TEST_PW")}, std::pair{sfFile, file}}) {
    SCOPED_TRACE(source);
    TMqttPort* port = MakeTestMqttPort(broker.Port());
    port->UserName = "anna";
    port->PasswordFrom = from;
    port->PasswordSource = source;
    EXPECT_TRUE(Open(port));
    port->Disconnect();
  }
  // A failed login is traced too, still without the password.
  TMqttPort* failing = MakeTestMqttPort(broker.Port());
  failing->UserName = "bert";
  failing->PasswordFrom = sfEnv;
  failing->PasswordSource = "PEXARO_TEST_PW";
  failing->Connect();
  EXPECT_FALSE(failing->Connected);

  const TSwapGuard items(FileLoad.ProjectItems, CollectPortItems);
  ASSERT_TRUE(FileLoad.SaveAll(dir.File("p.pexa")));
  const std::string project = FileText(dir.File("p.pexa"));
  EXPECT_NE(project.find("passwordFrom env"), std::string::npos) << project;
  EXPECT_NE(project.find("passwordSource \"PEXARO_TEST_PW\""), std::string::npos) << project;
  EXPECT_EQ(project.find(secret), std::string::npos) << project;
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_NE(trace.find("Anmeldung vom Broker abgelehnt"), std::string::npos) << trace;
  EXPECT_EQ(trace.find(secret), std::string::npos) << trace;
}

TEST_F(MqttPortTest, ABrokerThatGoesAwayMarksThePortLost) {
  TMqttBroker broker;
  ASSERT_TRUE(broker.Running()) << broker.Problem;
  std::atomic<int> lost{0};
  PortList.OnLost = [&] { ++lost; };
  TMqttPort* port = MakeTestMqttPort(broker.Port());
  ASSERT_TRUE(Open(port));
  EXPECT_FALSE(port->IsLost());
  broker.Stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return port->IsLost(); }));
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(port->ReasonText(), "Verbindung verloren: Broker hat die Verbindung beendet");
  port->Disconnect();
  // Once the broker is back, the next connect brings the port back.
  ASSERT_TRUE(broker.Restart()) << broker.Problem;
  ASSERT_TRUE(Open(port));
  EXPECT_FALSE(port->IsLost());
  TMqttPeer device(broker.Port(), "");
  Publish(device, {"#9F9;"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return ValueOf(9) == 9; }));
}

TEST_F(MqttPortTest, TlsWithTheBrokersCertificateAuthority) {
  if (!TMqttBroker::HaveOpenssl()) GTEST_SKIP() << "openssl is not installed: no certificates";
  TMqttBroker broker({true, {}, true, ""});
  ASSERT_TRUE(broker.Running()) << broker.Problem;
  TTempDir other;
  ASSERT_TRUE(TMqttBroker::MakeCertificates(other, "other", false));
  struct Case {
    const char* Host;
    std::string CaFile;
    int Error;
  } cases[] = {
      {"127.0.0.1", broker.CaFile(), 0},
      {"localhost", broker.CaFile(), 0},
      {"127.0.0.1", other.File("other.crt"), errBrokerTls},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Host) + " " + c.CaFile);
    TMqttPort* port = MakeTestMqttPort(broker.Port());
    port->BrokerHost = c.Host;
    port->UseTls = true;
    port->CaFile = c.CaFile;
    port->Connect();
    EXPECT_EQ(port->LastError, c.Error) << port->ReasonText();
    EXPECT_EQ(port->Connected, c.Error == 0);
    if (c.Error == 0) {
      // Messages cross the encrypted link both ways.
      port->StartReceiving();
      TMqttPeer device(broker.Port(), Commands, {}, {}, broker.CaFile());
      ASSERT_TRUE(device.Ready());
      EXPECT_TRUE(port->Send("#1F1;"));
      EXPECT_TRUE(QTest::qWaitFor([&] { return device.Count("#1F1;") == 1; }));
      Publish(device, {"#2F" + std::to_string(c.Host[0]) + ";"});
      EXPECT_TRUE(QTest::qWaitFor([&] { return ValueOf(2) == c.Host[0]; }));
    }
    PortList.Remove(port);
  }
}

TEST_F(MqttPortTest, ABrokerThatStopsReadingFillsTheQueueAndNoSendWaits) {
  TMqttBroker::TOptions options;
  // The broker keeps this many messages for a subscriber that is behind (1000 by default,
  // dropping the rest); the burst after the pause is larger.
  options.Extra = "max_queued_messages 100000\n";
  TMqttBroker broker(options);
  ASSERT_TRUE(broker.Running()) << broker.Problem;
  TMqttPeer device(broker.Port(), Commands);
  ASSERT_TRUE(device.Ready());
  TMqttPort* port = MakeTestMqttPort(broker.Port());
  ASSERT_TRUE(Open(port));
  ASSERT_EQ(kill(broker.ProcessId(), SIGSTOP), 0);
  const TScopeExit resume([&] { kill(broker.ProcessId(), SIGCONT); });
  // Each send returns at once; once the acknowledgements stop and the queue is full, sends are
  // refused ("not sent"), never held up.
  long taken = 0;
  const long limit = 200000;
  long tries = 0;
  for (; tries < limit; ++tries) {
    if (!port->Send("#60F" + std::to_string(tries) + ";")) break;
    ++taken;
  }
  ASSERT_LT(tries, limit) << "the queue never filled";
  EXPECT_GT(taken, TMqttThread::MaxOutstanding);
  EXPECT_FALSE(port->Send("#61F1;"));
  // The broker reads again: everything taken reaches the device, in order.
  kill(broker.ProcessId(), SIGCONT);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return static_cast<long>(device.Received().size()) >= taken; }, 20000))
      << device.Received().size() << " of " << taken;
  const std::vector<std::string> got = device.Received();
  ASSERT_EQ(static_cast<long>(got.size()), taken);
  for (long i = 0; i < taken; ++i)
    ASSERT_EQ(got[static_cast<size_t>(i)], "#60F" + std::to_string(i) + ";");
  EXPECT_TRUE(port->Send("#61F2;"));
}

TEST_F(MqttPortTest, FreshPortAndItsBox) {
  TInterfaceSheet sheet(nullptr);
  sheet.resize(1000, 600); // the box gets the width of the port list, as in the window
  sheet.show();
  TMqttPort* port = TMqttPort::Factory();
  EXPECT_EQ(port->Description(), "MQTT localhost /1883 pexaro/werte");
  auto* box = dynamic_cast<TPBMqtt*>(sheet.BoxOf(port));
  ASSERT_TRUE(box);
  EXPECT_EQ(box->TitleLabel->text(), "MQTT Broker");
  EXPECT_EQ(box->SettingsLabel->text(), "localhost /1883 | pexaro/werte | pexaro/befehle |");
  EXPECT_EQ(box->LoginLabel->text(), "ohne Anmeldung");
  EXPECT_EQ(box->StatusLine->text(), "");
  struct Case {
    std::string User;
    TSecretFrom From;
    std::string Source;
    bool Tls;
    const char* Line;
  } cases[] = {
      {"anna", sfEnv, "PEXARO_MQTT_PW", false, "anna, Passwort aus $PEXARO_MQTT_PW"},
      {"anna", sfFile, "/home/anna/.config/pexaro/mqtt.pw", true,
       "anna, Passwort aus Datei mqtt.pw · TLS"},
      {"anna", sfNone, "", false, "anna, ohne Passwort"},
      {"", sfEnv, "X", true, "ohne Anmeldung · TLS"},
  };
  for (const Case& c : cases) {
    port->UserName = c.User;
    port->PasswordFrom = c.From;
    port->PasswordSource = c.Source;
    port->UseTls = c.Tls;
    box->UpdateDisplay();
    EXPECT_EQ(box->LoginLabel->text().toStdString(), c.Line);
  }

  // What does not fit beside the indicator is cut, whole in the tool tip; a reason wraps.
  port->BrokerHost = "leitstand-broker.werk-nord.anlage.example";
  port->UserName = "anna";
  port->PasswordFrom = sfFile;
  port->PasswordSource = "/home/anna/.config/pexaro/zugang-zum-broker-der-anlage.pw";
  port->LastError = errSecretExposed;
  box->UpdateDisplay();
  box->UpdateStatus();
  const QString reason = QString::fromUtf8(
      "Verbindung fehlgeschlagen: Passwortdatei ist für andere lesbar (chmod 600 nötig)");
  EXPECT_EQ(box->StatusLine->text(), reason);
  for (QLabel* label : {box->TitleLabel, box->SettingsLabel, box->LoginLabel, box->StatusLine}) {
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_LE(label->geometry().right(), box->Indicator->x());
    EXPECT_LE(label->geometry().bottom(), box->height());
  }
  EXPECT_LE(box->StatusLine->heightForWidth(box->StatusLine->width()), box->StatusLine->height());
  EXPECT_TRUE(box->SettingsLabel->text().endsWith(QChar(0x2026)));
  for (const QString& whole :
       {QString(
            "leitstand-broker.werk-nord.anlage.example /1883 | pexaro/werte | pexaro/befehle |"),
        QString("anna, Passwort aus Datei zugang-zum-broker-der-anlage.pw")})
    EXPECT_TRUE(box->toolTip().contains(whole)) << box->toolTip().toStdString();
  EXPECT_EQ(box->StatusLine->toolTip(), reason);
  // Two fresh connections get two different automatic client ids.
  EXPECT_NE(TMqttClient::AutomaticClientId(), TMqttClient::AutomaticClientId());
  EXPECT_EQ(TMqttClient::AutomaticClientId().rfind("pexaro-", 0), 0u);
}

} // namespace
