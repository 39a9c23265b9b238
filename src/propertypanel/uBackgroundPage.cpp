// The property panel page "Blatthintergrund": colours and picture of the current sheet.
#include "propertypanel/uBackgroundPage.h"

#include "document/uSheet.h"
#include "document/uSheetBckgnd.h"
#include "propertypanel/uPropertyEditor.h"

TEEListing* BackgroundListing = nullptr;

namespace {

TEEEIntPaar* SizeRow = nullptr;

TSheetBckgnd* B(TFLObject o) {
  return static_cast<TSheetBckgnd*>(o);
}

/// The size row by PicMode: which field may be typed into and which sizes it shows.
void UpdateSizeRow(TSheetBckgnd* bg) {
  if (!SizeRow || TPropertyEditor::TargetObject != bg) return;
  const int mode = bg->PicMode;
  SizeRow->Edit1->setEnabled(mode == TSheetBckgnd::pmStretch || mode == TSheetBckgnd::pmFixWidth);
  SizeRow->Edit2->setEnabled(mode == TSheetBckgnd::pmStretch || mode == TSheetBckgnd::pmFixHeight);
  SizeRow->Edit1->setText(QString::number(bg->ShownWidth()));
  SizeRow->Edit2->setText(QString::number(bg->ShownHeight()));
}

const char* const Description = "Hintergrundfarben und Hintergrundbild.\n"
                                "Die Einstellungen beziehen sich nur auf das aktuelle Blatt. "
                                "Weitere Blätter werden getrennt eingestellt.";

} // namespace

TEEListing* BuildBackgroundListing() {
  BackgroundListing = new TEEListing;
  TEEETitel::Add("Blatthintergrund");
  TEEELinie::Add();
  TEEEFarbe::Add(
      "Ausführen", [](TFLObject o) { return B(o)->RunColor; },
      [](TFLObject o, int32_t v) { B(o)->SetRunColor(v); });
  TEEEFarbe::Add(
      "Bearbeiten", [](TFLObject o) { return B(o)->EditColor; },
      [](TFLObject o, int32_t v) { B(o)->SetEditColor(v); });
  TEEELinie::Add();
  TEEEAuswahlbox::Add(
      "Bildmodus", {"Strecken", "Feste Breite", "Feste Höhe", "Originalgröße"},
      [](TFLObject o) {
        UpdateSizeRow(B(o));
        return B(o)->PicMode;
      },
      [](TFLObject o, int32_t v) { B(o)->SetPicMode(v); });
  SizeRow = TEEEIntPaar::Add(
      "Abmaße", "Breite", "Höhe", [](TFLObject o) { return B(o)->ShownWidth(); },
      [](TFLObject o, int32_t v) { B(o)->SetPicWidth(v); },
      [](TFLObject o) { return B(o)->ShownHeight(); },
      [](TFLObject o, int32_t v) { B(o)->SetPicHeight(v); });
  TEEEBildDatei::Add(
      "Bilddatei", [](TFLObject o) { return B(o)->PicFile; },
      [](TFLObject o, std::string v) { B(o)->SetPicFile(v); });
  TEEELinie::Add();
  TEEEBeschreibung::Add(80, Description);
  TEEELinie::Add();
  TSheetBckgnd::OnUpdateSizeRow = UpdateSizeRow;
  return BackgroundListing;
}

void ShowBackgroundPage() {
  if (!CurrentSheet) return;
  TPropertyEditor::HidePanel();
  TPropertyEditor::ShowListing(BackgroundListing, CurrentSheet->Background.get());
}
