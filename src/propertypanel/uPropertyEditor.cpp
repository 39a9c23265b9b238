// The property panel: per-class listings of typed entries that show and edit one object's values.
#include "propertypanel/uPropertyEditor.h"

#include "document/uPXControls.h"
#include "document/uProjectPath.h"
#include "propertypanel/uPropertyForm.h"
#include "protocol/uLists.h"
#include "widgets/uWidgetCommon.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>

namespace {

constexpr int EntryWidth = 380;
constexpr int EntryHeight = 40;
constexpr int CaptionLength = 32;
constexpr int SubCaptionLength = 10;
// The "=>" sign starts at 118; 20 pixels (up to the edit field) keep it unclipped in our font.
constexpr int SignWidth = 20;
// Check boxes are 60 wide on the grid; their text may run on to the entry's right edge.
constexpr int CheckWidth = 75;
constexpr int32_t InputColor = 0x00FEEDDC;  // (220, 237, 254)
constexpr int32_t OutputColor = 0x00DCFEDF; // (223, 254, 220)

QString Cut(const std::string& text, int length) {
  return QString::fromStdString(text).left(length);
}
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}
std::string S(const QString& text) {
  return text.toStdString();
}

/// The keyboard focus of the panel's window, when it is an edit field of listing.
TEEEdit* FocusedEdit(TEEListing* listing) {
  if (!listing) return nullptr;
  auto* edit = dynamic_cast<TEEEdit*>(listing->ScrollArea->window()->focusWidget());
  if (!edit || !listing->ScrollArea->isAncestorOf(edit)) return nullptr;
  return edit;
}

/// Moves the focus off a pending edit field so that its value goes to the current target.
/// The field reports the end of editing itself when the window is active; otherwise (no focus
/// events reach an inactive window) the report is made here.
void CommitPendingEdit() {
  TEEListing* listing = TPropertyEditor::CurrentListing;
  TEEEdit* edit = FocusedEdit(listing);
  if (!edit) return;
  const bool active = edit->window()->isActiveWindow();
  listing->ScrollArea->setFocus(Qt::OtherFocusReason);
  if (!active) {
    edit->clearFocus();
    if (edit->OnEditingDone) edit->OnEditingDone();
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Panel state and class operations

TEEListing* TPropertyEditor::CurrentListing = nullptr;
TFLObject TPropertyEditor::TargetObject = nullptr;
TEEListing* TPropertyEditor::BuildingListing = nullptr;
int TPropertyEditor::NextEntryTop = 0;
const QString TPropertyEditor::MissingListingText =
    QStringLiteral("EEList nicht initialisiert! Fehlender Aufruf von EEInit in uInit?");
std::function<void(const QString&)> TPropertyEditor::ShowMessage = [](const QString& text) {
  QMessageBox::information(PropertyForm ? PropertyForm->window() : nullptr,
                           QApplication::applicationName(), text);
};

void TPropertyEditor::EEInit() {
  CurrentListing = nullptr;
  TargetObject = nullptr;
  BuildingListing = nullptr;
  NextEntryTop = 0;
  if (PropertyForm) PropertyForm->Host()->hide();
}

bool TPropertyEditor::PanelVisible() {
  return PropertyForm && !PropertyForm->Host()->isHidden();
}

void TPropertyEditor::ShowListing(TEEListing* listing, TFLObject target) {
  if (!PropertyForm) return;
  PropertyForm->Host()->show();
  CommitPendingEdit();
  TargetObject = target;
  if (CurrentListing != listing) {
    if (CurrentListing) CurrentListing->ScrollArea->hide();
    CurrentListing = listing;
  }
  if (!listing) {
    ShowMessage(MissingListingText);
    return;
  }
  for (TEEEintrag* entry : listing->Entries)
    entry->LoadValue(target);
  listing->ScrollArea->show();
}

void TPropertyEditor::HidePanel() {
  if (!PanelVisible()) return;
  CommitPendingEdit();
  PropertyForm->Host()->hide();
  // What the panel showed may be deleted now: nothing is written to it any more.
  TargetObject = nullptr;
}

void TPropertyEditor::CommitEdit() {
  CommitPendingEdit();
}

void TPropertyEditor::RefreshListing() {
  if (!PanelVisible() || !CurrentListing) return;
  for (TEEEintrag* entry : CurrentListing->Entries)
    entry->LoadValue(TargetObject);
}

void TPropertyEditor::RelayoutListing() {
  if (!CurrentListing) return;
  int y = 0;
  for (TEEEintrag* entry : CurrentListing->Entries) {
    if (entry->isHidden()) continue;
    entry->move(0, y);
    y += entry->height();
  }
  CurrentListing->FitContent(y);
}

// ---------------------------------------------------------------------------------------------
// Listing

TEEListing::TEEListing() : QObject(PropertyForm) {
  ScrollArea = new QScrollArea(PropertyForm);
  ScrollArea->setFrameShape(QFrame::NoFrame);
  ScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollArea->setFocusPolicy(Qt::ClickFocus);
  QPalette pal = ScrollArea->palette();
  pal.setColor(QPalette::Window, QColor(240, 240, 240));
  ScrollArea->setPalette(pal);
  ScrollArea->setAutoFillBackground(true);
  Content = new QWidget;
  Content->setAutoFillBackground(true);
  Content->setPalette(pal);
  Content->resize(EntryWidth, 0);
  ScrollArea->setWidget(Content);
  ScrollArea->hide();
  if (PropertyForm) ScrollArea->setGeometry(PropertyForm->rect());
  BuildingListing = this;
  NextEntryTop = 0;
  CurrentListing = this;
}

TEEListing::~TEEListing() {
  if (CurrentListing == this) CurrentListing = nullptr;
  if (BuildingListing == this) BuildingListing = nullptr;
}

void TEEListing::FitContent(int height) {
  Content->resize(EntryWidth, height);
}

// ---------------------------------------------------------------------------------------------
// Controls

TEEEdit::TEEEdit(QWidget* parent) : QLineEdit(parent) {
  KeepSingleLine(this);
}

void TEEEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (OnEditingDone) OnEditingDone();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TEEEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Switching to another window is not an end of editing.
  if (event->reason() == Qt::ActiveWindowFocusReason) return;
  if (OnEditingDone) OnEditingDone();
}

void TEESwatch::SetColor(int32_t color) {
  if (FColor == color) return;
  FColor = color;
  update();
}

void TEESwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QColor(171, 173, 179));
  p.setBrush(ColorToQColor(FColor));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TEESwatch::mouseReleaseEvent(QMouseEvent*) {
  if (OnClick) OnClick();
}

// ---------------------------------------------------------------------------------------------
// Entry base

TEEEintrag::TEEEintrag() : QFrame(TPropertyEditor::BuildingListing->Content) {
  TEEListing* listing = TPropertyEditor::BuildingListing;
  setFrameShape(QFrame::NoFrame);
  setGeometry(0, TPropertyEditor::NextEntryTop, EntryWidth, EntryHeight);
  TPropertyEditor::NextEntryTop += EntryHeight;
  listing->Entries.push_back(this);
  listing->FitContent(TPropertyEditor::NextEntryTop);
  show();
}

void TEEEintrag::LoadValue(TFLObject) {}
void TEEEintrag::CommitValue() {}

QLabel* TEEEintrag::MakeLabel(const QString& text, int left, int top, int width, int height) {
  auto* label = new QLabel(text, this);
  label->setGeometry(left, top, width, height);
  return label;
}

void TEEEintrag::MakeCaption(const std::string& caption) {
  Caption = Cut(caption, CaptionLength);
  CaptionLabel = MakeLabel(Caption, 10, 10, 130, 20);
}

TEEEdit* TEEEintrag::MakeEdit(int left, int top, int width, std::function<void()> onDone) {
  auto* edit = new TEEEdit(this);
  edit->setGeometry(left, top, width, 20);
  // A field that ends its editing after the panel closed (a late focus change) writes nowhere.
  edit->OnEditingDone = [f = std::move(onDone)] {
    if (TPropertyEditor::TargetObject) f();
  };
  return edit;
}

QCheckBox* TEEEintrag::MakeCheck(const std::string& caption, int left,
                                 std::function<void()> onChange) {
  auto* box = new QCheckBox(Q(caption), this);
  // At least the row's width for a switch, wider when its caption needs it ("csv-kompatibel").
  box->setGeometry(left, 9, std::max(CheckWidth, box->sizeHint().width()), 20);
  // Only the user's changes end the editing; LoadValue sets the state without a commit.
  QObject::connect(box, &QCheckBox::clicked, box, [f = std::move(onChange)] { f(); });
  return box;
}

QToolButton* TEEEintrag::MakeDialogButton(std::function<void()> onClick) {
  auto* button = new QToolButton(this);
  button->setGeometry(332, 7, 28, 28);
  button->setIcon(QIcon(QStringLiteral(":/arrow")));
  QObject::connect(button, &QToolButton::clicked, button, [f = std::move(onClick)] { f(); });
  return button;
}

TEESwatch* TEEEintrag::MakeSwatch(int left, int width, std::function<void()> onClick) {
  auto* swatch = new TEESwatch(this);
  swatch->setGeometry(left, 8, width, 26);
  swatch->OnClick = std::move(onClick);
  return swatch;
}

void TEEEintrag::SetBackground(int32_t color) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ColorToQColor(color));
  setPalette(pal);
  setAutoFillBackground(true);
}

void TEEEintrag::SetEntryHeight(int height) {
  TPropertyEditor::NextEntryTop += height - this->height();
  resize(width(), height);
  TPropertyEditor::BuildingListing->FitContent(TPropertyEditor::NextEntryTop);
}

// ---------------------------------------------------------------------------------------------
// Title, line, description

TEEETitel* TEEETitel::Add(const std::string& caption) {
  auto* e = new TEEETitel;
  e->Caption = Cut(caption, CaptionLength);
  e->CaptionLabel = e->MakeLabel(e->Caption, 10, 10, 200, 20);
  QFont f = e->CaptionLabel->font();
  f.setBold(true);
  e->CaptionLabel->setFont(f);
  return e;
}

TEEELinie* TEEELinie::Add() {
  auto* e = new TEEELinie;
  e->SetEntryHeight(1);
  auto* line = new QWidget(e);
  line->setGeometry(10, 0, 350, 1);
  QPalette pal = line->palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  line->setPalette(pal);
  line->setAutoFillBackground(true);
  return e;
}

TEEEBeschreibung* TEEEBeschreibung::Add(int height, const std::string& text) {
  auto* e = new TEEEBeschreibung;
  e->SetEntryHeight(height);
  e->TextBox = e->MakeLabel(Q(text), 6, 10, 360, height);
  e->TextBox->setWordWrap(true);
  e->TextBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Disabled so that the text can be neither focused nor selected; it stays readable.
  QPalette pal = e->TextBox->palette();
  pal.setColor(QPalette::Disabled, QPalette::WindowText,
               pal.color(QPalette::Active, QPalette::WindowText));
  e->TextBox->setPalette(pal);
  e->setEnabled(false);
  return e;
}

// ---------------------------------------------------------------------------------------------
// Text kinds

TEEEZeichenfeld* TEEEZeichenfeld::Add(const std::string& caption, TEEGetter<std::string> get,
                                      TEESetter<std::string> set) {
  auto* e = new TEEEZeichenfeld;
  e->Get = std::move(get);
  e->Set = std::move(set);
  e->MakeCaption(caption);
  e->Edit = e->MakeEdit(140, 7, 220, [e] {
    e->PublishIndex();
    e->Set(Target(), S(e->Edit->text()));
  });
  return e;
}

void TEEEZeichenfeld::LoadValue(TFLObject target) {
  PublishIndex();
  Edit->setText(Q(Get(target)));
}

TEEEZeichenUAuswahl::TEEEZeichenUAuswahl(const std::string& caption,
                                         const std::string& switchCaption,
                                         TEEGetter<std::string> getText,
                                         TEESetter<std::string> setText, TEEGetter<bool> getSwitch,
                                         TEESetter<bool> setSwitch)
    : GetText(std::move(getText)), SetText(std::move(setText)), GetSwitch(std::move(getSwitch)),
      SetSwitch(std::move(setSwitch)) {
  MakeCaption(caption);
  Edit = MakeEdit(140, 7, 150, [this] { SetText(Target(), S(Edit->text())); });
  Switch = MakeCheck(switchCaption, 300, [this] { SetSwitch(Target(), Switch->isChecked()); });
}

TEEEZeichenUAuswahl*
TEEEZeichenUAuswahl::Add(const std::string& caption, const std::string& switchCaption,
                         TEEGetter<std::string> getText, TEESetter<std::string> setText,
                         TEEGetter<bool> getSwitch, TEESetter<bool> setSwitch) {
  return new TEEEZeichenUAuswahl(caption, switchCaption, std::move(getText), std::move(setText),
                                 std::move(getSwitch), std::move(setSwitch));
}

void TEEEZeichenUAuswahl::LoadValue(TFLObject target) {
  Edit->setText(Q(GetText(target)));
  Switch->setChecked(GetSwitch(target));
}

TEEEEingangUAuswahl* TEEEEingangUAuswahl::Add(TEEGetter<std::string> getText,
                                              TEESetter<std::string> setText,
                                              TEEGetter<bool> getSwitch,
                                              TEESetter<bool> setSwitch) {
  auto* e = new TEEEEingangUAuswahl("Eingang", "Zeigen", std::move(getText), std::move(setText),
                                    std::move(getSwitch), std::move(setSwitch));
  e->MakeLabel(QStringLiteral("="), 128, 10, 8, 20);
  e->SetBackground(InputColor);
  return e;
}

TEEEAusgangUAuswahl* TEEEAusgangUAuswahl::Add(TEEGetter<std::string> getText,
                                              TEESetter<std::string> setText,
                                              TEEGetter<bool> getSwitch,
                                              TEESetter<bool> setSwitch) {
  auto* e = new TEEEAusgangUAuswahl("Signalausgang", "Zeigen", std::move(getText),
                                    std::move(setText), std::move(getSwitch), std::move(setSwitch));
  e->MakeLabel(QStringLiteral("=>"), 118, 10, SignWidth, 20);
  e->SetBackground(OutputColor);
  return e;
}

TEEEEingang::TEEEEingang(TEEGetter<std::string> get, TEESetter<std::string> set)
    : Get(std::move(get)), Set(std::move(set)) {
  MakeCaption("Signaleingang");
  SignLabel = MakeLabel(QStringLiteral("="), 128, 10, 8, 20);
  Edit = MakeEdit(140, 7, 220, [this] { Set(Target(), S(Edit->text())); });
  SetBackground(InputColor);
}

TEEEEingang* TEEEEingang::Add(TEEGetter<std::string> get, TEESetter<std::string> set) {
  return new TEEEEingang(std::move(get), std::move(set));
}

void TEEEEingang::LoadValue(TFLObject target) {
  Edit->setText(Q(Get(target)));
}

TEEEAusgang* TEEEAusgang::Add(TEEGetter<std::string> get, TEESetter<std::string> set) {
  auto* e = new TEEEAusgang(std::move(get), std::move(set));
  e->Caption = QStringLiteral("Ausgang");
  e->CaptionLabel->setText(e->Caption);
  e->SignLabel->setText(QStringLiteral("=>"));
  e->SignLabel->setGeometry(118, 10, SignWidth, 20);
  e->SetBackground(OutputColor);
  return e;
}

// ---------------------------------------------------------------------------------------------
// Number kinds

bool TEENumber<int32_t>::Parse(const QString& text, int32_t& value) {
  return StrToIntDigits(S(text), value);
}
QString TEENumber<int32_t>::Format(int32_t value) {
  return QString::number(value);
}
bool TEENumber<double>::Parse(const QString& text, double& value) {
  return StrToFloatOk(S(text), value);
}
QString TEENumber<double>::Format(double value) {
  return Q(FloatToStr(value));
}

TEEEPaarFeld::TEEEPaarFeld(const std::string& caption, const std::string& sub1,
                           const std::string& sub2) {
  MakeCaption(caption);
  SubLabel1 = MakeLabel(Cut(sub1, SubCaptionLength), 145, 10, 50, 20);
  Edit1 = MakeEdit(195, 7, 50, [this] { CommitField(1); });
  SubLabel2 = MakeLabel(Cut(sub2, SubCaptionLength), 260, 10, 50, 20);
  Edit2 = MakeEdit(310, 7, 50, [this] { CommitField(2); });
}

template <class T>
TEEEPaar<T>::TEEEPaar(const std::string& caption, const std::string& sub1, const std::string& sub2,
                      TEEGetter<T> get1, TEESetter<T> set1, TEEGetter<T> get2, TEESetter<T> set2,
                      bool reload)
    : TEEEPaarFeld(caption, sub1, sub2), Get1(std::move(get1)), Get2(std::move(get2)),
      Set1(std::move(set1)), Set2(std::move(set2)), Reload(reload) {}

template <class T> void TEEEPaar<T>::LoadValue(TFLObject target) {
  Edit1->setText(TEENumber<T>::Format(Get1(target)));
  Edit2->setText(TEENumber<T>::Format(Get2(target)));
}

template <class T> void TEEEPaar<T>::CommitField(int which) {
  TEEEdit* edit = which == 1 ? Edit1 : Edit2;
  T value{};
  if (TEENumber<T>::Parse(edit->text(), value)) (which == 1 ? Set1 : Set2)(Target(), value);
  if (Reload) LoadValue(Target());
}

template <class T> void TEEEPaar<T>::CommitValue() {
  CommitField(1);
  CommitField(2);
}

TEEEIntPaar* TEEEIntPaar::Add(const std::string& caption, const std::string& sub1,
                              const std::string& sub2, TEEGetter<int32_t> get1,
                              TEESetter<int32_t> set1, TEEGetter<int32_t> get2,
                              TEESetter<int32_t> set2) {
  return new TEEEIntPaar(caption, sub1, sub2, std::move(get1), std::move(set1), std::move(get2),
                         std::move(set2), false);
}

TEEERealPaar* TEEERealPaar::Add(const std::string& caption, const std::string& sub1,
                                const std::string& sub2, TEEGetter<double> get1,
                                TEESetter<double> set1, TEEGetter<double> get2,
                                TEESetter<double> set2) {
  return new TEEERealPaar(caption, sub1, sub2, std::move(get1), std::move(set1), std::move(get2),
                          std::move(set2), true);
}

TEEEEinfachFeld::TEEEEinfachFeld(const std::string& caption) {
  MakeCaption(caption);
  Edit = MakeEdit(140, 7, 90, [this] { CommitValue(); });
}

template <class T>
TEEEEinfach<T>::TEEEEinfach(const std::string& caption, TEEGetter<T> get, TEESetter<T> set)
    : TEEEEinfachFeld(caption), Get(std::move(get)), Set(std::move(set)) {}

template <class T> void TEEEEinfach<T>::LoadValue(TFLObject target) {
  Edit->setText(TEENumber<T>::Format(Get(target)));
}

template <class T> void TEEEEinfach<T>::CommitValue() {
  T value{};
  if (!TEENumber<T>::Parse(Edit->text(), value)) return;
  Set(Target(), value);
  LoadValue(Target());
}

TEEEIntFeld* TEEEIntFeld::Add(const std::string& caption, TEEGetter<int32_t> get,
                              TEESetter<int32_t> set) {
  return new TEEEIntFeld(caption, std::move(get), std::move(set));
}

TEEERealFeld* TEEERealFeld::Add(const std::string& caption, TEEGetter<double> get,
                                TEESetter<double> set) {
  return new TEEERealFeld(caption, std::move(get), std::move(set));
}

TEEEDoppelFeld::TEEEDoppelFeld(const std::string& caption1, const std::string& caption2) {
  MakeCaption(caption1);
  Edit1 = MakeEdit(140, 7, 50, [this] { CommitValue(); });
  Caption2 = Cut(caption2, CaptionLength);
  CaptionLabel2 = MakeLabel(Caption2, 200, 10, 310, 20);
  Edit2 = MakeEdit(310, 7, 50, [this] { CommitValue(); });
}

template <class T>
TEEEDoppel<T>::TEEEDoppel(const std::string& caption1, const std::string& caption2,
                          TEEGetter<T> get1, TEESetter<T> set1, TEEGetter<T> get2,
                          TEESetter<T> set2)
    : TEEEDoppelFeld(caption1, caption2), Get1(std::move(get1)), Get2(std::move(get2)),
      Set1(std::move(set1)), Set2(std::move(set2)) {}

template <class T> void TEEEDoppel<T>::LoadValue(TFLObject target) {
  Edit1->setText(TEENumber<T>::Format(Get1(target)));
  Edit2->setText(TEENumber<T>::Format(Get2(target)));
}

template <class T> void TEEEDoppel<T>::CommitValue() {
  T value{};
  if (TEENumber<T>::Parse(Edit1->text(), value)) Set1(Target(), value);
  if (TEENumber<T>::Parse(Edit2->text(), value)) Set2(Target(), value);
}

TEEEIntDoppel* TEEEIntDoppel::Add(const std::string& caption1, const std::string& caption2,
                                  TEEGetter<int32_t> get1, TEESetter<int32_t> set1,
                                  TEEGetter<int32_t> get2, TEESetter<int32_t> set2) {
  return new TEEEIntDoppel(caption1, caption2, std::move(get1), std::move(set1), std::move(get2),
                           std::move(set2));
}

TEEERealDoppel* TEEERealDoppel::Add(const std::string& caption1, const std::string& caption2,
                                    TEEGetter<double> get1, TEESetter<double> set1,
                                    TEEGetter<double> get2, TEESetter<double> set2) {
  return new TEEERealDoppel(caption1, caption2, std::move(get1), std::move(set1), std::move(get2),
                            std::move(set2));
}

template class TEEEPaar<int32_t>;
template class TEEEPaar<double>;
template class TEEEEinfach<int32_t>;
template class TEEEEinfach<double>;
template class TEEEDoppel<int32_t>;
template class TEEEDoppel<double>;

// ---------------------------------------------------------------------------------------------
// Colour

TEEEFarbe::TEEEFarbe(const std::string& caption, TEEGetter<int32_t> get, TEESetter<int32_t> set)
    : Get(std::move(get)), Set(std::move(set)) {
  MakeCaption(caption);
  Edit = MakeEdit(140, 7, 90, [this] { CommitText(); });
  Swatch = MakeSwatch(235, 92, [this] { ChooseColor(); });
  Button = MakeDialogButton([this] { ChooseColor(); });
  Dialog = new QColorDialog(this);
  Dialog->setOption(QColorDialog::DontUseNativeDialog);
}

TEEEFarbe* TEEEFarbe::Add(const std::string& caption, TEEGetter<int32_t> get,
                          TEESetter<int32_t> set) {
  return new TEEEFarbe(caption, std::move(get), std::move(set));
}

void TEEEFarbe::LoadValue(TFLObject target) {
  PublishIndex();
  const int32_t c = Get(target);
  Edit->setText(Q(ColorToText(c)));
  Swatch->SetColor(c);
  Dialog->setCurrentColor(ColorToQColor(c));
}

void TEEEFarbe::CommitText() {
  int32_t c = 0;
  if (!StrToIntOk(S(Edit->text()), c)) return;
  Swatch->SetColor(c);
  Dialog->setCurrentColor(ColorToQColor(c));
  PublishIndex();
  Set(Target(), c);
}

void TEEEFarbe::ChooseColor() {
  if (Dialog->exec() != QDialog::Accepted) return;
  const int32_t c = QColorToColor(Dialog->currentColor());
  Swatch->SetColor(c);
  Edit->setText(Q(ColorToText(c)));
  PublishIndex();
  Set(Target(), c);
}

// ---------------------------------------------------------------------------------------------
// Font

TEEEFont::TEEEFont(const std::string& caption, TEEGetter<TFontDesc> get, TEESetter<TFontDesc> set)
    : Get(std::move(get)), Set(std::move(set)) {
  MakeCaption(caption);
  NameEdit = MakeEdit(140, 7, 90, [this] { CommitFields(); });
  SizeEdit = MakeEdit(235, 7, 35, [this] { CommitFields(); });
  Swatch = MakeSwatch(275, 52, [this] { ChooseColor(); });
  Button = MakeDialogButton([this] { ChooseFont(); });
  FontDialog = new QFontDialog(this);
  FontDialog->setOption(QFontDialog::DontUseNativeDialog);
  ColorDialog = new QColorDialog(this);
  ColorDialog->setOption(QColorDialog::DontUseNativeDialog);
}

TEEEFont* TEEEFont::Add(const std::string& caption, TEEGetter<TFontDesc> get,
                        TEESetter<TFontDesc> set) {
  return new TEEEFont(caption, std::move(get), std::move(set));
}

void TEEEFont::ShowWorkFont() {
  NameEdit->setText(Q(WorkFont.Name));
  SizeEdit->setText(QString::number(WorkFont.Size));
  // A system colour (the platform's default font colour) is shown as black.
  Swatch->SetColor((WorkFont.Color & 0xFF000000) != 0 ? 0 : WorkFont.Color);
}

void TEEEFont::LoadValue(TFLObject target) {
  WorkFont = Get(target);
  ShowWorkFont();
}

void TEEEFont::CommitFields() {
  WorkFont.Name = S(NameEdit->text());
  int32_t size = 0;
  if (StrToIntDigits(S(SizeEdit->text()), size))
    WorkFont.Size = size;
  else
    SizeEdit->setText(QString::number(WorkFont.Size));
  Set(Target(), WorkFont);
}

void TEEEFont::ChooseFont() {
  QFont f(Q(WorkFont.Name), WorkFont.Size);
  f.setBold(WorkFont.Bold);
  f.setItalic(WorkFont.Italic);
  f.setUnderline(WorkFont.Underline);
  f.setStrikeOut(WorkFont.StrikeOut);
  FontDialog->setCurrentFont(f);
  if (FontDialog->exec() != QDialog::Accepted) return;
  const QFont chosen = FontDialog->selectedFont();
  WorkFont.Name = chosen.family().isEmpty() ? std::string("default") : S(chosen.family());
  if (chosen.pointSize() > 0) WorkFont.Size = chosen.pointSize();
  WorkFont.Bold = chosen.bold();
  WorkFont.Italic = chosen.italic();
  WorkFont.Underline = chosen.underline();
  WorkFont.StrikeOut = chosen.strikeOut();
  ShowWorkFont();
  Set(Target(), WorkFont);
}

void TEEEFont::ChooseColor() {
  ColorDialog->setCurrentColor(ColorToQColor(Swatch->Color()));
  if (ColorDialog->exec() != QDialog::Accepted) return;
  WorkFont.Color = QColorToColor(ColorDialog->currentColor());
  Swatch->SetColor(WorkFont.Color);
  Set(Target(), WorkFont);
}

// ---------------------------------------------------------------------------------------------
// Switch

TEEEAuswahlFeld* TEEEAuswahlFeld::Add(const std::string& caption, const std::string& switchCaption,
                                      TEEGetter<bool> get, TEESetter<bool> set) {
  auto* e = new TEEEAuswahlFeld;
  e->Get = std::move(get);
  e->Set = std::move(set);
  e->MakeCaption(caption);
  e->Switch = e->MakeCheck(switchCaption, 145, [e] { e->CommitValue(); });
  return e;
}

void TEEEAuswahlFeld::LoadValue(TFLObject target) {
  Switch->setChecked(Get(target));
}

void TEEEAuswahlFeld::CommitValue() {
  Set(Target(), Switch->isChecked());
}

// ---------------------------------------------------------------------------------------------
// File names

TEEEDateiauswahl::TEEEDateiauswahl(const std::string& caption, TEEGetter<std::string> get,
                                   TEESetter<std::string> set)
    : Get(std::move(get)), Set(std::move(set)) {
  MakeCaption(caption);
  Edit = MakeEdit(140, 7, 187, [this] {
    PublishIndex();
    Set(Target(), S(Edit->text()));
  });
  Button = MakeDialogButton([this] { ChooseFile(); });
}

TEEEDateiauswahl* TEEEDateiauswahl::Add(const std::string& caption, TEEGetter<std::string> get,
                                        TEESetter<std::string> set) {
  return new TEEEDateiauswahl(caption, std::move(get), std::move(set));
}

QFileDialog* TEEEDateiauswahl::Dialog() {
  if (!SaveDialog) {
    SaveDialog = new QFileDialog(this, QStringLiteral("Dateiname"), QDir::currentPath());
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog->setOption(QFileDialog::DontConfirmOverwrite);
  }
  return SaveDialog;
}

void TEEEDateiauswahl::LoadValue(TFLObject target) {
  PublishIndex();
  Edit->setText(Q(Get(target)));
}

void TEEEDateiauswahl::ChooseFile() {
  QFileDialog* dialog = Dialog();
  if (!ProjectPath.empty()) dialog->setDirectory(Q(ProjectPath));
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
  const std::string name = RelativeName(S(dialog->selectedFiles().first()));
  Edit->setText(Q(name));
  PublishIndex();
  Set(Target(), name);
}

QFileDialog* TEEEBildDatei::PictureDialog = nullptr;

TEEEBildDatei* TEEEBildDatei::Add(const std::string& caption, TEEGetter<std::string> get,
                                  TEESetter<std::string> set) {
  auto* e = new TEEEBildDatei(caption, std::move(get), std::move(set));
  if (!PictureDialog) {
    PictureDialog =
        new QFileDialog(PropertyForm, QStringLiteral("Bilddatei auswählen"), QDir::currentPath(),
                        QStringLiteral("Bildformate (*.png *.bmp *.jpg *.jpeg)"));
    PictureDialog->setFileMode(QFileDialog::ExistingFile);
    PictureDialog->setOption(QFileDialog::HideNameFilterDetails); // the filter reads "Bildformate"
    PictureDialog->setOption(QFileDialog::DontUseNativeDialog);
    // The form may go away before the program ends (tests): forget the dialog with it.
    QObject::connect(PictureDialog, &QObject::destroyed, [] { PictureDialog = nullptr; });
  }
  return e;
}

QFileDialog* TEEEBildDatei::Dialog() {
  return PictureDialog;
}

// ---------------------------------------------------------------------------------------------
// Choice box

TEEEAuswahlbox* TEEEAuswahlbox::Add(const std::string& caption,
                                    const std::vector<std::string>& items, TEEGetter<int32_t> get,
                                    TEESetter<int32_t> set) {
  auto* e = new TEEEAuswahlbox;
  e->Get = std::move(get);
  e->Set = std::move(set);
  e->MakeCaption(caption);
  e->Box = new QComboBox(e);
  e->Box->setGeometry(140, 6, 220, 28);
  e->Box->setEditable(false);
  e->Box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  for (const std::string& item : items)
    e->Box->addItem(Q(item));
  // Only the user's choice is written; LoadValue selects without a commit.
  QObject::connect(e->Box, &QComboBox::activated, e, [e](int index) {
    e->PublishIndex();
    e->Set(Target(), index);
  });
  return e;
}

void TEEEAuswahlbox::LoadValue(TFLObject target) {
  PublishIndex();
  Box->setCurrentIndex(Get(target));
}
