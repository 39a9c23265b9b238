// The base of the property panel's rows and the rows that only lay the page out.
#include "propertypanel/uRowBase.h"

#include "document/uUndo.h"
#include "propertypanel/uPropertyEditor.h"
#include "widgets/uColors.h"
#include "widgets/uWidgetCommon.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {
// Check boxes are 60 wide on the grid; their text may run on to the row's right edge.
constexpr int CheckWidth = 75;

/// Every line end of a help text (CR LF, LF, a lone CR) as the one line break a label shows.
QString WithLineBreaks(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}
} // namespace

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
  if (event->key() == Qt::Key_Escape && OnEditingCancelled) {
    OnEditingCancelled();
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
// Row base

TEEEintrag::TEEEintrag() : QFrame(TPropertyEditor::BuildingListing->Content) {
  TEEListing* listing = TPropertyEditor::BuildingListing;
  setFrameShape(QFrame::NoFrame);
  setGeometry(0, TPropertyEditor::NextEntryTop, EntryWidth, EntryHeight);
  TPropertyEditor::NextEntryTop += EntryHeight;
  listing->Entries.push_back(this);
  listing->FitContent(TPropertyEditor::NextEntryTop);
  show();
}

void TEEEintrag::SetNote(const QString& text) {
  if (text == Note()) return;
  if (!NoteLabel) {
    HeightWithoutNote = height();
    NoteLabel = new QLabel(this);
    NoteLabel->setWordWrap(true);
    QPalette pal = NoteLabel->palette();
    pal.setColor(QPalette::WindowText, QColor(0xA0, 0x10, 0x10));
    NoteLabel->setPalette(pal);
  }
  NoteLabel->setText(text);
  // Beneath the fields (which end 27 pixels down), as wide as the row's fields reach.
  constexpr int Top = 29, Left = 10, Width = EntryWidth - 20;
  const int h = text.isEmpty() ? 0 : NoteLabel->heightForWidth(Width);
  NoteLabel->setGeometry(Left, Top, Width, h);
  NoteLabel->setVisible(!text.isEmpty());
  resize(width(), text.isEmpty() ? HeightWithoutNote : std::max(HeightWithoutNote, Top + h + 4));
  TPropertyEditor::RelayoutListing();
}

QString TEEEintrag::Note() const {
  return NoteLabel ? NoteLabel->text() : QString();
}

void TEEEintrag::LoadValue(TFLObject) {}
void TEEEintrag::CommitValue(TFLObject) {}

void TEEEintrag::ApplyState(TFLObject target) {
  if (!Entry || !target) return;
  setHidden(!Entry->Shown(target));
  if (Entry->Page.EnabledIf) EnableFields(Entry->Page.EnabledIf, target);
}

void TEEEintrag::EnableFields(const TFieldCondition& enabled, TFLObject target) {
  setEnabled(enabled(target, 1));
}

void TEEEintrag::WithShown(const std::function<void(TFLObject)>& f) {
  // A field that ends its editing after the panel closed (a late focus change) writes nowhere.
  TFLObject target = TPropertyEditor::TargetObject;
  if (!target) return;
  // Whatever the row writes to the object is one undo step.
  const TUndoChange change(SheetOfObject(target), QStringLiteral("Eigenschaft ändern"));
  f(target);
}

bool TEEEintrag::StillShown(TFLObject target) {
  return target && target == TPropertyEditor::TargetObject;
}

QLabel* TEEEintrag::MakeLabel(const QString& text, int left, int top, int width, int height) {
  auto* label = new QLabel(text, this);
  label->setGeometry(left, top, width, height);
  return label;
}

void TEEEintrag::MakeCaption(const std::string& caption) {
  Caption = QString::fromStdString(caption).left(CaptionLength);
  CaptionLabel = MakeLabel(Caption, 10, 10, 130, 20);
}

TEEEdit* TEEEintrag::MakeEdit(int left, int top, int width, std::function<void(TFLObject)> onDone) {
  auto* edit = new TEEEdit(this);
  edit->setGeometry(left, top, width, 20);
  edit->OnEditingDone = [f = std::move(onDone)] { WithShown(f); };
  // The field shows again what the object holds, which is what it showed before the typing.
  edit->OnEditingCancelled = [this] { WithShown([this](TFLObject o) { LoadValue(o); }); };
  return edit;
}

QCheckBox* TEEEintrag::MakeCheck(const std::string& caption, int left,
                                 std::function<void(TFLObject)> onChange) {
  auto* box = new QCheckBox(QString::fromStdString(caption), this);
  // At least the row's width for a switch, wider when its caption needs it ("csv-kompatibel").
  box->setGeometry(left, 9, std::max(CheckWidth, box->sizeHint().width()), 20);
  // Only the user's changes end the editing; LoadValue sets the state without a commit.
  QObject::connect(box, &QCheckBox::clicked, box, [f = std::move(onChange)] { WithShown(f); });
  return box;
}

QToolButton* TEEEintrag::MakeDialogButton(std::function<void(TFLObject)> onClick) {
  auto* button = new QToolButton(this);
  button->setGeometry(332, 7, 28, 28);
  button->setIcon(QIcon(QStringLiteral(":/arrow")));
  QObject::connect(button, &QToolButton::clicked, button,
                   [f = std::move(onClick)] { WithShown(f); });
  return button;
}

TEESwatch* TEEEintrag::MakeSwatch(int left, int width, std::function<void(TFLObject)> onClick) {
  auto* swatch = new TEESwatch(this);
  swatch->setGeometry(left, 8, width, 26);
  swatch->OnClick = [f = std::move(onClick)] { WithShown(f); };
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
  e->Caption = QString::fromStdString(caption).left(CaptionLength);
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
  e->Text = QString::fromStdString(text);
  e->TextBox = e->MakeLabel(WithLineBreaks(e->Text), 6, 10, 360, height);
  e->TextBox->setTextFormat(Qt::PlainText);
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
