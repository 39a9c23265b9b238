// The shown state of each instrument class that displays its input.
#include "Shown.h"

#include "instruments/uPXAnalogDisp.h"
#include "instruments/uPXBargraph.h"
#include "instruments/uPXChart.h"
#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXPicture.h"
#include "instruments/uPXRemoteLabel.h"
#include "instruments/uPXled.h"
#include "protocol/uLists.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

/// A label's text as shown.
class TLabelProbe : public TShownProbe {
public:
  explicit TLabelProbe(const QLabel* label) : Label(label) {}
  const char* Kind() const override { return "Anzeige"; }
  std::string Read() override { return Label->text().toStdString(); }

private:
  const QLabel* Label;
};

/// The needle as a fraction of the scale (4 decimals), with the read-out where one is shown.
class TNeedleProbe : public TShownProbe {
public:
  explicit TNeedleProbe(const TPXAnalogDisp& disp) : Disp(disp) {}
  const char* Kind() const override { return "Zeiger"; }
  std::string Read() override {
    std::string text = FormatDecimals(FloatToStr(Disp.Control->InFraction), 4, true);
    if (Disp.ShowNumeric) text += " " + Disp.InValueLabel->text().toStdString();
    return text;
  }

private:
  const TPXAnalogDisp& Disp;
};

/// Lit segments of all.
class TBarProbe : public TShownProbe {
public:
  explicit TBarProbe(const TPXBargraph& bar) : Bar(bar) {}
  const char* Kind() const override { return "Segmente"; }
  std::string Read() override {
    return std::to_string(Bar.Control->LitSegments()) + "/" + std::to_string(Bar.StepQty());
  }

private:
  const TPXBargraph& Bar;
};

/// The colour index of the lamp: 0 the night colour, k the k-th colour (the first of equal
/// colours).
class TLedProbe : public TShownProbe {
public:
  explicit TLedProbe(const TPXled& led) : Led(led) {}
  const char* Kind() const override { return "Farbe"; }
  std::string Read() override {
    const int32_t shown = Led.Frame->BrushColor();
    for (int k = 0; k <= Led.ColorQty; ++k)
      if (Led.LedColors[static_cast<size_t>(k)] == shown) return std::to_string(k);
    return ColorToText(shown);
  }

private:
  const TPXled& Led;
};

/// The picture shown, 0 while the instrument is hidden.
class TPictureProbe : public TShownProbe {
public:
  explicit TPictureProbe(const TPXPicture& picture) : Picture(picture) {}
  const char* Kind() const override { return "Bild"; }
  std::string Read() override {
    return std::to_string(Picture.HiddenAtRun ? 0 : Picture.CurrentPicture);
  }

private:
  const TPXPicture& Picture;
};

/// The points the chart drew since the last call: "ms:value" with the values of further curves
/// after "/", the points separated by blanks. The points are found by their time, as the raw
/// tier drops its oldest points once it is full.
class TChartProbe : public TShownProbe {
public:
  explicit TChartProbe(const TPXChart& chart) : Chart(chart) {}
  const char* Kind() const override { return "Proben"; }
  std::string Read() override {
    std::string text;
    const TChartData& first = *Chart.History[0]->Raw;
    if (first.isEmpty()) {
      Last = -std::numeric_limits<double>::infinity();
      return text;
    }
    if ((first.constEnd() - 1)->key < Last) // the chart started again
      Last = -std::numeric_limits<double>::infinity();
    const auto from =
        std::upper_bound(first.constBegin(), first.constEnd(), Last,
                         [](double t, const QCPGraphData& point) { return t < point.key; });
    for (int k = static_cast<int>(from - first.constBegin()); k < first.size(); ++k) {
      if (!text.empty()) text += ' ';
      text += std::to_string(std::llround(first.at(k)->key * 1000)) + ":";
      for (size_t c = 0; c < Chart.History.size(); ++c) {
        if (c > 0) text += '/';
        text += FloatToStr(Chart.History[c]->Raw->at(k)->value);
      }
    }
    Last = (first.constEnd() - 1)->key;
    return text;
  }

private:
  const TPXChart& Chart;
  double Last = -std::numeric_limits<double>::infinity(); ///< the time of the last point read
};

} // namespace

std::unique_ptr<TShownProbe> MakeShownProbe(TPXElement& e) {
  if (auto* d = dynamic_cast<TPXNumericDisp*>(&e))
    return std::make_unique<TLabelProbe>(d->ValueLabel);
  if (auto* l = dynamic_cast<TPXRemoteLabel*>(&e))
    return std::make_unique<TLabelProbe>(l->TextLabel);
  if (auto* a = dynamic_cast<TPXAnalogDisp*>(&e))
    return a->HasInput() ? std::make_unique<TNeedleProbe>(*a) : nullptr;
  if (auto* b = dynamic_cast<TPXBargraph*>(&e))
    return b->HasInput() ? std::make_unique<TBarProbe>(*b) : nullptr;
  if (auto* led = dynamic_cast<TPXled*>(&e)) return std::make_unique<TLedProbe>(*led);
  if (auto* p = dynamic_cast<TPXPicture*>(&e)) return std::make_unique<TPictureProbe>(*p);
  if (auto* c = dynamic_cast<TPXChart*>(&e)) return std::make_unique<TChartProbe>(*c);
  return nullptr;
}
