// Diagnostic trace of the lexer, parser, interpreter and ports. Silent unless the
// environment variable PEXARO_DEBUG is set when the program starts; then each text
// goes to standard error on a line of its own.
#pragma once

#include <string_view>

void DebugTrace(std::string_view text);
bool DebugTraceEnabled();
