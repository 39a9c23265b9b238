// The picture.
#include "instruments/uPXPicture.h"

#include "document/uProjectPath.h"
#include "instruments/uIndexedFamily.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
/// Sizes the element takes from its picture stay within what the size setters accept.
constexpr int MaxElementSize = 9000;
/// A picture control may reach far beyond the container (mode fit), but not beyond what a
/// widget can be.
constexpr double MaxControlSize = QWIDGETSIZE_MAX;

/// x rounded to the nearest integer (halves to even) and kept within 0 ... limit.
int RoundedWithin(double x, double limit) {
  return static_cast<int>(std::nearbyint(std::clamp(x, 0.0, limit)));
}

namespace Props {
using P = TPXPicture;
constexpr auto ViewMode = Prop(&P::ViewMode, &P::SetViewMode);
constexpr auto PicQty = Prop(&P::PicQty, &P::SetPicQty);
constexpr auto Font = Prop(&P::Font, &P::SetFont);
/// The file of picture i.
TFLAccessor<std::string> File(int i) {
  return PropAt(&P::IndexedFile, &P::SetIndexedFile, i);
}
} // namespace Props
} // namespace

// ---------------------------------------------------------------- picture control

TPictureView::TPictureView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPictureView::SetPicture(TPictureHandle picture) {
  Picture = std::move(picture);
  update();
}

void TPictureView::SetScaling(bool proportional, bool stretch) {
  if (proportional == Proportional && stretch == Stretch) return;
  Proportional = proportional;
  Stretch = stretch;
  update();
}

QSize TPictureView::DrawnSize() const {
  const QSize own = OwnSize();
  if (own.isEmpty()) return QSize();
  if (Stretch) return size();
  if (Proportional && (own.width() > width() || own.height() > height()))
    return own.scaled(size(), Qt::KeepAspectRatio);
  return own;
}

TPictureRead TPictureView::Prepare() {
  if (!Picture) return TPictureRead::Ok;
  const TPictureRead read =
      TPictureStore::Instance().Need(Picture, DrawnSize() * devicePixelRatioF());
  update();
  return read;
}

void TPictureView::paintEvent(QPaintEvent*) {
  if (Empty()) return;
  const QImage& image = Picture->Image();
  QPainter p(this);
  const QSize drawn = DrawnSize();
  if (drawn == image.size()) {
    p.drawImage(0, 0, image);
    return;
  }
  // Scaled while painting, only the part that is exposed: no scaled copy of it is kept per
  // control, however large the control.
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(QPoint(0, 0), drawn), image);
}

// ---------------------------------------------------------------- instrument

TPXPicture::TPXPicture(TSheet* sheet) : TPXClass(sheet) {
  RuleKind = rkNumber;
  resize(200, 200);
  PicReads.fill(TPictureRead::Ok);
  Container = new QWidget(this);
  Container->setAutoFillBackground(true);
  QPalette pal = Container->palette();
  pal.setColor(QPalette::Window, ColorToQColor(0x00808080));
  Container->setPalette(pal);
  Container->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (auto& view : Pictures) {
    view = new TPictureView(Container);
    view->hide();
  }
  View(CurrentPicture)->show();
  NoteLabel = MakeLabel(Container, Qt::AlignCenter, 0);
  NoteLabel->setWordWrap(true);
  TFontDesc noteFont = FontOf(NoteLabel);
  noteFont.Color = 0x00FFFFFF; // white on the grey container
  ApplyFont(NoteLabel, noteFont);
  NoteLabel->hide();
  CaptionLabel = MakeLabel(Container, Qt::AlignLeft | Qt::AlignTop, 0);
  TFontDesc font = FontOf(CaptionLabel);
  font.Color = 0x0000FF00; // green
  ApplyFont(CaptionLabel, font);
  Container->show();
  StartValue = 1.0; // a new picture instrument shows picture 1
  Value = 1.0;
  ShownValue = 1.0;
  TimedRefresh = true;
  RedrawEveryTick = true;
  Streaming = false;
  HiddenAtRun = false;
  NameChanged();
  Layout();
  show();
  CreateEditComp();
}

void TPXPicture::UpdateDisplay() {
  const int index = ValueIndex(ShownValue, PicQty);
  if (index > 0) {
    ShowPicture(index);
    if (!HiddenAtRun) return;
    show();
    HiddenAtRun = false;
    return;
  }
  if (HiddenAtRun) return;
  HiddenAtRun = true;
  // Edit mode and the compile-state display show the instruments hidden at run time.
  if (EditMode || CompileStateShown)
    ShowPicture(1);
  else
    hide();
}

void TPXPicture::NameChanged() {
  CaptionLabel->setText(QString::fromStdString(NameRuleText("=")));
  CaptionLabel->adjustSize();
}

void TPXPicture::Layout() {
  if (!CaptionLabel) return; // resize events during construction
  const int f = FrameWidth;
  Container->setGeometry(f, f, std::max(width() - 2 * f, 0), std::max(height() - 2 * f, 0));
  NoteLabel->setGeometry(Container->rect().adjusted(4, 4, -4, -4));
  CaptionLabel->move(4, 2);
  FitPicture(CurrentPicture);
  AdjustElementSize();
  PropertiesChanged(AsObject()); // the page's size fields show the new size
  SyncEditComp();
  if (OnMarkingChanged) OnMarkingChanged();
}

void TPXPicture::SetStartValue(double value) {
  StartValue = value;
  RedisplayAfter([&] { Value = value; });
  SyncEditComp();
}

void TPXPicture::ShowPicture(int k) {
  if (k == CurrentPicture || k < 1 || k > MaxPictures) return;
  View(CurrentPicture)->hide();
  CurrentPicture = k;
  // Fitted again: the element may have changed its size while another picture was shown.
  FitPicture(k);
  View(k)->show();
  UpdateNote();
  AdjustElementSize();
}

void TPXPicture::LoadPicture(int i) {
  if (i < 1 || i > MaxPictures) return;
  const std::string& name = PicFiles[i - 1];
  TPictureHandle picture;
  PicReads[i - 1] =
      name.empty() ? TPictureRead::Ok : TPictureStore::Instance().Open(AbsoluteName(name), picture);
  View(i)->SetPicture(std::move(picture));
  View(i)->setVisible(i == CurrentPicture);
  UpdateNote();
}

void TPXPicture::FitPicture(int i) {
  if (i < 1 || i > MaxPictures || i > PicQty) return;
  TPictureView* view = View(i);
  const QSize own = view->OwnSize();
  if (own.isEmpty()) return;
  view->SetScaling(ViewMode == vmFit || ViewMode == vmFixWidth || ViewMode == vmFixHeight,
                   ViewMode == vmStretch);
  const int cw = Container->width(), ch = Container->height();
  if (ViewMode != vmFit) {
    view->setGeometry(0, 0, cw, ch);
  } else {
    // The control takes the picture's proportions and covers the container; the container
    // cuts off what reaches beyond it on one side.
    const double r = static_cast<double>(own.width()) / own.height();
    if (r > static_cast<double>(cw) / ch)
      view->setGeometry(0, 0, RoundedWithin(ch * r, MaxControlSize), ch);
    else
      view->setGeometry(0, 0, cw, RoundedWithin(cw / r, MaxControlSize));
  }
  // Decoded (once for the project) at the size it is drawn now.
  const TPictureRead read = view->Prepare();
  if (read == PicReads[i - 1]) return;
  PicReads[i - 1] = read;
  UpdateNote();
}

void TPXPicture::AdjustElementSize() {
  const TPictureView* view = View(CurrentPicture);
  if (view->Empty()) return;
  const int f = FrameWidth, W = width(), H = height();
  const QSize own = view->OwnSize();
  const double r = static_cast<double>(own.width()) / own.height();
  QSize target = size();
  switch (ViewMode) {
  case vmFixWidth:
    target.setHeight(2 * f + RoundedWithin((W - 2 * f) / r, MaxElementSize));
    break;
  case vmFixHeight:
    target.setWidth(2 * f + RoundedWithin((H - 2 * f) * r, MaxElementSize));
    break;
  case vmOrig:
    if (own != Container->size()) target = own + QSize(2 * f, 2 * f);
    break;
  default:
    return;
  }
  target = target.boundedTo(QSize(MaxElementSize, MaxElementSize));
  if (target == size()) return;
  resize(target);
  // A hidden element gets its resize event only when it is shown: lay it out now.
  Layout();
}

std::string TPXPicture::PictureNote() const {
  const int i = CurrentPicture;
  const std::string head = "Bild " + std::to_string(i), name = PicFiles[i - 1];
  switch (PicReads[i - 1]) {
  case TPictureRead::Missing:
    return head + " fehlt: " + name;
  case TPictureRead::NotAFile:
    return head + " ist keine Datei: " + name;
  case TPictureRead::Unreadable:
    return head + " nicht lesbar: " + name;
  case TPictureRead::TooLarge:
    return head + " zu groß: " + name;
  case TPictureRead::Ok:
    break;
  }
  return {};
}

void TPXPicture::UpdateNote() {
  const std::string note = PictureNote();
  NoteLabel->setText(QString::fromStdString(note));
  NoteLabel->setVisible(!note.empty());
  CaptionLabel->raise();
}

// ---------------------------------------------------------------- properties

void TPXPicture::SetViewMode(int mode) {
  if (mode < vmFit || mode > vmOrig || mode == ViewMode) return;
  ViewMode = mode;
  for (int i = 1; i <= PicQty; ++i)
    FitPicture(i);
  AdjustElementSize();
  PropertiesChanged(AsObject()); // the page's size fields follow the mode
  SyncEditComp();
  if (OnMarkingChanged) OnMarkingChanged();
}

void TPXPicture::SetPicQty(int value) {
  value = std::clamp(value, 1, MaxPictures);
  if (value == PicQty) return;
  PicQty = value;
  PropertiesChanged(AsObject()); // the page shows the files in use
}

std::string TPXPicture::IndexedFile(int i) const {
  return i >= 1 && i <= MaxPictures ? PicFiles[i - 1] : std::string();
}

void TPXPicture::SetIndexedFile(int i, const std::string& name) {
  if (i < 1 || i > MaxPictures) return;
  PicFiles[i - 1] = name;
  LoadPicture(i);
  FitPicture(i);
  AdjustElementSize();
  SyncEditComp();
  if (OnMarkingChanged) OnMarkingChanged();
}

void TPXPicture::SetFont(const TFontDesc& font) {
  ApplyFont(CaptionLabel, font);
  CaptionLabel->adjustSize();
  SyncEditComp();
}

void TPXPicture::DescribeProperties(TPropertyTable& t) {
  t.Title("Bildanzeige");
  t.Line();
  InstrumentEntries::NameRule(t, false);
  t.Line();
  t.Enum("viewMode", {"fit", "stretch", "fixWidth", "fixHeight", "orig"}, Props::ViewMode)
      .Row(ChoiceRow("Bildmodus",
                     {"Einpassen", "Strecken", "Feste Breite", "Feste Höhe", "Originalgröße"}));
  t.Line();
  ElementEntries::Placement(t);
  // The sizes the view mode derives from the picture are shown, not typed.
  t.At("size").EnabledIf([](TFLObject o, int field) {
    const int mode = As<TPXPicture>(o)->ViewMode;
    return mode != vmOrig && mode != (field == 1 ? vmFixHeight : vmFixWidth);
  });
  t.Line();
  t.Integer("picQty", Props::PicQty).Row(NumberRow("Anzahl Bilder"));
  // The files of the pictures in use: picture i while i <= PicQty.
  for (int i = 1; i <= MaxPictures; ++i)
    t.String("picFile" + std::to_string(i), Props::File(i))
        .Row(PictureRow("Bilddatei (=" + std::to_string(i) + ")"))
        .WrittenIf(MemberInUse(&TPXPicture::PicQty, 1, i));
  t.Line();
  ElementEntries::StartValue(t, "init").Row(NumberRow("Anfangswert"));
  t.Line();
  t.Font("font", Props::Font).Row(FontRow("Schriftart"));
  ElementEntries::FrameColorAndWidth(t);
  ElementEntries::Description(
      t, 220,
      "Bildanzeige für die Formate PNG, BMP und JPG. Es können bis zu 10 Bilder "
      "hinterlegt werden. Jedem Bild ist ein Index zugeordnet über welchen es über "
      "den Eingang angewählt werden kann. Ein Eingangswert von 0 blendet das "
      "Instrument aus, ein Wert von 1 zeigt Bild 1 usw.. Zwischenwerte werden "
      "aufgerundet.\rDas Instrument ist genauso zur statischen Anzeige eines Bildes "
      "geeignet. Der Eingang bleibt in diesem Fall frei.");
}
