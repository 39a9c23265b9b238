// The property panel page "Blatthintergrund": colours and picture of the current sheet.
#include "propertypanel/uBackgroundPage.h"

#include "document/uSheet.h"
#include "propertypanel/uPropertyEditor.h"

TEEListing* BackgroundListing = nullptr;

TEEListing* BuildBackgroundListing() {
  BackgroundListing = BuildPage(SheetTable());
  return BackgroundListing;
}

void ShowBackgroundPage() {
  if (!CurrentSheet) return;
  TPropertyEditor::HidePanel();
  TPropertyEditor::ShowListing(BackgroundListing, static_cast<TFLObject>(CurrentSheet));
}
