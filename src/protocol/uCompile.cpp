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

void ParseRule(TElementBase& e) {
  e.RuleProgram.Clear();
  if (!e.RuleOk) return;
  gParser.Parse(e.RuleTokens, e.RuleProgram);
  e.RuleOk = gParser.ParseOk;
  if (!e.RuleOk) gLastDiagnostic = gParser.Diagnostic;
}
} // namespace

TElementSource* ElementSource = nullptr;
TPtrList<TElementBase> RefreshList;
TPtrList<TElementBase> StaleList;

const std::string& LastCompileDiagnostic() {
  return gLastDiagnostic;
}

void CompileElement(TElementBase& e) {
  gLastDiagnostic.clear();
  e.OutputChannel = 0;
  e.RuleIsExpression = false;
  TLexer::ClearTokens(e.RuleTokens);
  e.RuleProgram.Clear();
  e.RuleChannels.Clear();
  gLexer.Tokenise(e.RuleText, e.RuleTokens, e.RuleChannels);
  e.RuleOk = gLexer.LexOk;
  e.RuleEmpty = gLexer.LexEmpty;
  if (!e.RuleOk) gLastDiagnostic = gLexer.Diagnostic;

  switch (e.RuleKind) {
  case rkNumber:
    ParseRule(e);
    break;
  case rkText:
    if (e.RuleOk && !SingleChannel(e)) e.RuleOk = false;
    break;
  case rkNumberOrText:
    if (e.RuleOk) {
      ParseRule(e);
      if (e.RuleOk) e.RuleIsExpression = !SingleChannel(e);
    }
    break;
  case rkOutput:
    if (e.RuleOk && !SingleChannel(e)) e.RuleOk = false;
    if (e.RuleOk) e.OutputChannel = e.RuleChannels[0];
    // An output rule never counts as a reader.
    e.RuleChannels.Clear();
    break;
  default:
    break;
  }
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
