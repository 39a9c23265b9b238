// The property panel page "Blatthintergrund": colours and picture of the current sheet.
#include "propertypanel/uBackgroundPage.h"

#include "core/uProperty.h"
#include "document/uSheet.h"
#include "document/uSheetBckgnd.h"
#include "propertypanel/uPropertyEditor.h"

TEEListing* BackgroundListing = nullptr;

namespace {

TEEEIntPaar* SizeRow = nullptr;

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
  using T = TSheetBckgnd;
  TEEEFarbe::Add("Ausführen", Prop(&T::RunColor, &T::SetRunColor));
  TEEEFarbe::Add("Bearbeiten", Prop(&T::EditColor, &T::SetEditColor));
  TEEELinie::Add();
  TEEEAuswahlbox::Add(
      "Bildmodus", {"Strecken", "Feste Breite", "Feste Höhe", "Originalgröße"},
      [](TFLObject o) {
        UpdateSizeRow(ObjectAs<T>(o));
        return ObjectAs<T>(o)->PicMode;
      },
      [](TFLObject o, int32_t v) { ObjectAs<T>(o)->SetPicMode(v); });
  // The fields show the drawn size where the mode derives it from the picture.
  SizeRow = TEEEIntPaar::Add("Abmaße", "Breite", "Höhe", Prop(&T::ShownWidth, &T::SetPicWidth),
                             Prop(&T::ShownHeight, &T::SetPicHeight));
  TEEEBildDatei::Add("Bilddatei", Prop(&T::PicFile, &T::SetPicFile));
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
