// The colour and font rows of the property panel.
#include "propertypanel/uColorFontRows.h"

#include "protocol/uLists.h"
#include "widgets/uColors.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QToolButton>

// ---------------------------------------------------------------------------------------------
// Colour

TEEEFarbe::TEEEFarbe(const std::string& caption, TFLAccessor<int32_t> color)
    : Color(std::move(color)) {
  // The swatch and the button open the same dialog. The dialog is made once and parented to the
  // row, so Qt deletes it along with the row.
  MakeCaption(caption);
  Edit = MakeEdit(140, 7, 90, [this](TFLObject o) { CommitText(o); });
  Swatch = MakeSwatch(235, 92, [this](TFLObject o) { ChooseColor(o); });
  Button = MakeDialogButton([this](TFLObject o) { ChooseColor(o); });
  Dialog = new QColorDialog(this);
  Dialog->setOption(QColorDialog::DontUseNativeDialog);
}

TEEEFarbe* TEEEFarbe::Add(const std::string& caption, TFLAccessor<int32_t> color) {
  return new TEEEFarbe(caption, std::move(color));
}

// The edit, the swatch and the dialog are kept in step, so the dialog always opens on the stored
// colour.
void TEEEFarbe::LoadValue(TFLObject target) {
  const int32_t c = Color.Get(target);
  Edit->setText(QString::fromStdString(ColorToText(c)));
  Swatch->SetColor(c);
  Dialog->setCurrentColor(ColorToQColor(c));
}

// Text that does not parse changes nothing: the edit keeps the bad text and the stored value
// stays. The views are updated before the write.
void TEEEFarbe::CommitText(TFLObject target) {
  int32_t c = 0;
  if (!StrToIntOk(Edit->text().toStdString(), c)) return;
  Swatch->SetColor(c);
  Dialog->setCurrentColor(ColorToQColor(c));
  Color.Set(target, c);
}

// A cancelled dialog, or a target that StillShown rejects, leaves the edit, the swatch and the
// stored value untouched.
void TEEEFarbe::ChooseColor(TFLObject target) {
  if (Dialog->exec() != QDialog::Accepted || !StillShown(target)) return;
  const int32_t c = QColorToColor(Dialog->currentColor());
  Swatch->SetColor(c);
  Edit->setText(QString::fromStdString(ColorToText(c)));
  Color.Set(target, c);
}

// ---------------------------------------------------------------------------------------------
// Font

TEEEFont::TEEEFont(const std::string& caption, TFLAccessor<TFontDesc> font)
    : Font(std::move(font)) {
  MakeCaption(caption);
  NameEdit = MakeEdit(140, 7, 90, [this](TFLObject o) { CommitFields(o); });
  SizeEdit = MakeEdit(235, 7, 35, [this](TFLObject o) { CommitFields(o); });
  Swatch = MakeSwatch(275, 52, [this](TFLObject o) { ChooseColor(o); });
  Button = MakeDialogButton([this](TFLObject o) { ChooseFont(o); });
  FontDialog = new QFontDialog(this);
  FontDialog->setOption(QFontDialog::DontUseNativeDialog);
  ColorDialog = new QColorDialog(this);
  ColorDialog->setOption(QColorDialog::DontUseNativeDialog);
}

TEEEFont* TEEEFont::Add(const std::string& caption, TFLAccessor<TFontDesc> font) {
  return new TEEEFont(caption, std::move(font));
}

// A value with any bit of the top byte set counts as a system colour. For example, 0xFF000008 is
// shown as 0.
void TEEEFont::ShowWorkFont() {
  NameEdit->setText(QString::fromStdString(WorkFont.Name));
  SizeEdit->setText(QString::number(WorkFont.Size));
  // A system colour (the platform's default font colour) is shown as black.
  Swatch->SetColor((WorkFont.Color & 0xFF000000) != 0 ? 0 : WorkFont.Color);
}

// WorkFont is a working copy. Every commit writes all of it, including bold and the other flags
// this row only changes through the dialog.
void TEEEFont::LoadValue(TFLObject target) {
  WorkFont = Font.Get(target);
  ShowWorkFont();
}

// Both edits use this. A size that does not parse puts the old size back in the edit, but the name
// is still taken and the whole font is committed.
void TEEEFont::CommitFields(TFLObject target) {
  WorkFont.Name = NameEdit->text().toStdString();
  int32_t size = 0;
  if (StrToIntDigits(SizeEdit->text().toStdString(), size))
    WorkFont.Size = size;
  else
    SizeEdit->setText(QString::number(WorkFont.Size));
  Font.Set(target, WorkFont);
}

// The dialog starts from the working copy. An empty family becomes "default", and a non-positive
// pointSize (a font sized in pixels) keeps the old size.
void TEEEFont::ChooseFont(TFLObject target) {
  QFont f(QString::fromStdString(WorkFont.Name), WorkFont.Size);
  f.setBold(WorkFont.Bold);
  f.setItalic(WorkFont.Italic);
  f.setUnderline(WorkFont.Underline);
  f.setStrikeOut(WorkFont.StrikeOut);
  FontDialog->setCurrentFont(f);
  if (FontDialog->exec() != QDialog::Accepted || !StillShown(target)) return;
  const QFont chosen = FontDialog->selectedFont();
  WorkFont.Name =
      chosen.family().isEmpty() ? std::string("default") : chosen.family().toStdString();
  if (chosen.pointSize() > 0) WorkFont.Size = chosen.pointSize();
  WorkFont.Bold = chosen.bold();
  WorkFont.Italic = chosen.italic();
  WorkFont.Underline = chosen.underline();
  WorkFont.StrikeOut = chosen.strikeOut();
  ShowWorkFont();
  Font.Set(target, WorkFont);
}

// The dialog starts from the swatch, which shows black for a system colour. Accepting it therefore
// replaces a system colour with the chosen one.
void TEEEFont::ChooseColor(TFLObject target) {
  ColorDialog->setCurrentColor(ColorToQColor(Swatch->Color()));
  if (ColorDialog->exec() != QDialog::Accepted || !StillShown(target)) return;
  WorkFont.Color = QColorToColor(ColorDialog->currentColor());
  Swatch->SetColor(WorkFont.Color);
  Font.Set(target, WorkFont);
}
