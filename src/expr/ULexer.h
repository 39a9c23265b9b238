// Tokens of calculation rules and the lexer that produces them from a rule text.
#pragma once

#include "expr/UTables.h"
#include "protocol/uLists.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TTokenKind {
  tkInt = 1,
  tkReal = 2,
  tkString = 3,
  tkOperator = 4,
  tkFunction = 5,
  tkChannel = 7
};

class TToken {
public:
  explicit TToken(int kind) : Kind(kind) {}
  virtual ~TToken() = default;
  int Kind;
};

class TIntToken : public TToken {
public:
  explicit TIntToken(int32_t v) : TToken(tkInt), Value(v) {}
  int32_t Value;
};

class TRealToken : public TToken {
public:
  explicit TRealToken(double v) : TToken(tkReal), Value(v) {}
  double Value;
};

class TStringToken : public TToken {
public:
  explicit TStringToken(std::string t) : TToken(tkString), Text(std::move(t)) {}
  std::string Text;
};

class TOperatorToken : public TToken {
public:
  explicit TOperatorToken(int opId)
      : TToken(tkOperator), OpId(opId), Proc(OperatorTable[opId].Proc) {}
  int OpId;
  TEvalProc Proc;
};

class TFunctionToken : public TToken {
public:
  explicit TFunctionToken(int funcId)
      : TToken(tkFunction), FuncId(funcId), Proc(FunctionTable[funcId].Proc) {}
  int FuncId;
  TEvalProc Proc;
  int ArgCount = 0; // set by the parser
};

class TChannelToken : public TToken {
public:
  explicit TChannelToken(int ch) : TToken(tkChannel), Channel(ch) {}
  int Channel;
};

/// Owns its tokens. The parser may insert tokens (the -1 of a leading minus).
class TTokenList {
public:
  int Count() const { return static_cast<int>(Items.size()); }
  TToken* operator[](int i) const { return Items[static_cast<size_t>(i)].get(); }
  void Add(std::unique_ptr<TToken> t) { Items.push_back(std::move(t)); }
  void Insert(int index, std::unique_ptr<TToken> t) {
    Items.insert(Items.begin() + index, std::move(t));
  }
  /// Frees every token, last to first.
  void Clear() {
    while (!Items.empty())
      Items.pop_back();
  }

private:
  std::vector<std::unique_ptr<TToken>> Items;
};

/// Non-owning sequence of tokens in reverse Polish order (an element's RuleProgram).
using TProgram = TPtrList<TToken>;

class TLexer {
public:
  /// Frees every token of the list and empties it.
  static void ClearTokens(TTokenList& tokens) { tokens.Clear(); }

  /// Appends the tokens of source to tokens and the referenced channels to channels.
  /// The caller clears both beforehand. Sets LexOk and LexEmpty; never throws.
  void Tokenise(const std::string& source, TTokenList& tokens, TIntList& channels);

  bool LexOk = false;
  bool LexEmpty = false;
  /// The diagnostic text of the last failure (also handed to the debug trace).
  std::string Diagnostic;

private:
  void Fail(const char* text);
};
