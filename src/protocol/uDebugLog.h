// Diagnostic trace of the lexer, parser, interpreter and ports. Silent unless the
// environment variable PEXARO_DEBUG is set when the program starts; then each text
// goes to standard error on a line of its own.
#pragma once

#include <functional>
#include <string_view>

void DebugTrace(std::string_view text);
bool DebugTraceEnabled();

/// Sends the trace to sink instead of standard error, enabled whatever the environment says
/// (for tests that check a trace); an empty sink goes back to the start-up setting. The sink is
/// called on the tracing thread, one text at a time.
void SetDebugTraceSink(std::function<void(std::string_view)> sink);
