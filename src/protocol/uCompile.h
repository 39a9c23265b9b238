// Compilation of every rule into the channels' reader and writer lists, and the
// recalculation of one element when a channel it reads receives a value.
#pragma once

#include "protocol/uElementBase.h"

#include <string>

/// Compiles every element of ElementSource under DecoderLock, rebuilds Readers/Writers
/// and the refresh list.
void CompileAll();

/// Compiles one element's rule with the shared lexer and parser (no lists touched).
/// Used by CompileAll and by tools that check a single rule.
void CompileElement(TElementBase& element);

class TTerminal;

/// Decoding thread: evaluate the element's rule over the channels of terminal and hand the
/// result to SetValue.
void Calculate(TElementBase* element, const TTerminal& terminal);

/// Decoding thread: hand the text of the rule's channel in terminal to SetText (text rules
/// only).
void DeliverText(TElementBase* element, const TTerminal& terminal);

/// Why rule text does not compile as a rule of kind (one of the rk values): the lexer's or
/// parser's text, or that the kind takes a single channel. Empty when it compiles or is empty.
/// Any thread, no lock: it compiles with a lexer and parser of its own and changes nothing.
std::string RuleMessage(const std::string& text, int kind);

/// Diagnostic text of the last failed CompileElement (the message RuleMessage gives), empty if
/// none.
const std::string& LastCompileDiagnostic();
