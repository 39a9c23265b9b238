// The program's own options in the GNU form: --help, --version and an unknown option.
#pragma once

#include <QStringList>

/// Prints the help or the version on standard output when args hold --help or --version (the
/// first of the two wins) and returns true; the program then ends with status 0.
bool PrintHelpOrVersion(const QStringList& args);

/// The first argument that begins with "--" and is none of the program's options, or an empty
/// string. Single-dash arguments are never refused: they belong to the start-up options (matched
/// by their beginning, "-connect" ...) or to the toolkit (-style, -platform ...), and any other is
/// ignored as it always was. Run it after the screenshot options have been taken out.
QString UnknownOption(const QStringList& args);

/// Names option on standard error with a hint to --help.
void PrintUnknownOption(const QString& option);
