// pexaro-cli run: a project fed with a capture through the program's own decoder, rules and
// refresh on simulated time, with a table of what every instrument shows at each refresh.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Capture {
class TReader;
}

/// run PROJECT --replay FILE [--out OUT.csv] [--expect REF.csv]: the arguments after "run";
/// program is argv[0]. Returns the exit status.
int RunProject(int argc, char** argv, const char* program);

/// The run itself, on the project loaded in the program's windowless world (TCheckWorld) and
/// compiled. Time is the capture's: every line is fed at its time, the refresh fires every
/// RefreshMs of it and a chart samples at its period, nothing waits. Each row of the table goes
/// to Row (the header first) as one line without its line break; Row returns false to end the
/// run early (a difference found).
class THeadlessRun {
public:
  explicit THeadlessRun(std::function<bool(const std::string&)> row);

  /// Feeds what reader gives; false with Error set when the capture names a port the project
  /// does not have or cannot be read to its end, and when Row ended the run.
  bool Run(Capture::TReader& reader);

  std::string Error;
  int64_t Ticks = 0;
  int64_t Rows = 0;
  /// Messages the cutter handed to the decoder.
  int64_t Messages = 0;

  static constexpr int64_t RefreshMs = 400;
  static constexpr const char* Header = "Takt;Zeit/ms;Blatt;Nr;Klasse;Name;Art;Wert";

private:
  std::function<bool(const std::string&)> FRow;
};

/// One field of the table: the capture's escapes for what is not printable, in double quotes
/// (doubled inside) when it holds a ";" or a double quote.
std::string CsvField(const std::string& text);
