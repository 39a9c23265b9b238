// CompileAll, Calculate and DeliverText over the abstract element base.
#include "protocol/uCompile.h"

#include "expr/UInterpreter.h"
#include "expr/UParser.h"
#include "protocol/uTerminal.h"

#include <mutex>

namespace {
// The lexer, parser and interpreter share state; they run only under DecoderLock.
TLexer gLexer;
TParser gParser;
TInterpreter gInterpreter;
std::string gLastDiagnostic;

bool SingleChannel(const TElementBase& e) {
  return e.RuleTokens.Count() == 1 && e.RuleChannels.Count() == 1;
}

/// The message of a text or output rule that names more than one channel or something else.
const char* const kSingleChannel = "Hier ist nur ein einzelner Kanal erlaubt, z. B. #5";

void ParseRule(TElementBase& e, TParser& parser, std::string& message) {
  e.RuleProgram.Clear();
  if (!e.RuleOk) return;
  parser.Parse(e.RuleTokens, e.RuleProgram);
  e.RuleOk = parser.ParseOk;
  if (!e.RuleOk) message = parser.Diagnostic;
}

/// Compiles e with lexer and parser; message gets why the rule failed (empty when it compiled
/// or is empty).
void Compile(TElementBase& e, TLexer& lexer, TParser& parser, std::string& message) {
  message.clear();
  e.OutputChannel = 0;
  e.RuleIsExpression = false;
  TLexer::ClearTokens(e.RuleTokens);
  e.RuleProgram.Clear();
  e.RuleChannels.Clear();
  lexer.Tokenise(e.RuleText, e.RuleTokens, e.RuleChannels);
  e.RuleOk = lexer.LexOk;
  e.RuleEmpty = lexer.LexEmpty;
  if (!e.RuleOk && !e.RuleEmpty) message = lexer.Diagnostic;

  switch (e.RuleKind) {
  case rkNumber:
    ParseRule(e, parser, message);
    break;
  case rkText:
    if (e.RuleOk && !SingleChannel(e)) {
      e.RuleOk = false;
      message = kSingleChannel;
    }
    break;
  case rkNumberOrText:
    if (e.RuleOk) {
      ParseRule(e, parser, message);
      if (e.RuleOk) e.RuleIsExpression = !SingleChannel(e);
    }
    break;
  case rkOutput:
    if (e.RuleOk && !SingleChannel(e)) {
      e.RuleOk = false;
      message = kSingleChannel;
    }
    if (e.RuleOk) e.OutputChannel = e.RuleChannels[0];
    // An output rule never counts as a reader.
    e.RuleChannels.Clear();
    break;
  default:
    break;
  }
}
} // namespace

TElementSource* ElementSource = nullptr;
TPtrList<TElementBase> RefreshList;
TPtrList<TElementBase> StaleList;

const std::string& LastCompileDiagnostic() {
  return gLastDiagnostic;
}

void CompileElement(TElementBase& e) {
  Compile(e, gLexer, gParser, gLastDiagnostic);
}

std::string RuleMessage(const std::string& text, int kind) {
  // A lexer and parser of its own: the shared ones belong to whoever holds DecoderLock.
  TLexer lexer;
  TParser parser;
  TElementBase rule;
  rule.RuleText = text;
  rule.RuleKind = kind;
  std::string message;
  Compile(rule, lexer, parser, message);
  return message;
}

void CompileAll() {
  std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
  Terminal->ClearReaders();
  Terminal->ClearWriters();

  std::vector<TElementBase*> elements;
  if (ElementSource) ElementSource->CollectElements(elements);
  for (TElementBase* e : elements) {
    CompileElement(*e);
    if (!e->RuleOk) continue;
    if (e->RuleKind == rkOutput) Terminal->AddWriter(e->OutputChannel, e);
    for (int i = 0; i < e->RuleChannels.Count(); ++i)
      Terminal->AddReader(e->RuleChannels[i], e);
  }
  BuildRefreshList();
}

void BuildRefreshList() {
  RefreshList.Clear();
  StaleList.Clear();
  std::vector<TElementBase*> elements;
  if (ElementSource) ElementSource->CollectElements(elements);
  for (TElementBase* e : elements) {
    if (e->TimedRefresh) RefreshList.Add(e);
    if (e->StaleCheck && !e->IsSubElement) StaleList.Add(e);
    // Its channels may be others now: it is watched afresh.
    e->Watched = false;
  }
}

void Calculate(TElementBase* e, const TTerminal& terminal) {
  if (!e->RuleOk || (e->RuleKind != rkNumber && e->RuleKind != rkNumberOrText)) return;
  double result;
  if (gInterpreter.Interpret(e->RuleProgram, terminal, result)) e->SetValue(result);
}

void DeliverText(TElementBase* e, const TTerminal& terminal) {
  if (!e->RuleOk) return;
  if (e->RuleKind == rkText || (e->RuleKind == rkNumberOrText && !e->RuleIsExpression))
    e->SetText(terminal.Kanal[e->RuleChannels[0]].Text);
}
