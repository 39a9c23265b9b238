// pexaro-cli: the program's rule engine and decoder without a window.
//   pexaro-cli eval RULE [N=V ...]   evaluate a number rule with channel N set to V
//   pexaro-cli decode MSG ...        decode messages as the receive simulation does
//   pexaro-cli check FILE [--write OUT]  load a project, report every instrument's rule state
//   pexaro-cli capture PROJECT [--out FILE] [--duration S]  write what the project's ports receive
//   pexaro-cli run PROJECT --replay FILE [--out OUT.csv] [--expect REF.csv]  replay headless
#include "CaptureCmd.h"
#include "Check.h"
#include "Run.h"
#include "expr/UInterpreter.h"
#include "protocol/uCompile.h"
#include "protocol/uCore.h"
#include "protocol/uLists.h"
#include "protocol/uTerminal.h"
#include "uVersion.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Prints the usage text to standard output. It is shown with exit status 0 for --help, -h and
// help, and with exit status 2 when eval or decode is given nothing to work on.
void PrintHelp() {
  std::puts("Usage: pexaro-cli COMMAND [ARGUMENT]...\n"
            "Pexaro's rule engine and decoder on the command line.\n"
            "\n"
            "  pexaro-cli eval RULE [N=V ...]\n"
            "      Sets channel N to the number V for each pair, compiles RULE as a number\n"
            "      rule and prints its value like a numeric display. A rule that does not\n"
            "      compile prints the diagnostic and exits 1.\n"
            "      Example: pexaro-cli eval 'max(#1;#2)*2' 1=3 2=4,5\n"
            "\n"
            "  pexaro-cli decode MSG ...\n"
            "      Decodes each message as the receive simulation does and prints\n"
            "      'ch=N F value', 'ch=N S text' or 'rejected'. Exits 1 if any was rejected.\n"
            "      Example: pexaro-cli decode '#5F12,3;' '#25STest;'\n"
            "\n"
            "  pexaro-cli check FILE [--write OUT]\n"
            "      Loads the project as the program does (no window is shown), compiles every\n"
            "      rule and prints one line per instrument: sheet, tag, name, rule and ok, empty\n"
            "      or error, then the rule and state of each of its sub-elements; then\n"
            "      'N instruments, E errors'. --write OUT saves the loaded project to OUT as\n"
            "      \"Speichern unter\" does (only when FILE was read). Exits 1 on a rule error\n"
            "      or a file that cannot be opened (a directory, a device, more than 64 MiB)\n"
            "      or written.\n"
            "      Example: pexaro-cli check anlage.pexa --write anlage-neu.pexa\n"
            "\n"
            "  pexaro-cli capture PROJECT [--out FILE] [--duration S]\n"
            "      Opens the ports of the project as connecting does and writes every read and\n"
            "      datagram that arrives, with its time and port, to the capture file FILE\n"
            "      (default: mitschnitt-<date>_<time>.txt beside the project; an existing file\n"
            "      is not replaced), for S seconds or until interrupted. No rule runs, so\n"
            "      nothing is sent. Exits 1 when a port cannot be opened, a device is lost or\n"
            "      anything could not be written.\n"
            "      Example: pexaro-cli capture anlage.pexa --duration 60 --out lauf.txt\n"
            "\n"
            "  pexaro-cli run PROJECT --replay FILE [--out OUT.csv] [--expect REF.csv]\n"
            "      Feeds the capture FILE through the project's ports, decoder and rules on the\n"
            "      capture's own time (nothing waits) with a refresh every 400 ms of it, and\n"
            "      writes a table: per refresh one row per instrument with what it shows, and\n"
            "      one row per message an instrument sends. Without --out and --expect the\n"
            "      table goes to standard output. --expect compares it with a table written by\n"
            "      an earlier run and exits 1 with the first difference.\n"
            "      Example: pexaro-cli run anlage.pexa --replay lauf.txt --expect lauf.csv\n"
            "\n"
            "  --help      display this help and exit\n"
            "  --version   output version information and exit\n");
}

/// A number-rule element that just keeps the last value.
class TCliElement : public TElementBase {};

/// The console as the command line sees it: always active, the decoded line is printed.
class TCliConsole : public TConsoleSink {
public:
  // Returning true makes the decoder treat channel 0 as the console's. The text itself is dropped
  // here: Describe prints channel 0's payload from the decode result instead.
  bool ConsoleActive() const override { return true; }
  void ConsoleMessage(std::string_view) override {}
};

/// Hands the rule(s) of the command line to the compiler.
class TCliSource : public TElementSource {
public:
  // Appends without clearing out, so the compiler sees exactly the elements pushed into Elements,
  // and nothing else of a project.
  void CollectElements(std::vector<TElementBase*>& out) const override {
    for (TElementBase* e : Elements)
      out.push_back(e);
  }
  std::vector<TElementBase*> Elements;
};

// argv[0] is the rule and every later argument is an N=V pair. The result is 2 for a usage error,
// 1 when the rule is empty or does not compile, and 0 after printing the value.
int Eval(int argc, char** argv) {
  if (argc < 1) {
    PrintHelp();
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    // The text before the '=' must be the channel number and the text after it the value. For
    // "1=3", eq points at index 1, the name "1" gives channel 1 and the value is 3. A channel at
    // or above ChannelCount is refused before it can index Kanal.
    const char* eq = std::strchr(argv[i], '=');
    int32_t channel;
    double value;
    if (!eq ||
        !StrToIntDigits(std::string_view(argv[i], static_cast<size_t>(eq - argv[i])), channel) ||
        channel >= ChannelCount || !StrToFloatOk(eq + 1, value)) {
      std::fprintf(stderr, "pexaro-cli: not a channel assignment N=V: %s\n", argv[i]);
      return 2;
    }
    // The channels are set before compiling and calculating. When the same channel is given twice,
    // the later pair wins.
    Terminal->Kanal[channel].Value = value;
  }
  TCliElement element;
  element.RuleKind = rkNumber;
  // Only the first 255 characters of the rule are compiled.
  element.RuleText = std::string(argv[0]).substr(0, 255);
  TCliSource source;
  source.Elements.push_back(&element);
  // ElementSource is global and points at the local source only for the duration of CompileAll. It
  // is cleared right after, so no pointer to the stack object outlives this function.
  ElementSource = &source;
  CompileAll();
  ElementSource = nullptr;
  // RuleEmpty tells an empty rule from one that failed, and only a failed rule prints the
  // compiler's last diagnostic. Both go to standard output with exit status 1.
  if (!element.RuleOk) {
    const std::string& why = LastCompileDiagnostic();
    std::puts(element.RuleEmpty ? "empty rule" : why.c_str());
    return 1;
  }
  {
    // Calculate runs under DecoderLock, the same lock taken around Decode, so channel values are
    // read under it.
    std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
    Calculate(&element, *Terminal);
  }
  std::puts(FloatToStr(element.Value).c_str());
  return 0;
}

/// The report line of a stored message: its channel, type and what the channel now holds.
std::string Describe(const TDecodeResult& r) {
  // The channel's current content is read back from Terminal, not from the message. In the help
  // example "#25STest;", that means channel 25's text as stored. The number is formatted like a
  // numeric display for 'F'; any other type prints the channel's text.
  const std::string head = "ch=" + std::to_string(r.Channel) + " " + r.Type + " ";
  if (r.Channel == 0) return head + std::string(r.Payload); // the console's text
  const TKanal& k = Terminal->Kanal[r.Channel];
  return head + (r.Type == 'F' ? FloatToStr(k.Value) : k.Text);
}

int DecodeMessages(int argc, char** argv) {
  if (argc < 1) {
    PrintHelp();
    return 2;
  }
  // An active console takes channel 0, as the program's console page does when switched on.
  TCliConsole console;
  // Console points at this local object only until the loop ends. It is reset before returning so
  // it never outlives the object.
  Terminal->Console = &console;
  int status = 0;
  for (int i = 0; i < argc; ++i) {
    // Each message is cut to MaxMessageLength before decoding. A rejected message sets the status
    // to 1, but the remaining messages are still decoded and reported.
    const std::string msg = std::string(argv[i]).substr(0, MaxMessageLength);
    TDecodeResult r;
    {
      std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
      r = Terminal->Decode(msg, nullptr);
    }
    if (r.Stored) {
      std::puts(Describe(r).c_str());
    } else {
      std::puts("rejected");
      status = 1;
    }
  }
  Terminal->Console = nullptr;
  return status;
}
} // namespace

int main(int argc, char** argv) {
  // Sets up the core first, since eval and decode use Terminal directly.
  InitCore();

  if (argc < 2) {
    std::fputs("pexaro-cli: missing command\nTry 'pexaro-cli --help' for more information.\n",
               stderr);
    return 2;
  }
  const std::string cmd = argv[1];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    PrintHelp();
    return 0;
  }
  if (cmd == "--version") {
    std::puts("pexaro-cli (Pexaro) " PEXARO_VERSION);
    return 0;
  }
  // Each command gets only the arguments after its name. check, capture and run also receive
  // argv[0] as the program name for their messages.
  if (cmd == "eval") return Eval(argc - 2, argv + 2);
  if (cmd == "decode") return DecodeMessages(argc - 2, argv + 2);
  if (cmd == "check") return CheckProject(argc - 2, argv + 2, argv[0]);
  if (cmd == "capture") return CaptureProject(argc - 2, argv + 2, argv[0]);
  if (cmd == "run") return RunProject(argc - 2, argv + 2, argv[0]);
  // A word starting with '-' is reported as an option, anything else as a command; both exit with
  // status 2.
  std::fprintf(stderr, "pexaro-cli: %s '%s'\nTry 'pexaro-cli --help' for more information.\n",
               cmd[0] == '-' ? "unrecognized option" : "unknown command", argv[1]);
  return 2;
}
