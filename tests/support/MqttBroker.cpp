// The test broker and the test's own MQTT client.
#include "MqttBroker.h"

#include "ports/uMqttPort.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

/// Starts args[0] (looked up in PATH) with stdout and stderr going to logFile (or nowhere).
pid_t Spawn(const std::vector<std::string>& args, const std::string& logFile = "/dev/null") {
  // posix_spawnp wants mutable char pointers, so argv points into this local copy of args, which
  // lives until the spawn has returned.
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (std::string& a : copy)
    argv.push_back(a.data());
  // The argument vector must end in a null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output is opened on logFile for appending, so a broker started again after Stop adds
  // to the same log instead of truncating it.
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0600);
  // The dup2 comes after the open, so standard error goes to the same file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  // posix_spawnp reports failure through its return value, so any non-zero result becomes pid -1,
  // which callers test with < 0.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

/// True once something accepts a TCP connection on 127.0.0.1:port.
bool Accepts(int port) {
  // Close-on-exec keeps this probe socket out of programs spawned meanwhile.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A blocking connect to loopback succeeds only while a listener is bound there; the socket is
  // closed at once either way.
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

bool Exists(const std::string& path) {
  // X_OK asks for an executable file, not just an existing one.
  return access(path.c_str(), X_OK) == 0;
}

void InitMosquitto() {
  // A function-local static runs mosquitto_lib_init once per process, however many peers are made.
  static const int once = mosquitto_lib_init();
  (void)once;
}

} // namespace

bool RunProgram(const std::vector<std::string>& args, int timeoutMs) {
  const pid_t pid = Spawn(args);
  if (pid < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  // Polls every 5 ms without blocking so the deadline can be checked between polls.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // On timeout the program is killed and then reaped with a blocking waitpid, so no zombie is
      // left; the result is false.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A program ended by a signal is not WIFEXITED and counts as a failure, like a non-zero exit.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---- TMqttBroker ----

std::string TMqttBroker::Program() {
  // Debian installs the broker under sbin, which a user's PATH may not name.
  for (const char* path :
       {"/usr/sbin/mosquitto", "/usr/bin/mosquitto", "/usr/local/sbin/mosquitto"})
    if (Exists(path)) return path;
  // The empty path is what the constructor takes as "not installed".
  return {};
}

bool TMqttBroker::HaveOpenssl() {
  return Exists("/usr/bin/openssl") || Exists("/usr/local/bin/openssl");
}

int TMqttBroker::FreeTcpPort() {
  // The port in addr stays 0, so bind lets the kernel pick a free loopback port, which getsockname
  // reads back; 0 is returned if either call fails.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

bool TMqttBroker::MakeCertificates(const TTempDir& dir, const std::string& prefix, bool server) {
  // Both keys are made from the prime256v1 parameter file written by the first command; "ec:path"
  // is how openssl req is told to use it.
  const std::string ec = "ec:" + dir.File("ec.param");
  if (!RunProgram({"openssl", "ecparam", "-name", "prime256v1", "-out", dir.File("ec.param")}))
    return false;
  // -nodes leaves the keys unencrypted so the broker can load them without a passphrase.
  if (!RunProgram({"openssl", "req", "-x509", "-newkey", ec, "-nodes", "-keyout",
                   dir.File(prefix + ".key"), "-out", dir.File(prefix + ".crt"), "-days", "1",
                   "-subj", "/CN=Pexaro Test CA " + prefix}))
    return false;
  if (!server) return true;
  std::ofstream(dir.File("server.ext")) << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
  // && makes the signing step run only when the request and its key were made.
  return RunProgram({"openssl", "req", "-newkey", ec, "-nodes", "-keyout", dir.File("server.key"),
                     "-out", dir.File("server.csr"), "-subj", "/CN=localhost"}) &&
         RunProgram({"openssl", "x509", "-req", "-in", dir.File("server.csr"), "-CA",
                     dir.File(prefix + ".crt"), "-CAkey", dir.File(prefix + ".key"),
                     "-CAcreateserial", "-out", dir.File("server.crt"), "-days", "1", "-extfile",
                     dir.File("server.ext")});
}

TMqttBroker::TMqttBroker(const TOptions& options) {
  // Each failing step sets Problem and returns before Start, so Running() stays false.
  if (Program().empty()) {
    Problem = "mosquitto is not installed";
    return;
  }
  std::ofstream conf(Dir.File("broker.conf"));
  ListenPort = FreeTcpPort();
  conf << "listener " << ListenPort << " 127.0.0.1\n";
  conf << "allow_anonymous " << (options.Anonymous ? "true" : "false") << "\n";
  conf << "persistence false\n";
  conf << "log_dest file " << Dir.File("broker.log") << "\n";
  // Started as root, the broker would change to its own user, who cannot read this directory.
  if (geteuid() == 0) conf << "user root\n";
  if (!options.Users.empty()) {
    const std::string passwords = Dir.File("passwords");
    for (size_t i = 0; i < options.Users.size(); ++i) {
      std::vector<std::string> args = {"mosquitto_passwd", "-b"};
      // Only the first mosquitto_passwd call gets -c, which creates the file; later calls add
      // their user to it.
      if (i == 0) args.push_back("-c");
      args.insert(args.end(), {passwords, options.Users[i].first, options.Users[i].second});
      if (!RunProgram(args)) {
        Problem = "mosquitto_passwd failed";
        return;
      }
    }
    conf << "password_file " << passwords << "\n";
  }
  if (options.Tls) {
    if (!MakeCertificates(Dir, "ca", true)) {
      Problem = "openssl could not make the certificates";
      return;
    }
    conf << "cafile " << CaFile() << "\ncertfile " << Dir.File("server.crt") << "\nkeyfile "
         << Dir.File("server.key") << "\n";
  }
  // Extra is written last, after every generated line.
  conf << options.Extra;
  // The file is closed, and so flushed, before the broker is started to read it.
  conf.close();
  Start();
}

bool TMqttBroker::Start() {
  // The broker's own output goes to the same broker.log that log_dest names.
  Pid = Spawn({Program(), "-c", Dir.File("broker.conf")}, Dir.File("broker.log"));
  if (Pid < 0) {
    Problem = "mosquitto could not be started";
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Accepts(ListenPort)) {
    int status = 0;
    // Gives up when the child has already exited or 10 s have passed, putting the log text into
    // Problem.
    if (waitpid(Pid, &status, WNOHANG) == Pid || std::chrono::steady_clock::now() > deadline) {
      Problem = "mosquitto did not start: " + Log();
      Stop();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Accepting = true;
  // Problem is cleared on success, so empty Problem means a running broker.
  Problem.clear();
  return true;
}

// The configuration file and ListenPort are kept, so clients can reconnect to the same port.
bool TMqttBroker::Restart() {
  Stop();
  return Start();
}

void TMqttBroker::Stop() {
  // Accepting is cleared before the Pid check, so Running() is false even when no process was
  // started.
  Accepting = false;
  if (Pid <= 0) return;
  kill(Pid, SIGTERM);
  // Pid -1 afterwards makes further Stop calls, including the destructor's, do nothing.
  waitpid(Pid, nullptr, 0);
  Pid = -1;
}

TMqttBroker::~TMqttBroker() {
  Stop();
}

// ---- TMqttPeer ----

TMqttPeer::TMqttPeer(int port, const std::string& subscribe, const std::string& user,
                     const std::string& password, const std::string& caFile,
                     const std::string& host) {
  InitMosquitto();
  // this is the user data libmosquitto hands to every callback as self.
  Mosq = mosquitto_new(nullptr, true, this);
  mosquitto_int_option(Mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
  mosquitto_connect_v5_callback_set(
      Mosq, [](mosquitto*, void* self, int rc, int, const mosquitto_property*) {
        static_cast<TMqttPeer*>(self)->Connected = rc == 0;
      });
  mosquitto_subscribe_v5_callback_set(
      Mosq, [](mosquitto*, void* self, int, int n, const int* granted, const mosquitto_property*) {
        // In MQTT 5 a granted value of 0x80 or more is a failure reason code; only the first is
        // read because a single topic is subscribed.
        static_cast<TMqttPeer*>(self)->Subscribed = n > 0 && granted[0] < 0x80;
      });
  mosquitto_publish_v5_callback_set(
      Mosq, [](mosquitto*, void* self, int, int, const mosquitto_property*) {
        // Done counts completed publishes for WaitPublished to compare with Sent.
        ++static_cast<TMqttPeer*>(self)->Done;
      });
  mosquitto_message_v5_callback_set(
      Mosq, [](mosquitto*, void* self, const mosquitto_message* m, const mosquitto_property*) {
        auto* peer = static_cast<TMqttPeer*>(self);
        // Callbacks run on libmosquitto's loop thread, so Messages is guarded against Received and
        // Count on the test thread.
        std::lock_guard<std::mutex> lock(peer->Lock);
        // The payload is copied by its length, so payloads without a terminating zero or with zero
        // bytes are kept whole.
        peer->Messages.emplace_back(static_cast<const char*>(m->payload),
                                    static_cast<size_t>(m->payloadlen));
      });
  if (!user.empty()) mosquitto_username_pw_set(Mosq, user.c_str(), password.c_str());
  // Only the CA file is given: the broker's certificate is checked against it, and no client
  // certificate is sent.
  if (!caFile.empty()) mosquitto_tls_set(Mosq, caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
  // A failed connect returns before the loop thread starts, leaving Ready() false.
  if (mosquitto_connect(Mosq, host.c_str(), port, 30) != MOSQ_ERR_SUCCESS) return;
  mosquitto_loop_start(Mosq);
  if (!WaitFor([this] { return Connected.load(); }, 5000)) return;
  if (subscribe.empty()) {
    // With nothing to subscribe, Ready() reports the connection alone.
    Subscribed = true;
    return;
  }
  mosquitto_subscribe_v5(Mosq, nullptr, subscribe.c_str(), 1, 0, nullptr);
  WaitFor([this] { return Subscribed.load(); }, 5000);
}

TMqttPeer::~TMqttPeer() {
  // Disconnecting first lets loop_stop (not forced) see its thread end on its own before destroy
  // frees the client.
  mosquitto_disconnect(Mosq);
  mosquitto_loop_stop(Mosq, false);
  mosquitto_destroy(Mosq);
}

bool TMqttPeer::Publish(const std::string& topic, const std::string& payload, int qos,
                        bool retain) {
  // Sent counts every call, so WaitPublished waits for this message too.
  ++Sent;
  return mosquitto_publish(Mosq, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                           payload.data(), qos, retain) == MOSQ_ERR_SUCCESS;
}

bool TMqttPeer::WaitPublished(int timeoutMs) {
  return WaitFor([this] { return Done.load() >= Sent.load(); }, timeoutMs);
}

std::vector<std::string> TMqttPeer::Received() {
  std::lock_guard<std::mutex> lock(Lock);
  // A copy is returned so the caller can read it while the callback keeps appending.
  return Messages;
}

int TMqttPeer::Count(const std::string& payload) {
  std::lock_guard<std::mutex> lock(Lock);
  int n = 0;
  for (const std::string& m : Messages)
    n += m == payload ? 1 : 0;
  return n;
}

TMqttPort* MakeTestMqttPort(int brokerPort) {
  // The port listens on ValuesTopic and publishes on CommandsTopic, so it plays a station facing
  // the test's device peer.
  TMqttPort* port = TMqttPort::Factory();
  port->BrokerHost = "127.0.0.1";
  port->BrokerPort = brokerPort;
  port->SubscribeTopic = ValuesTopic;
  port->PublishTopic = CommandsTopic;
  return port;
}
