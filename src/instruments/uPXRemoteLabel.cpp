// The remote label.
#include "instruments/uPXRemoteLabel.h"

#include "document/uSheet.h"
#include "instruments/uPXInstrument.h"
#include "protocol/uTerminal.h"

#include <mutex>

TFLSet* TPXRemoteLabel::FileSet = nullptr;
TEEListing* TPXRemoteLabel::Listing = nullptr;

TPXRemoteLabel::TPXRemoteLabel(TSheet* sheet) : TPXElement(sheet) {
  RuleKind = rkText;
  FileLoadSet = FileSet;
  resize(200, 50);
  TextLabel = MakeLabel(this, Qt::AlignCenter, 12);
  TextLabel->setWordWrap(true);
  TextLabel->setGeometry(8, 8, width() - 16, height() - 16);
  TextLabel->setText(QString::fromLatin1(EmptyText));
  Text = EmptyText;
  IsNumber = false;
  TimedRefresh = true;
  Streaming = false;
  HiddenAtRun = false;
  UpdateDisplay();
  show(); // instruments are visible from the start; run mode hides some
  CreateEditComp();
}

void TPXRemoteLabel::UpdateDisplay() {
  if (IsNumber) return;
  TextLabel->setText(QString::fromStdString(Text));
}

void TPXRemoteLabel::ResetValue() {
  std::unique_lock<std::mutex> lock;
  if (Terminal) lock = std::unique_lock<std::mutex>(Terminal->DecoderLock);
  Text = EmptyText;
  UpdateDisplay();
}

void TPXRemoteLabel::Layout() {
  if (!TextLabel) return; // resize events during construction
  const int f = FrameWidth;
  TextLabel->setGeometry(f, f, width() - 2 * f, height() - 2 * f);
}

void TPXRemoteLabel::SetFont(const TFontDesc& font) {
  ApplyFont(TextLabel, font);
  SyncEditComp();
}

TFLObject TPXRemoteLabel::Factory() {
  return (new TPXRemoteLabel(CurrentSheet))->AsObject();
}

void TPXRemoteLabel::RegisterSet() {
  FileSet = FileLoad.CreateSet("PXREMOTELABEL", &TPXRemoteLabel::Factory);
  RegisterDenom();
  RegisterSource();
  RegisterPosition();
  RegisterSize();
  FileLoad.Add<TFLEFont>(
      "font", [](TFLObject o) { return FontOf(As<TPXRemoteLabel>(o)->TextLabel); },
      [](TFLObject o, TFontDesc v) { As<TPXRemoteLabel>(o)->SetFont(v); });
  RegisterBckGndColor();
  RegisterFrameColor();
  RegisterFrameWidth();
}

void TPXRemoteLabel::BuildListing() {
  Listing = new TEEListing();
  TEEETitel::Add("Fernanzeige");
  TEEELinie::Add();
  TEEEZeichenfeld::Add(
      "Name", [](TFLObject o) { return TPXElement::FromObject(o)->Denom; },
      [](TFLObject o, std::string v) { TPXElement::FromObject(o)->SetDenom(v); });
  TEEEEingang::Add([](TFLObject o) { return TPXElement::FromObject(o)->RuleText; },
                   [](TFLObject o, std::string v) { TPXElement::FromObject(o)->SetSource(v); });
  TEEELinie::Add();
  ListPositionRows();
  TEEELinie::Add();
  TEEEFont::Add(
      "Schriftart", [](TFLObject o) { return FontOf(As<TPXRemoteLabel>(o)->TextLabel); },
      [](TFLObject o, TFontDesc v) { As<TPXRemoteLabel>(o)->SetFont(v); });
  ListBackColorRow();
  ListFrameRows();
  ListDescriptionAndFinish(
      100, "Zeigt Zeichenfolge (\"S\") an, die über den in Signaleingang definierten Kanal "
           "eingeht.\r\nBsp: Mit Eingang \"#5\" erscheint die Anzeige \"Eins\" beim Befehl "
           "\"#5SEins;\"");
}
