// Arbitrary rule text through the lexer, the parser and the interpreter, in every rule kind.
#include "protocol/uCompile.h"
#include "protocol/uCore.h"
#include "protocol/uTerminal.h"

#include <cstdint>
#include <mutex>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The terminal is set up once; channels 1 to 3 are reset for every input, so each rule sees
  // numbers on 1 and 2 and a text on 3.
  static TTerminal& terminal = InitCore();
  terminal.Kanal[1].Value = 4;
  terminal.Kanal[2].Value = -0.5;
  terminal.Kanal[3].Text = "drei";
  std::string rule(reinterpret_cast<const char*>(data), size);
  // Rule text is cut to 255 characters.
  if (rule.size() > 255) rule.resize(255);
  for (int kind = 1; kind <= 4; ++kind) {
    // A fresh element per kind, compiled, calculated and delivered while the decoder lock is held.
    TElementBase element;
    element.RuleKind = kind;
    element.RuleText = rule;
    std::lock_guard<std::mutex> lock(terminal.DecoderLock);
    CompileElement(element);
    Calculate(&element, terminal);
    DeliverText(&element, terminal);
  }
  return 0;
}
