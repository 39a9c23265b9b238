// pexaro-sim: a device that speaks the channel protocol over UDP, an MQTT broker, a
// pseudo-terminal or a serial line. It sends waveforms on chosen channels and prints what it
// receives.
#include "uSimLink.h"
#include "uSimReplay.h"
#include "uSimWave.h"

#include "protocol/uLists.h"
#include "uVersion.h"

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

namespace {

// Printed to stdout for --help and to stderr on bad usage; the defaults it states must match the
// initial values in TOptions and the fallbacks in ParseArgs.
const char* Usage =
    "Usage: pexaro-sim udp [--listen IP:PORT] [--peer IP:PORT] [options]\n"
    "       pexaro-sim mqtt [--broker HOST:PORT] [--topic T] [--listen-topic T] [options]\n"
    "       pexaro-sim pty [options]\n"
    "       pexaro-sim serial DEVICE [--baud N] [options]\n"
    "       pexaro-sim replay FILE [udp [--listen IP:PORT] [--peer IP:PORT] | pty\n"
    "                          | serial DEVICE [--baud N]] [--speed N | --fast] [--port N]\n"
    "options:\n"
    "  --channels LIST   channels to send on, e.g. 1,2,5 (default 1)\n"
    "  --wave KIND       sine, ramp, square, random, counter or text (default sine)\n"
    "  --text TEXT       the text of the text wave (default Hallo); {n} in it counts the\n"
    "                    messages from 1; on channel 0, \\n in it ends a console line\n"
    "  --amplitude A     --offset O     --period SECONDS (default 100, 0, 10)\n"
    "  --rate N          messages per second in all (default 10)\n"
    "  --count N         send N messages, then stop; without --rate as fast as possible\n"
    "  --batch K         UDP, MQTT: messages per datagram or MQTT message (default 1)\n"
    "  --qos N           MQTT: 0 or 1 (default 1)\n"
    "  --user NAME       MQTT: log in as NAME, the password taken from the environment\n"
    "                    variable that --password-env names\n"
    "  --password-env VAR\n"
    "  --cafile FILE     MQTT: TLS, the broker's certificate signed by the CA in FILE\n"
    "  --duration S      stop after S seconds (default: run until interrupted)\n"
    "  --quiet           do not print what is received\n"
    "replay sends a capture file (pexaro-cli capture, \"Mitschnitt\") again, each read or\n"
    "datagram at its time (over UDP, the default, one datagram each):\n"
    "  --speed N         N times as fast (default 1)\n"
    "  --fast            as fast as the link takes it\n"
    "  --port N          only what arrived on port N of the capture (default: every port)\n"
    "  on a pseudo-terminal the replay begins once the program has opened it\n"
    "  --help            display this help and exit\n"
    "  --version         output version information and exit\n"
    "UDP defaults: --listen 127.0.0.1:15006 --peer 127.0.0.1:15005\n"
    "MQTT defaults: --broker 127.0.0.1:1883 --topic pexaro/werte --listen-topic pexaro/befehle\n"
    "  (the topics a fresh MQTT port of the program listens and sends on)\n";

/// The options that take a value; --quiet, --help and --version take none.
const char* const ValueOptions[] = {
    "--listen",       "--peer",      "--channels", "--channel",      "--wave",   "--text",
    "--baud",         "--amplitude", "--offset",   "--period",       "--rate",   "--count",
    "--batch",        "--duration",  "--speed",    "--port",         "--broker", "--topic",
    "--listen-topic", "--qos",       "--user",     "--password-env", "--cafile"};

// Shared by the signal handler, the reader thread, the send loop and the link's WaitForReader and
// Drain; main also sets it after sending so that PrintReceived leaves its loop and the reader
// thread can be joined.
std::atomic<bool> Stop{false};

// Only stores to the atomic, which is all a handler should do here; the loops notice it within
// about 50 ms, the receive timeout.
void OnSignal(int) {
  Stop = true;
}

// Count and Duration use -1 for no limit; RateGiven tells an explicit --rate apart from the
// default, so that --count alone means a flood.
struct TOptions {
  std::string Mode, Device, Listen = "127.0.0.1:15006", Peer = "127.0.0.1:15005";
  std::string Broker = "127.0.0.1:1883", Topic = "pexaro/werte", ListenTopic = "pexaro/befehle";
  std::string User, PasswordEnv, CaFile;
  int Qos = 1;
  int Baud = 115200;
  std::vector<int> Channels{1};
  TWave Wave;
  double Rate = 10;
  bool RateGiven = false;
  long long Count = -1;
  int Batch = 1;
  double Duration = -1;
  bool Quiet = false;
  TReplayOptions Replay;
  std::string ReplayLink = "udp";
};

// Clears first, so a later --channels replaces an earlier one rather than adding to it. For
// "1,2,5" the parts are "1", "2" and "5"; for the last part the comma is npos, and substr then
// takes the rest of the text.
bool ParseChannels(const std::string& text, std::vector<int>& channels) {
  channels.clear();
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    int32_t channel = 0;
    // Each part must pass StrToIntDigits and be at most 999, the same upper bound --port uses.
    if (!StrToIntDigits(part, channel) || channel > 999) return false;
    channels.push_back(channel);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !channels.empty();
}

bool ParseNumber(const std::string& text, double& value) {
  return StrToFloatOk(text, value);
}

/// What the command line asks for: a run with the options, or one of the answers.
enum class TRequest { Run, Help, Version, UnknownOption, BadUsage };

// Used only for arguments that start with '-' and are not known value options, so --help and
// --version are honoured anywhere after the mode.
TRequest Answer(const std::string& arg) {
  if (arg == "--help") return TRequest::Help;
  if (arg == "--version") return TRequest::Version;
  return TRequest::UnknownOption;
}

bool IsValueOption(const std::string& arg) {
  for (const char* option : ValueOptions)
    if (arg == option) return true;
  return false;
}

/// Fills o; unknown receives an option the simulator does not have.
TRequest ParseArgs(int argc, char** argv, TOptions& o, std::string& unknown) {
  if (argc < 2) return TRequest::BadUsage;
  o.Mode = argv[1];
  // A lone "-" is not treated as an option; it fails the mode check below and gives BadUsage.
  if (o.Mode.size() > 1 && o.Mode[0] == '-') {
    unknown = o.Mode;
    return Answer(o.Mode);
  }
  int i = 2;
  if (o.Mode == "replay") {
    // replay FILE, then the link as in the other modes (UDP when none is named).
    if (argc < 3) return TRequest::BadUsage;
    o.Replay.File = argv[i++];
    // Only udp, pty and serial are accepted here. With "replay FILE mqtt", the word mqtt reaches
    // the option loop and gives BadUsage.
    if (i < argc && (std::string(argv[i]) == "udp" || std::string(argv[i]) == "pty" ||
                     std::string(argv[i]) == "serial"))
      o.ReplayLink = argv[i++];
  }
  // A reference to the link word, so serial needs its DEVICE argument whether it is named directly
  // or after replay FILE.
  const std::string& link = o.Mode == "replay" ? o.ReplayLink : o.Mode;
  if (link == "serial") {
    if (i >= argc) return TRequest::BadUsage;
    o.Device = argv[i++];
  } else if (link != "udp" && link != "mqtt" && link != "pty") {
    return TRequest::BadUsage;
  }
  for (; i < argc; ++i) {
    const std::string key = argv[i];
    if (key == "--quiet") {
      o.Quiet = true;
      continue;
    }
    // --speed accepts only values above 0, so Speed 0 is left to mean --fast.
    if (key == "--fast") {
      o.Replay.Speed = 0;
      continue;
    }
    // An unknown word that does not start with '-' is a usage error, not an unrecognized option.
    if (!IsValueOption(key)) {
      unknown = key;
      return key.size() > 1 && key[0] == '-' ? Answer(key) : TRequest::BadUsage;
    }
    // A value option as the last argument has nothing to take.
    if (i + 1 >= argc) return TRequest::BadUsage;
    const std::string value = argv[++i];
    double number = 0;
    // Parsed for every value, but only the keys after the isNumber check use it; text keys such as
    // --topic take any value.
    const bool isNumber = ParseNumber(value, number);
    if (key == "--listen")
      o.Listen = value;
    else if (key == "--peer")
      o.Peer = value;
    else if (key == "--broker")
      o.Broker = value;
    else if (key == "--topic")
      o.Topic = value;
    else if (key == "--listen-topic")
      o.ListenTopic = value;
    else if (key == "--user")
      o.User = value;
    else if (key == "--password-env")
      o.PasswordEnv = value;
    else if (key == "--cafile")
      o.CaFile = value;
    else if (key == "--channels" || key == "--channel") {
      if (!ParseChannels(value, o.Channels)) return TRequest::BadUsage;
    } else if (key == "--wave") {
      if (!o.Wave.SetKind(value)) return TRequest::BadUsage;
    } else if (key == "--text")
      o.Wave.FixedText = value;
    else if (!isNumber)
      return TRequest::BadUsage;
    else if (key == "--baud")
      o.Baud = static_cast<int>(number);
    else if (key == "--amplitude")
      o.Wave.Amplitude = number;
    else if (key == "--offset")
      o.Wave.Offset = number;
    else if (key == "--period")
      o.Wave.PeriodS = number;
    else if (key == "--rate")
      o.Rate = number, o.RateGiven = true;
    else if (key == "--count")
      o.Count = static_cast<long long>(number);
    else if (key == "--qos") {
      // Any other number, including 0.5, is rejected rather than rounded.
      if (number != 0 && number != 1) return TRequest::BadUsage;
      o.Qos = static_cast<int>(number);
    } else if (key == "--batch")
      o.Batch = std::max(1, static_cast<int>(number));
    else if (key == "--duration")
      o.Duration = number;
    else if (key == "--speed" && number > 0)
      o.Replay.Speed = number;
    else if (key == "--port" && number >= 1 && number <= 999)
      o.Replay.Port = static_cast<int>(number);
    else
      return TRequest::BadUsage;
  }
  // The rate must be positive even with --count and no --rate, where the flood ignores it.
  return o.Rate > 0 ? TRequest::Run : TRequest::BadUsage;
}

/// Prints every "#" .. ";" message that arrives, one per line.
void PrintReceived(TSimLink& link) {
  // Holds bytes across reads until a full "#" .. ";" message is present. For example, "xx#1;#2"
  // prints "#1;" and keeps "#2" for the next read.
  std::string pending;
  while (!Stop) {
    pending += link.Receive(50);
    size_t start;
    while ((start = pending.find('#')) != std::string::npos) {
      const size_t end = pending.find(';', start);
      if (end == std::string::npos) break;
      std::printf("%s\n", pending.substr(start, end - start + 1).c_str());
      std::fflush(stdout);
      pending.erase(0, end + 1);
    }
    // Text with no '#' can never start a message, so it is dropped.
    if (pending.find('#') == std::string::npos) pending.clear();
    // Keeps a '#' that never gets its ';' from growing the buffer without bound.
    if (pending.size() > 4096) pending.clear();
  }
}

// Only IPv4 127.x.x.x counts. A host name fails inet_pton, so it gets the note too.
bool IsLoopback(const std::string& address) {
  std::string ip, port;
  in_addr addr{};
  return SplitAddress(address, ip, port) && inet_pton(AF_INET, ip.c_str(), &addr) == 1 &&
         (ntohl(addr.s_addr) >> 24) == 127;
}

/// A client of the broker the options name; the password comes from the environment only, so
/// it never shows in the process list.
std::unique_ptr<TSimLink> OpenMqtt(const TOptions& o, std::string& error) {
  TMqttSettings s;
  std::string port;
  int32_t number = 0;
  // The port must be all digits and lie between 1 and 65535.
  if (!SplitAddress(o.Broker, s.Host, port) || !StrToIntDigits(port, number) || number < 1 ||
      number > 65535) {
    error = "--broker needs HOST:PORT, not " + o.Broker;
    return nullptr;
  }
  s.Port = number;
  s.PublishTopic = o.Topic;
  s.SubscribeTopic = o.ListenTopic;
  s.Qos = o.Qos;
  s.User = o.User;
  // A password source is set only when both --user and --password-env are given; a user with no
  // variable logs in without one.
  if (!o.User.empty() && !o.PasswordEnv.empty()) {
    s.PasswordFrom = sfEnv;
    s.PasswordSource = o.PasswordEnv;
  }
  // Giving a CA file is what turns TLS on.
  s.Tls = !o.CaFile.empty();
  s.CaFile = o.CaFile;
  return OpenMqttLink(s, error);
}

} // namespace

int main(int argc, char** argv) {
  InitDecimalSeparator();
  TOptions o;
  std::string unknown;
  // Exit codes: 0 for help and version, 2 for usage errors, 1 when the link cannot be opened.
  switch (ParseArgs(argc, argv, o, unknown)) {
  case TRequest::Run:
    break;
  case TRequest::Help:
    std::fputs(Usage, stdout);
    return 0;
  case TRequest::Version:
    std::puts("pexaro-sim (Pexaro) " PEXARO_VERSION);
    return 0;
  case TRequest::UnknownOption:
    std::fprintf(stderr, "pexaro-sim: unrecognized option '%s'\n", unknown.c_str());
    std::fputs("Try 'pexaro-sim --help' for more information.\n", stderr);
    return 2;
  case TRequest::BadUsage:
    std::fputs(Usage, stderr);
    return 2;
  }
  std::string error;
  std::unique_ptr<TSimLink> link;
  const std::string& kind = o.Mode == "replay" ? o.ReplayLink : o.Mode;
  if (kind == "udp")
    link = OpenUdpLink(o.Listen, o.Peer, error);
  else if (kind == "mqtt")
    link = OpenMqtt(o, error);
  else if (kind == "pty")
    link = OpenPtyLink(error);
  else
    link = OpenSerialLink(o.Device, o.Baud, error);
  if (!link) {
    std::fprintf(stderr, "pexaro-sim: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "pexaro-sim: %s\n", link->Describe().c_str());
  // Only the peer is checked for UDP; the listen address is not.
  if (kind == "udp" && !IsLoopback(o.Peer))
    std::fprintf(stderr, "pexaro-sim: note: %s is not a loopback address\n", o.Peer.c_str());
  // Checks o.Mode, not kind, which is the same here because replay never uses MQTT.
  if (o.Mode == "mqtt" && !IsLoopback(o.Broker))
    std::fprintf(stderr, "pexaro-sim: note: %s is not a loopback address\n", o.Broker.c_str());
  std::fflush(stdout);

  // Installed after the link opens, so Ctrl-C during setup ends the process at once.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::thread reader;
  // Captures link by reference, so every return after this point must set Stop and join first;
  // otherwise the thread would use a destroyed link.
  if (!o.Quiet) reader = std::thread([&] { PrintReceived(*link); });

  if (o.Mode == "replay") {
    // If the wait ends because Stop was set, nothing is replayed and the status is 0.
    const int status = link->WaitForReader(Stop) ? Replay(*link, o.Replay, Stop) : 0;
    // Drain runs before Stop is set, so the reader still prints replies while the last bytes go
    // out.
    link->Drain(Stop);
    Stop = true;
    if (reader.joinable()) reader.join();
    return status;
  }

  // Pacing: at every step send what the rate says is due by now; a flood sends at once.
  const bool flood = o.Count >= 0 && !o.RateGiven;
  // Times are measured from here with a steady clock, so clock changes do not disturb the pacing.
  const auto start = std::chrono::steady_clock::now();
  long long sent = 0, failed = 0;
  // What is due goes out in groups of datagrams, one system call each on UDP.
  constexpr size_t Group = 64;
  std::vector<std::string> datagrams;
  while (!Stop && (o.Count < 0 || sent < o.Count)) {
    const double t =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (o.Duration >= 0 && t >= o.Duration) break;
    // Message 0 is due at once. At rate 10 and t = 0.35 s, 3 + 1 = 4 messages are due; a flood
    // makes all Count messages due immediately.
    long long due = flood ? o.Count : static_cast<long long>(t * o.Rate) + 1;
    if (o.Count >= 0) due = std::min(due, o.Count);
    // Nothing is due yet; a short sleep avoids spinning.
    if (sent >= due) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      continue;
    }
    datagrams.clear();
    // Batching applies only to datagram and MQTT links; pty and serial get one message per piece.
    const int inDatagram = kind == "udp" || kind == "mqtt" ? o.Batch : 1;
    // At most 64 pieces per pass, so a large backlog is sent in groups and Stop is checked between
    // them. With Batch 3 and 10 messages due, the pieces hold 3, 3, 3 and 1 messages.
    while (datagrams.size() < Group && sent < due) {
      std::string& datagram = datagrams.emplace_back();
      for (int k = 0; k < inDatagram && sent < due; ++k, ++sent)
        datagram +=
            o.Wave.Message(o.Channels[static_cast<size_t>(sent) % o.Channels.size()], t, sent);
    }
    // Counts failed pieces, not messages, so one failed batch of 3 adds 1.
    failed += link->SendEach(datagrams);
  }
  // Lets the last writes reach the reader before the summary is printed and the reader thread
  // stops.
  link->Drain(Stop);
  std::fprintf(stderr, "pexaro-sim: sent %lld messages (%lld writes failed)\n", sent, failed);
  Stop = true;
  if (reader.joinable()) reader.join();
  return 0;
}
