// The time chart.
#include "instruments/uPXTimeChart.h"

// The chart samples itself: Sampled holds only this element, and NameChanged sets the caption
// before the element is shown and its edit component is created.
TPXTimeChart::TPXTimeChart(TSheet* sheet) : TPXClass(sheet, 1) {
  Sampled = {this};
  NameChanged();
  show();
  CreateEditComp();
}

void TPXTimeChart::DescribeProperties(TPropertyTable& t) {
  t.Title("Zeitdiagramm");
  t.Line();
  InstrumentEntries::NumberCaption(t, false);
  ChartEntries::Scale(t);
  ChartEntries::Back(t);
  // Only curve 0 gets a colour row, because the chart draws the value of a single rule.
  t.Color("curveColor", ChartProps::CurveColor(0)).Row(ColorRow("Farbe Messkurve"));
  ElementEntries::FrameColorAndWidth(t);
  ElementEntries::Description(
      t, 180,
      "Zeichnet Zahlenwerte (\"F\") auf, die sich aus der in Eingang definierten "
      "Berechnungsvorschrift bestimmen. Die Aufzeichnung erfolgt in Intervallen definiert in "
      "\"Abtastperiode\" (in Sekunden) aus dem internen Speicher, es ist keine "
      "Aktualisierung über den Eingang in gleichem Maße erforderlich.\r\nBsp: Eingang \"#5\" "
      "führt mit Befehl \"#5F12,3;\" zur Aufzeichnung von \"12,3\"");
}
