// The time chart.
#include "instruments/uPXTimeChart.h"

TPXTimeChart::TPXTimeChart(TSheet* sheet) : TPXClass(sheet, 1) {
  Sampled = {this};
  NameChanged();
  show();
  CreateEditComp();
}

void TPXTimeChart::RegisterEntries() {
  RegisterNumberCaptionKeys();
  RegisterChartScaleKeys();
  RegisterChartBackKeys();
  FileLoad.Add<TFLEColor>("curveColor", ChartProps::CurveColor(0));
  RegisterFrameColor();
  RegisterFrameWidth();
}

void TPXTimeChart::ListRows() {
  TEEETitel::Add("Zeitdiagramm");
  TEEELinie::Add();
  ListCaptionRows(false, true);
  TEEELinie::Add();
  ListPositionRows();
  ListChartScaleRows();
  ListChartBackRows();
  TEEEFarbe::Add("Farbe Messkurve", ChartProps::CurveColor(0));
  ListFrameRows();
  ListDescription(
      180, "Zeichnet Zahlenwerte (\"F\") auf, die sich aus der in Eingang definierten "
           "Berechnungsvorschrift bestimmen. Die Aufzeichnung erfolgt in Intervallen definiert in "
           "\"Abtastperiode\" (in Sekunden) aus dem internen Speicher, es ist keine "
           "Aktualisierung über den Eingang in gleichem Maße erforderlich.\r\nBsp: Eingang \"#5\" "
           "führt mit Befehl \"#5F12,3;\" zur Aufzeichnung von \"12,3\"");
}
