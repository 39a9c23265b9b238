// The property pages of the instruments: rows in order with their captions, values loaded
// from the selected instrument, and edits reaching it.
#include "InstrumentFixture.h"

#include "instruments/uPXAnalogDisp.h"
#include "instruments/uPXBargraph.h"
#include "instruments/uPXButton.h"
#include "instruments/uPXFileRec.h"
#include "instruments/uPXInOut.h"
#include "instruments/uPXMultiTimeChart.h"
#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXNumericOut.h"
#include "instruments/uPXPicture.h"
#include "instruments/uPXRemoteLabel.h"
#include "instruments/uPXStringSend.h"
#include "instruments/uPXSwitch.h"
#include "instruments/uPXTimeChart.h"
#include "instruments/uPXled.h"
#include "propertypanel/uPropertyEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

/// One line per row: its kind and its captions.
std::vector<std::string> Rows(TEEListing* listing) {
  // Each entry becomes one string of its kind, caption and sub-captions, so a whole page compares
  // as one vector. The casts are tried in order and the first match wins. An entry that also
  // matches a later kind is reported as the earlier one.
  std::vector<std::string> rows;
  for (TEEEintrag* e : listing->Entries) {
    const std::string caption = e->Caption.toStdString();
    if (dynamic_cast<TEEETitel*>(e)) {
      rows.push_back("Titel " + caption);
    } else if (dynamic_cast<TEEELinie*>(e)) {
      rows.push_back("Linie");
    } else if (auto* d = dynamic_cast<TEEEBeschreibung*>(e)) {
      // The description row carries its height, so a change in how much room the help text takes
      // shows up as a different row.
      rows.push_back("Beschreibung " + std::to_string(d->height()));
    } else if (auto* z = dynamic_cast<TEEEZeichenUAuswahl*>(e)) {
      // A row of this kind is told apart further: input, output, or plain text with a switch.
      const char* kind = dynamic_cast<TEEEEingangUAuswahl*>(e)   ? "EingangUAuswahl "
                         : dynamic_cast<TEEEAusgangUAuswahl*>(e) ? "AusgangUAuswahl "
                                                                 : "ZeichenUAuswahl ";
      // For example the name row of most pages reads "ZeichenUAuswahl Name/Zeigen": caption, a
      // slash, then the switch text.
      rows.push_back(kind + caption + "/" + z->Switch->text().toStdString());
    } else if (dynamic_cast<TEEEAusgang*>(e)) {
      rows.push_back("Ausgang " + caption);
    } else if (dynamic_cast<TEEEEingang*>(e)) {
      rows.push_back("Eingang " + caption);
    } else if (dynamic_cast<TEEEZeichenfeld*>(e)) {
      rows.push_back("Zeichenfeld " + caption);
    } else if (auto* p = dynamic_cast<TEEEPaarFeld*>(e)) {
      // Pairs list both sub-labels, as in "IntPaar Position/X =/Y =".
      rows.push_back((dynamic_cast<TEEERealPaar*>(e) ? "RealPaar " : "IntPaar ") + caption + "/" +
                     p->SubLabel1->text().toStdString() + "/" + p->SubLabel2->text().toStdString());
    } else if (auto* d2 = dynamic_cast<TEEEDoppelFeld*>(e)) {
      // Double fields list the second caption after a slash, as in "IntDoppel
      // Teilung/Feinteilung".
      rows.push_back((dynamic_cast<TEEERealDoppel*>(e) ? "RealDoppel " : "IntDoppel ") + caption +
                     "/" + d2->Caption2.toStdString());
    } else if (auto* box = dynamic_cast<TEEEAuswahlbox*>(e)) {
      // Every item of the box is listed in box order, so a new, removed or reordered choice
      // changes the row.
      std::string items;
      for (int i = 0; i < box->Box->count(); ++i)
        items += "/" + box->Box->itemText(i).toStdString();
      rows.push_back("Auswahlbox " + caption + items);
    } else if (dynamic_cast<TEEEIntFeld*>(e)) {
      rows.push_back("IntFeld " + caption);
    } else if (dynamic_cast<TEEERealFeld*>(e)) {
      rows.push_back("RealFeld " + caption);
    } else if (dynamic_cast<TEEEBildDatei*>(e)) {
      rows.push_back("BildDatei " + caption);
    } else if (auto* a = dynamic_cast<TEEEAuswahlFeld*>(e)) {
      rows.push_back("AuswahlFeld " + caption + "/" + a->Switch->text().toStdString());
    } else if (dynamic_cast<TEEEDateiauswahl*>(e)) {
      rows.push_back("Dateiauswahl " + caption);
    } else if (dynamic_cast<TEEEFont*>(e)) {
      rows.push_back("Font " + caption);
    } else if (dynamic_cast<TEEEFarbe*>(e)) {
      rows.push_back("Farbe " + caption);
    } else {
      // Any other kind gives "?", so an entry of an unknown kind makes the expected list differ
      // instead of being skipped.
      rows.push_back("?");
    }
  }
  return rows;
}

// Position and size rows appear unchanged on every instrument page checked here.
const std::vector<std::string> PositionRows = {"IntPaar Position/X =/Y =",
                                               "IntPaar Abmaße/Breite/Höhe"};

// Joins the parts in the order given, so the expected pages read top to bottom as the listings do.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Returns the stored text of the first description row, with its CR and LF as written. It returns
// an empty string when the page has no such row.
std::string Description(TEEListing* listing) {
  for (TEEEintrag* e : listing->Entries)
    if (auto* d = dynamic_cast<TEEEBeschreibung*>(e)) return d->Text.toStdString();
  return {};
}

} // namespace

// Each expected page is built from shared pieces joined in order, so the full sequence of rows and
// captions must match exactly.
TEST_F(InstrumentTest, PagesListTheirRowsInOrder) {
  EXPECT_EQ(Rows(TPXNumericDisp::Listing),
            Join({{"Titel Numerische Digitalanzeige", "Linie", "ZeichenUAuswahl Name/Zeigen",
                   "EingangUAuswahl Eingang/Zeigen", "ZeichenUAuswahl Einheit/Zeigen", "Linie"},
                  PositionRows,
                  {"Linie", "IntFeld Nachkommastellen", "AuswahlFeld Feste Kommastellen/", "Linie",
                   "Font Schriftart", "Farbe Hintergrundfarbe", "Farbe Rahmenfarbe",
                   "IntFeld Rahmenbreite", "Linie", "Beschreibung 140", "Linie"}}));
  EXPECT_EQ(
      Rows(TPXNumericOut::Listing),
      Join({{"Titel Numerische Ausgabe", "Linie", "ZeichenUAuswahl Name/Zeigen",
             "AusgangUAuswahl Signalausgang/Zeigen", "ZeichenUAuswahl Einheit/Zeigen", "Linie"},
            PositionRows,
            {"Linie", "AuswahlFeld Nur Ganzzahlen/", "Linie", "Font Schriftart",
             "Farbe Hintergrundfarbe", "Farbe Rahmenfarbe", "IntFeld Rahmenbreite", "Linie",
             "Beschreibung 100", "Linie"}}));
  EXPECT_EQ(Rows(TPXInOut::Listing),
            Join({{"Titel Eingabe/Ausgabe", "Linie", "ZeichenUAuswahl Name/Zeigen",
                   "Eingang Signaleingang", "Ausgang Ausgang", "Linie"},
                  PositionRows,
                  {"Linie", "AuswahlFeld Beim Ausführen/ausblenden", "Linie", "Beschreibung 160",
                   "Linie"}}));
  EXPECT_EQ(
      Rows(TPXStringSend::Listing),
      Join({{"Titel Zeichenausgabe", "Linie", "ZeichenUAuswahl Name/Zeigen",
             "AusgangUAuswahl Signalausgang/Zeigen", "Linie"},
            PositionRows,
            {"Linie", "Font Schriftart", "Farbe Hintergrundfarbe", "Farbe Farbe Schriftfeld",
             "Farbe Rahmenfarbe", "IntFeld Rahmenbreite", "Linie", "Beschreibung 120", "Linie"}}));
  EXPECT_EQ(
      Rows(TPXRemoteLabel::Listing),
      Join({{"Titel Fernanzeige", "Linie", "Zeichenfeld Name", "Eingang Signaleingang", "Linie"},
            PositionRows,
            {"Linie", "Font Schriftart", "Farbe Hintergrundfarbe", "Farbe Rahmenfarbe",
             "IntFeld Rahmenbreite", "Linie", "Beschreibung 100", "Linie"}}));
  // The analog display and the bargraph share these two mode and orientation boxes, with the items
  // in this order.
  const std::vector<std::string> modeRows = {"Auswahlbox Modus/Eingang/Ausgang/Ein- und Ausgang",
                                             "Auswahlbox Ausrichtung/Horizontal/Vertikal"};
  EXPECT_EQ(
      Rows(TPXAnalogDisp::Listing),
      Join({{"Titel Analoganzeige/-schieber", "Linie", "ZeichenUAuswahl Name/Zeigen",
             "ZeichenUAuswahl Name Ausgang/Zeigen", "EingangUAuswahl Eingang/Zeigen",
             "AusgangUAuswahl Signalausgang/Zeigen", "ZeichenUAuswahl Einheit/Zeigen", "Linie"},
            modeRows,
            {"Linie", "AuswahlFeld Numerischen Wert/zeigen",
             "AuswahlFeld Skalenbeschriftung/zeigen", "IntFeld Nachkommastellen", "Linie"},
            PositionRows,
            {"Linie", "RealPaar Skalenbereich/Min/Max", "Linie", "IntDoppel Teilung/Feinteilung",
             "RealDoppel Skalenstärke/Fein", "Linie", "IntFeld Schritte Schieber", "Linie",
             "Font Schriftart", "Farbe Zeigerfarbe", "Farbe Skalenfarbe", "Farbe Hintergrundfarbe",
             "Farbe Skalenhintergrund", "Farbe Rahmenfarbe", "IntFeld Rahmenbreite", "Linie",
             "Beschreibung 200", "Linie"}}));
  EXPECT_EQ(Rows(TPXBargraph::Listing),
            Join({{"Titel Balkenanzeige", "Linie", "ZeichenUAuswahl Name/Zeigen",
                   "EingangUAuswahl Eingang/Zeigen", "Ausgang Ausgang",
                   "ZeichenUAuswahl Einheit/Zeigen", "Linie"},
                  modeRows,
                  {"Linie"},
                  PositionRows,
                  {"Linie",
                   "AuswahlFeld Skalenbeschriftung/Zeigen",
                   "Linie",
                   "RealPaar Skalenbereich/Min/Max",
                   "Linie",
                   "IntFeld Anzahl Stufen",
                   "IntFeld Stufenabstand",
                   "IntPaar Randabstand/X=/Y=",
                   "Linie",
                   "AuswahlFeld Leuchteffekt/Leuchtfarbe",
                   "AuswahlFeld Leuchteffekt/Schattenfarbe",
                   "Linie",
                   "Farbe Leuchtfarbe",
                   "Farbe Schattenfarbe",
                   "Farbe Balkenhintergrund",
                   "Farbe Hintergrundfarbe",
                   "Farbe Rahmenfarbe",
                   "IntFeld Rahmenbreite",
                   "Linie",
                   "Beschreibung 140",
                   "Linie"}}));
  // The help text is compared whole, including its "\r\n" between the paragraphs.
  EXPECT_EQ(Description(TPXAnalogDisp::Listing),
            "Zeigt Zahlenwert, der sich aus der in Eingang definierten Berechnungsvorschrift "
            "bestimmt, auf einer Analogskala an (Modus Eingang). Alternativ kann das Instrument "
            "als Schieberegler konfiguriert werden (Modus Augang) oder beides gemischt (Modus "
            "Ein- und Ausgang). Eingangswerte müssen als Zahlenwert (\"F\") formatiert sein \r\n"
            "Bsp: Eingang \"#5\" führt mit Befehl \"#5F12;\" zur Darstellung des Wertes \"12\" "
            "auf der Skala.");
  EXPECT_EQ(Description(TPXBargraph::Listing),
            "Die Balkenanzeige kann als Anzeigeinstrument oder zur Ausgabe verwendet werden "
            "(entsprechend Modus einstellen). Bei Verwendung als Ausgabe wird der Wert bei "
            "Loslassen der Maustaste gesendet.\r\nDieses Instrument verarbeitet und sendet als "
            "Zahlenwert (\"F\") formatierte Werte. ");
  // Both time charts share the sampling and scale rows up to the chart background. Only their
  // curve colours and help differ.
  const std::vector<std::string> chartScale = {"Linie",
                                               "RealFeld Abtastperiode/Sek",
                                               "Linie",
                                               "RealPaar Zeitskala X/Min/Max",
                                               "RealPaar Werteskala Y/Min/Max",
                                               "Linie",
                                               "IntPaar Skalenteilung/Zeit X/Wert Y",
                                               "Linie",
                                               "Farbe Hintergrundfarbe",
                                               "Farbe Kurvenhintergrund"};
  EXPECT_EQ(Rows(TPXTimeChart::Listing),
            Join({{"Titel Zeitdiagramm", "Linie", "ZeichenUAuswahl Name/Zeigen",
                   "EingangUAuswahl Eingang/Zeigen", "ZeichenUAuswahl Einheit/Zeigen", "Linie"},
                  PositionRows,
                  chartScale,
                  {"Farbe Farbe Messkurve", "Farbe Rahmenfarbe", "IntFeld Rahmenbreite", "Linie",
                   "Beschreibung 180", "Linie"}}));
  // The multi-chart has four channel inputs, each with an active switch, and four curve colours
  // where the single chart has one.
  EXPECT_EQ(Rows(TPXMultiTimeChart::Listing),
            Join({{"Titel Mehrfach-Zeitdiagramm", "Linie", "ZeichenUAuswahl Name/Zeigen",
                   "EingangUAuswahl Eingang Kanal 1/Aktiv", "EingangUAuswahl Eingang Kanal 2/Aktiv",
                   "EingangUAuswahl Eingang Kanal 3/Aktiv", "EingangUAuswahl Eingang Kanal 4/Aktiv",
                   "ZeichenUAuswahl Einheit/Zeigen", "Linie"},
                  PositionRows,
                  chartScale,
                  {"Farbe Farbe Messkurve 1", "Farbe Farbe Messkurve 2", "Farbe Farbe Messkurve 3",
                   "Farbe Farbe Messkurve 4", "Farbe Rahmenfarbe", "IntFeld Rahmenbreite", "Linie",
                   "Beschreibung 160", "Linie"}}));
  EXPECT_EQ(Description(TPXTimeChart::Listing),
            "Zeichnet Zahlenwerte (\"F\") auf, die sich aus der in Eingang definierten "
            "Berechnungsvorschrift bestimmen. Die Aufzeichnung erfolgt in Intervallen definiert in "
            "\"Abtastperiode\" (in Sekunden) aus dem internen Speicher, es ist keine "
            "Aktualisierung über den Eingang in gleichem Maße erforderlich.\r\nBsp: Eingang "
            "\"#5\" führt mit Befehl \"#5F12,3;\" zur Aufzeichnung von \"12,3\"");
  EXPECT_EQ(Description(TPXMultiTimeChart::Listing),
            "Aufzeichnung in gleicher Weise wie Zeitdiagramm, jedoch mit vier Kurven, die sich "
            "aus der jeweiligen Formel bestimmen. Die Aufzeichnung erfolgt in Intervallen "
            "definiert in \"Abtastperiode\" (in Sekunden).\r\nBsp: Eingang \"#5\" führt mit "
            "Befehl \"#5F12,3;\" zur Aufzeichnung von \"12,3\"");
  EXPECT_EQ(
      Rows(TPXFileRec::Listing),
      Join({{"Titel Dateirekorder", "Linie", "ZeichenUAuswahl Name/Zeigen",
             "EingangUAuswahl Eingang/Zeigen", "Linie"},
            PositionRows,
            {"Linie", "Dateiauswahl Dateiname", "Linie", "AuswahlFeld Nummerierung/Aufzeichnen",
             "AuswahlFeld Zeitstempel/Aufzeichnen", "Linie",
             "AuswahlFeld Dateiformat/csv-kompatibel", "Linie", "Beschreibung 220", "Linie"}}));
  // Line breaks as the pages have them: a single CR on the relay's and the recorder's pages,
  // CR LF elsewhere.
  EXPECT_NE(Description(TPXFileRec::Listing).find("angehängt.\rDie Option \"csv-kompatibel\""),
            std::string::npos);
  // With no LF anywhere, the CR found just above stands alone.
  EXPECT_EQ(Description(TPXFileRec::Listing).find('\n'), std::string::npos);
  // The relay's help has the same lone CR.
  EXPECT_NE(Description(TPXInOut::Listing).find("werden.\rWenn kein"), std::string::npos);
  EXPECT_EQ(Description(TPXInOut::Listing).find('\n'), std::string::npos);
  EXPECT_NE(Description(TPXNumericDisp::Listing).find("formatiert sein \r\nBsp: "),
            std::string::npos);
  EXPECT_EQ(Description(TPXStringSend::Listing),
            "Sendet beliebige im Textfeld eingegebene Zeichenfolge an den in Signalausgang "
            "angegebenen Kanal.\r\nBsp: Zeichenfolge \"Test12\" und Ausgang \"#5\" resultiert in "
            "Ausgabe \"#5STest12;\"");
}

// The switch bar lists ten caption rows numbered 0 to 9, whatever count a switch bar is using.
TEST_F(InstrumentTest, SwitchingPagesListTheirRowsInOrder) {
  std::vector<std::string> captions;
  for (int i = 0; i < 10; ++i)
    captions.push_back("Zeichenfeld Beschriftung (=" + std::to_string(i) + ")");
  EXPECT_EQ(Rows(TPXSwitch::Listing),
            Join({{"Titel Schalterleiste", "Linie", "ZeichenUAuswahl Name/Zeigen",
                   "AusgangUAuswahl Signalausgang/Zeigen", "Linie",
                   "Auswahlbox Ausrichtung/Horizontal/Vertikal",
                   "Auswahlbox Modus/XOR - Radioleiste/Schalterleiste/DIP-Schalter", "Linie"},
                  PositionRows,
                  {"Linie", "IntFeld Schaltflächen"},
                  captions,
                  {"Linie", "Font Schriftart", "Farbe Hintergrundfarbe", "Farbe Rahmenfarbe",
                   "IntFeld Rahmenbreite", "Linie", "Beschreibung 450", "Linie"}}));
  EXPECT_EQ(
      Rows(TPXButton::Listing),
      Join({{"Titel Taster", "Linie", "ZeichenUAuswahl Name/Zeigen",
             "AusgangUAuswahl Signalausgang/Zeigen", "Linie"},
            PositionRows,
            {"Linie", "AuswahlFeld Ein-Aus-Signal/Aktiv", "Linie", "Font Schriftart",
             "Farbe Rahmenfarbe", "IntFeld Rahmenbreite", "Linie", "Beschreibung 140", "Linie"}}));
  // The switch bar's help has four lines separated by a single CR; the button's two by CR LF.
  const std::string help = Description(TPXSwitch::Listing);
  // Three CRs and no LF mean four lines, each break a lone CR.
  EXPECT_EQ(std::count(help.begin(), help.end(), '\r'), 3);
  EXPECT_EQ(help.find('\n'), std::string::npos);
  EXPECT_NE(help.find("möglich:\r1. Im XOR-Modus"), std::string::npos);
  EXPECT_NE(help.find("(ist nun gedrückt).\r3. Beim Modus"), std::string::npos);
  EXPECT_EQ(Description(TPXButton::Listing),
            "Sendet beim Drücken des Tasters den Wert 1 als Zahlenwert (\"F\"). Im Modus "
            "\"Ein-Aus-Signal\" wird beim Durchdrücken des Tasters der Wert 1 und beim "
            "Loslassen der Wert 0 gesendet.\r\nBsp: Mit Ausgang \"#5\" erzeugt ein Drücken den "
            "Befehl \"#5F1;\"");
}

// Entry 2 is the name row and entry 9 the decimals row, counted as Titel, Linie, name, input,
// unit, Linie, position, size, Linie, decimals.
TEST_F(InstrumentTest, PageShowsAndEditsTheSelectedInstrument) {
  auto* d = Add<TPXNumericDisp>();
  d->SetDenom("U1");
  d->SetDecimals(3);
  ASSERT_EQ(d->GetListing(), TPXNumericDisp::Listing);
  TPropertyEditor::ShowListing(d->GetListing(), d->AsObject());
  auto* name = dynamic_cast<TEEEZeichenUAuswahl*>(TPXNumericDisp::Listing->Entries[2]);
  auto* decimals = dynamic_cast<TEEEIntFeld*>(TPXNumericDisp::Listing->Entries[9]);
  ASSERT_TRUE(name && decimals);
  EXPECT_EQ(name->Edit->text(), "U1");
  EXPECT_EQ(decimals->Edit->text(), "3");
  // Setting the text alone changes nothing; CommitValue carries it into the instrument.
  decimals->Edit->setText("1");
  decimals->CommitValue(d->AsObject());
  EXPECT_EQ(d->Decimals, 1);
  // Clicking the row's switch turns the name on at once, and the label then shows the name
  // followed by "=".
  name->Switch->click();
  EXPECT_TRUE(d->ShowName);
  EXPECT_EQ(d->NameLabel->text(), "U1=");
  TPropertyEditor::HidePanel();
}

TEST_F(InstrumentTest, RecorderPageEditsFileAndForm) {
  auto* r = Add<TPXFileRec>();
  TPropertyEditor::ShowListing(r->GetListing(), r->AsObject());
  const auto& rows = TPXFileRec::Listing->Entries;
  // By index, 8 is the file row, 10 the numbering switch and 13 the format switch, counted from
  // the recorder's row list above.
  auto* file = dynamic_cast<TEEEDateiauswahl*>(rows[8]);
  auto* ordinal = dynamic_cast<TEEEAuswahlFeld*>(rows[10]);
  auto* csv = dynamic_cast<TEEEAuswahlFeld*>(rows[13]);
  ASSERT_TRUE(file && ordinal && csv);
  EXPECT_EQ(file->Edit->text(), "record.dat");
  EXPECT_TRUE(ordinal->Switch->isChecked());
  // The switch must be at least as wide as its size hint, so its caption is not cut.
  EXPECT_GE(csv->Switch->width(), csv->Switch->sizeHint().width()) << "its caption shows whole";
  file->Edit->setText("messung.csv");
  // Here the Return key commits the edit, unlike the decimals edit above, which calls CommitValue.
  QTest::keyClick(file->Edit, Qt::Key_Return);
  EXPECT_EQ(r->FileName, "messung.csv");
  EXPECT_EQ(r->FileLabel->text(), "messung.csv");
  // Numbering starts on and the csv form off, so one click on each turns them over.
  ordinal->Switch->click();
  csv->Switch->click();
  EXPECT_FALSE(r->Ordinal);
  EXPECT_TRUE(r->CsvFile);
  TPropertyEditor::HidePanel();
}

TEST_F(InstrumentTest, RelayPageFollowsShowDenom) {
  auto* relay = Add<TPXInOut>();
  TPropertyEditor::ShowListing(relay->GetListing(), relay->AsObject());
  // Entry 7 is the size row: Titel, Linie, name, input, output, Linie, position, size.
  auto* size = dynamic_cast<TEEEIntPaar*>(TPXInOut::Listing->Entries[7]);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->Caption, QStringLiteral("Abmaße"));
  // The height edit is disabled and follows the relay. Turning the name off changes it from 60 to
  // 40 without any edit on the page.
  EXPECT_FALSE(size->Edit2->isEnabled());
  EXPECT_EQ(size->Edit2->text(), "60");
  auto* name = dynamic_cast<TEEEZeichenUAuswahl*>(TPXInOut::Listing->Entries[2]);
  ASSERT_TRUE(name);
  EXPECT_TRUE(name->Switch->isChecked());
  name->Switch->click();
  EXPECT_FALSE(relay->ShowDenom);
  EXPECT_EQ(relay->height(), 40);
  EXPECT_EQ(size->Edit2->text(), "40");
  TPropertyEditor::HidePanel();
}

TEST_F(InstrumentTest, LedAndPicturePagesListTheirRowsInOrder) {
  // The LED lists its night colour as 0 and ten lit colours as 1 to 10. The picture lists ten
  // files as 1 to 10.
  std::vector<std::string> colours = {"Farbe Nachtfarbe (=0)"}, files;
  for (int k = 1; k <= 10; ++k) {
    colours.push_back("Farbe Leuchtfarbe (=" + std::to_string(k) + ")");
    files.push_back("BildDatei Bilddatei (=" + std::to_string(k) + ")");
  }
  EXPECT_EQ(Rows(TPXled::Listing),
            Join({{"Titel LED-Anzeige", "Linie", "ZeichenUAuswahl Name/Zeigen",
                   "EingangUAuswahl Eingang/Zeigen", "Linie"},
                  PositionRows,
                  {"Linie", "IntFeld Anzahl Farben"},
                  colours,
                  {"Linie", "Font Schriftart", "Farbe Rahmenfarbe", "IntFeld Rahmenbreite", "Linie",
                   "Beschreibung 200", "Linie"}}));
  EXPECT_EQ(Rows(TPXPicture::Listing),
            Join({{"Titel Bildanzeige", "Linie", "ZeichenUAuswahl Name/Zeigen",
                   "EingangUAuswahl Eingang/Zeigen", "Linie",
                   "Auswahlbox Bildmodus/Einpassen/Strecken/Feste Breite/Feste Höhe/"
                   "Originalgröße",
                   "Linie"},
                  PositionRows,
                  {"Linie", "IntFeld Anzahl Bilder"},
                  files,
                  {"Linie", "RealFeld Anfangswert", "Linie", "Font Schriftart", "Farbe Rahmenfarbe",
                   "IntFeld Rahmenbreite", "Linie", "Beschreibung 220", "Linie"}}));
  // One paragraph on the LED's page, a single CR before the second one on the picture's.
  EXPECT_EQ(Description(TPXled::Listing).find('\r'), std::string::npos);
  // The picture's help has a lone CR before its second paragraph and no LF.
  EXPECT_NE(Description(TPXPicture::Listing).find("aufgerundet.\rDas Instrument"),
            std::string::npos);
  EXPECT_EQ(Description(TPXPicture::Listing).find('\n'), std::string::npos);
}

// The rows of a numbered family (colours, picture files, switch captions) belong to the class's
// one page and follow the count of the instrument the page shows; copying another instrument of
// the class, or setting its count, leaves them as they are.
TEST_F(InstrumentTest, NumberedRowsFollowTheShownInstrumentOnly) {
  // Function pointers let one loop drive three classes. The lambdas capture nothing, so they
  // convert to these pointer types.
  struct TCase {
    const char* Class;
    TEEListing* (*Listing)();
    TPXElement* (*New)();
    void (*SetCount)(TPXElement*, int);
    QString RowCaption;
  };
  const std::vector<TCase> cases = {
      {"LED", [] { return TPXled::Listing; },
       [] { return TPXElement::FromObject(TPXled::FileSet->Factory()); },
       [](TPXElement* e, int n) { As<TPXled>(e->AsObject())->SetColorQty(n); },
       QStringLiteral("Leuchtfarbe")},
      {"picture", [] { return TPXPicture::Listing; },
       [] { return TPXElement::FromObject(TPXPicture::FileSet->Factory()); },
       [](TPXElement* e, int n) { As<TPXPicture>(e->AsObject())->SetPicQty(n); },
       QStringLiteral("Bilddatei")},
      {"switch bar", [] { return TPXSwitch::Listing; },
       [] { return TPXElement::FromObject(TPXSwitch::FileSet->Factory()); },
       [](TPXElement* e, int n) { As<TPXSwitch>(e->AsObject())->SetSwitchQty(n); },
       QStringLiteral("Beschriftung")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class);
    // Two instruments of one class share one page. Only the one the page is shown for may set how
    // many numbered rows are visible.
    TPXElement* shown = c.New();
    TPXElement* other = c.New();
    c.SetCount(shown, 4);
    c.SetCount(other, 1);
    TEEListing* listing = c.Listing();
    // Counts the rows whose caption starts with the family's caption and which are not hidden.
    auto visible = [&] {
      int n = 0;
      for (TEEEintrag* e : listing->Entries)
        if (e->Caption.startsWith(c.RowCaption) && !e->isHidden()) ++n;
      return n;
    };
    TPropertyEditor::ShowListing(listing, shown->AsObject());
    EXPECT_EQ(visible(), 4);
    other->Duplicate(); // reads every entry of the other instrument, its count first
    EXPECT_EQ(visible(), 4) << "after a copy of the other instrument";
    // Setting a count on the other instrument does not change the visible rows.
    c.SetCount(other, 5);
    EXPECT_EQ(visible(), 4) << "after a count set on the other instrument";
    // A count set on the shown instrument changes the visible rows at once, from 4 to 2.
    c.SetCount(shown, 2);
    EXPECT_EQ(visible(), 2) << "after a count set on the shown instrument";
    // Showing the page for the other instrument brings in its own count of 5.
    TPropertyEditor::ShowListing(listing, other->AsObject());
    EXPECT_EQ(visible(), 5);
    TPropertyEditor::HidePanel();
  }
}

namespace {

/// The shown rows of listing follow each other from the top without a gap.
void ExpectClosedUp(TEEListing* listing) {
  // Hidden rows are skipped. Each shown row must start where the shown rows above it end, so a
  // hidden row takes no height.
  int y = 0;
  for (TEEEintrag* e : listing->Entries) {
    if (e->isHidden()) continue;
    EXPECT_EQ(e->y(), y) << e->Caption.toStdString();
    y += e->height();
  }
}

// The caption is compared whole, after being read as UTF-8 so captions with umlauts match. Returns
// nullptr when no row carries it.
TEEEintrag* RowCaptioned(TEEListing* listing, const char* caption) {
  for (TEEEintrag* e : listing->Entries)
    if (e->Caption == QString::fromUtf8(caption)) return e;
  return nullptr;
}

} // namespace

// A page shown for the first time already closes up the rows of the members an instrument does
// not use: a new switch bar shows two captions, a new LED its night colour and one lit colour, a
// new picture one file, and the rows after them follow directly.
TEST_F(InstrumentTest, HiddenRowsTakeNoSpaceAtTheFirstShowing) {
  struct TCase {
    const char* Class;
    void (*Build)();
    TEEListing* (*Listing)();
    TPXElement* (*New)();
    const char* After; ///< the first row after the members
    int AfterTop;
    int PageHeight;
  };
  // AfterTop and PageHeight are the expected pixel positions on a first showing. They depend on
  // the heights of every shown row above.
  const TCase cases[] = {
      {"switch bar", &TPXSwitch::BuildListing, [] { return TPXSwitch::Listing; },
       [] { return TPXElement::FromObject(TPXSwitch::FileSet->Factory()); }, "Schriftart", 405,
       1017},
      {"LED", &TPXled::BuildListing, [] { return TPXled::Listing; },
       [] { return TPXElement::FromObject(TPXled::FileSet->Factory()); }, "Schriftart", 324, 646},
      {"picture", &TPXPicture::BuildListing, [] { return TPXPicture::Listing; },
       [] { return TPXElement::FromObject(TPXPicture::FileSet->Factory()); }, "Anfangswert", 325,
       708},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class);
    c.Build(); // a page never shown yet
    TEEListing* listing = c.Listing();
    // The page is shown for a new instrument, so only its default count of numbered rows should be
    // visible.
    TPropertyEditor::ShowListing(listing, c.New()->AsObject());
    TEEEintrag* after = RowCaptioned(listing, c.After);
    ASSERT_TRUE(after);
    // The first row after the numbered family must sit directly below the visible members, and the
    // page must be no taller than its shown rows.
    EXPECT_EQ(after->y(), c.AfterTop);
    EXPECT_EQ(listing->Content->height(), c.PageHeight);
    ExpectClosedUp(listing);
    // The picture is kept only when PEXARO_SCREENSHOT_DIR is set.
    KeepPicture(listing->Content->grab().toImage(), QStringLiteral("page-%1.png").arg(c.Class));
    TPropertyEditor::HidePanel();
  }
}

// The help texts break their lines where the text has a line end, also the lone CR of the
// switch bar's, the recorder's, the picture's and the relay's pages.
TEST_F(InstrumentTest, HelpTextsShowEveryParagraph) {
  // Breaks counts the LFs in the text the description box shows. A CR LF pair and a lone CR each
  // count as one break.
  struct TCase {
    const char* Class;
    TEEListing* (*Listing)();
    int Breaks;
  };
  const TCase cases[] = {{"switch bar", [] { return TPXSwitch::Listing; }, 3},
                         {"recorder", [] { return TPXFileRec::Listing; }, 1},
                         {"picture", [] { return TPXPicture::Listing; }, 1},
                         {"relay", [] { return TPXInOut::Listing; }, 1},
                         {"numeric display", [] { return TPXNumericDisp::Listing; }, 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class);
    TEEEBeschreibung* help = nullptr;
    // The last description row on the page is taken.
    for (TEEEintrag* e : c.Listing()->Entries)
      if (auto* d = dynamic_cast<TEEEBeschreibung*>(e)) help = d;
    ASSERT_TRUE(help);
    const QString shown = help->TextBox->text();
    EXPECT_EQ(shown.count(QLatin1Char('\n')), c.Breaks);
    // No CR may reach the shown text, so a lone CR must have been turned into a line break.
    EXPECT_FALSE(shown.contains(QLatin1Char('\r')));
    KeepPicture(c.Listing()->Content->grab().toImage(), QStringLiteral("help-%1.png").arg(c.Class));
  }
}

// Every table the program registers (instruments, sheets, settings, ports) is sound: each row
// fits the properties it edits and each page place names an entry.
TEST_F(InstrumentTest, EveryPropertyTableIsSound) {
  // The program registers at least 18 sets. Check returns an empty string for a sound table and
  // otherwise a text that is reported with the set's tag.
  ASSERT_GE(FileLoad.SetList.size(), 18u);
  for (const auto& set : FileLoad.SetList)
    EXPECT_EQ(set->Table.Check(), "") << set->Tag;
}
