// What an instrument shows, read from its widgets after a refresh, as the headless run reports
// it: the shown text, the needle, the lit segments, the LED colour, the picture, the chart's new
// samples.
#pragma once

#include <memory>
#include <string>

class TPXElement;

/// Reads one instrument's shown state.
class TShownProbe {
public:
  virtual ~TShownProbe() = default;
  /// What is shown ("Anzeige", "Zeiger", "Segmente", "Farbe", "Bild", "Proben").
  virtual const char* Kind() const = 0;
  /// The shown state now (for a chart: the samples it drew since the last call).
  virtual std::string Read() = 0;
};

/// The probe for an instrument that shows what its input rules give; nullptr for one that
/// shows nothing of them (outputs, switches, the recorder, the relay).
std::unique_ptr<TShownProbe> MakeShownProbe(TPXElement& instrument);
