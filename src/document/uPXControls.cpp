// The element base: frame painting, shared properties, compile-state colours, duplication.
#include "document/uPXControls.h"

#include <QGraphicsOpacityEffect>

#include "document/uSheet.h"
#include "protocol/uLists.h"
#include "protocol/uTerminal.h"

#include <memory>
#include <mutex>
#include <utility>

bool EditMode = false;
bool ShowCompileState = true;
bool CompileStateShown = false;
std::function<void(TPXElement*)> TPXElement::OnCreateEditComp;
std::function<void(TPXElement*)> TPXElement::OnSyncEditComp;
std::function<void()> TPXElement::OnMarkingChanged;

namespace {
constexpr int MaxCoordinate = 9000;

/// Takes one element out of the channels' reader and writer lists and the refresh list, so that
/// neither a receive thread nor the refresh tick reaches it once it is gone. Caller holds the lock.
void Unlink(TPXElement* e) {
  if (Terminal) {
    for (int i = 0; i < e->RuleChannels.Count(); ++i) {
      const int ch = e->RuleChannels[i];
      if (ch >= 0 && ch < ChannelCount) Terminal->Kanal[ch].Readers.Remove(e);
    }
    if (e->OutputChannel >= 0 && e->OutputChannel < ChannelCount)
      Terminal->Kanal[e->OutputChannel].Writers.Remove(e);
  }
  RefreshList.Remove(e);
  StaleList.Remove(e);
}

/// Unlinks an element and its sub-elements under DecoderLock.
void UnlinkWithSubElements(TPXElement* e) {
  const auto lock = LockDecoder();
  Unlink(e);
  if (!e->Sheet()) return;
  for (TPXElement* sub : e->Sheet()->Elements)
    if (sub->IsSubElement && e->isAncestorOf(sub)) Unlink(sub);
}
} // namespace

// ---------------------------------------------------------------- element

TPXElement::TPXElement(TSheet* sheet, QWidget* parent)
    : QFrame(parent ? parent : (sheet ? sheet->Client() : nullptr)), FSheet(sheet) {
  if (FSheet) FSheet->Elements.Add(this);
  setAutoFillBackground(false);
  setFrameShape(QFrame::NoFrame);
  setGeometry(0, 0, 0, 0);
  Frame = new TShape(this);
  Frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  Frame->SetBrushColor(0x00FFFFFF);
  Frame->SetPenColor(FrameColor);
  Frame->SetPenWidth(FrameWidth);
  Frame->setGeometry(rect());
  Value = 0;
  IsSubElement = false;
  setVisible(true); // controls are visible unless their class hides them
}

TPXElement::~TPXElement() {
  if (FSheet) FSheet->Elements.Remove(this);
  std::unique_ptr<QWidget> overlay(EditComp.data());
}

void TPXElement::ResetValue() {
  RedisplayAfter([this] { SetValue(StartValue); });
}

TPXElement* TPXElement::Duplicate() {
  if (!FileLoadSet || !FileLoadSet->Factory) return nullptr;
  TPXElement* copy = FromObject(FileLoadSet->Factory());
  if (!copy) return nullptr;
  FileLoadSet->ValueCopy(copy->AsObject(), AsObject());
  copy->move(0, 0);
  copy->SyncEditComp();
  return copy;
}

void TPXElement::ShowValidity() {
  if (IsSubElement) return;
  Frame->SetPenColor(RuleOk ? ColorRuleValid : RuleEmpty ? ColorRuleEmpty : ColorRuleInvalid);
}

void TPXElement::ShowValidityOf(std::initializer_list<const TElementBase*> rules) {
  if (IsSubElement) return;
  Frame->SetPenColor(ValidityColor(rules));
}

int32_t ValidityColor(std::initializer_list<const TElementBase*> rules) {
  bool allEmpty = true, allUsable = true;
  for (const TElementBase* r : rules) {
    allEmpty = allEmpty && r->RuleEmpty;
    allUsable = allUsable && (r->RuleEmpty || r->RuleOk);
  }
  if (allEmpty) return ColorRuleEmpty;
  return allUsable ? ColorRuleValid : ColorRuleInvalid;
}

void TPXElement::HideValidity() {
  if (IsSubElement) return;
  Frame->SetPenColor(FrameColor);
}

int32_t TPXElement::GetBackColor() const {
  return Frame->BrushColor();
}

void TPXElement::SetBackColor(int32_t color) {
  Frame->SetBrushColor(color);
  SyncEditComp();
}

void TPXElement::SetStartValue(double value) {
  StartValue = value;
  const auto lock = LockDecoder(); // Value belongs to the decoding thread
  Value = value;
}

// The setters of the shared properties return at once when the value is the one held (after
// cutting): nothing is laid out, drawn or synced then. The colours always apply, as they also
// restore an outline that the compile state coloured.

void TPXElement::SetDenom(const std::string& text) {
  std::string cut = CutChars(text, 32);
  if (cut == Denom) return;
  Denom = std::move(cut);
  NameChanged();
  SyncEditComp();
}

void TPXElement::SetSource(const std::string& text) {
  std::string cut = CutChars(text, 255);
  if (cut == RuleText) return;
  RuleText = std::move(cut);
  SourceChanged();
  SyncEditComp();
}

// A position far below 0 would make the widget's coordinates overflow where they are added to
// sizes: it is ignored like one above the limit. A size below 0 means nothing.
void TPXElement::SetLeft(int value) {
  if (value > MaxCoordinate || value < -MaxCoordinate || value == x()) return;
  move(value, y());
  BoundsChanged();
}

void TPXElement::SetTop(int value) {
  if (value > MaxCoordinate || value < -MaxCoordinate || value == y()) return;
  move(x(), value);
  BoundsChanged();
}

void TPXElement::SetWidth(int value) {
  if (value > MaxCoordinate || value < 0 || value == width()) return;
  resize(value, height());
  BoundsChanged();
}

void TPXElement::SetHeight(int value) {
  if (value > MaxCoordinate || value < 0 || value == height()) return;
  resize(width(), value);
  BoundsChanged();
}

void TPXElement::BoundsChanged() {
  SyncEditComp();
  if (OnMarkingChanged) OnMarkingChanged();
}

void TPXElement::SetFrameColor(int32_t color) {
  FrameColor = color;
  Frame->SetPenColor(color);
  SyncEditComp();
}

void TPXElement::SetFrameWidth(int width) {
  // Bounded like sizes: the layouts compute with twice the width.
  if (width < 0 || width > MaxCoordinate || width == FrameWidth) return;
  FrameWidth = width;
  Frame->SetPenWidth(width);
  Layout();
  SyncEditComp();
}

void TPXElement::SyncEditComp() {
  if (!EditComp) return;
  if (OnSyncEditComp)
    OnSyncEditComp(this);
  else
    EditComp->setGeometry(geometry());
}

void TPXElement::CreateEditComp() {
  if (OnCreateEditComp && !IsSubElement) OnCreateEditComp(this);
}

TPXElement* TPXElement::CreateSubElement(int ruleKind) {
  auto* sub = new TPXElement(FSheet, this); // owned by this instrument as its child
  sub->IsSubElement = true;
  sub->TimedRefresh = false;
  sub->RuleKind = ruleKind;
  return sub;
}

void TPXElement::CreateOutElement() {
  OutElement = CreateSubElement(rkOutput);
  OutElement->hide();
}

void TPXElement::SetOutSource(const std::string& text) {
  std::string cut = CutChars(text, 255);
  if (cut == OutElement->RuleText) return;
  OutElement->RuleText = std::move(cut);
  SourceChanged();
  SyncEditComp();
}

void TPXElement::SetOutDenom(const std::string& text) {
  std::string cut = CutChars(text, 32);
  if (cut == OutElement->Denom) return;
  OutElement->Denom = std::move(cut);
  NameChanged();
  SyncEditComp();
}

void TPXElement::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Frame->setGeometry(rect());
  Layout();
  if (FSheet && !IsSubElement) FSheet->UpdateExtent();
}

void TPXElement::moveEvent(QMoveEvent* event) {
  QFrame::moveEvent(event);
  if (FSheet && !IsSubElement) FSheet->UpdateExtent();
}

// ---------------------------------------------------------------- table entries

namespace ElementEntries {

TPropEntry& Denom(TPropertyTable& t) {
  return t.String("denom", ElementProps::Denom);
}

TPropEntry& Source(TPropertyTable& t, const std::string& key) {
  return t.String(key, ElementProps::Source);
}

void Placement(TPropertyTable& t) {
  using namespace ElementProps;
  t.IntXY("position", Left, Top).Row(PairRow("Position", "X =", "Y ="));
  t.IntXY("size", Width, Height).Row(PairRow("Abmaße", "Breite", "Höhe"));
}

TPropEntry& BackColor(TPropertyTable& t) {
  return t.Color("bckGndColor", ElementProps::BackColor).Row(ColorRow("Hintergrundfarbe"));
}

void FrameColorAndWidth(TPropertyTable& t) {
  t.Color("frameColor", ElementProps::FrameColor).Row(ColorRow("Rahmenfarbe"));
  t.Integer("framewidth", ElementProps::FrameWidth).Row(NumberRow("Rahmenbreite"));
}

void Frame(TPropertyTable& t) {
  BackColor(t);
  FrameColorAndWidth(t);
}

TPropEntry& StartValue(TPropertyTable& t, const std::string& key) {
  return t.Real(key, ElementProps::StartValue);
}

void Description(TPropertyTable& t, int height, const std::string& text) {
  t.Line();
  t.Description(height, text);
  t.Line();
}

} // namespace ElementEntries

// ---------------------------------------------------------------- class-level operations

void ForAllElements(const std::function<void(TPXElement*)>& fn) {
  for (TSheet* sheet : SheetList)
    for (TPXElement* e : sheet->Elements)
      fn(e);
}

void ShowCompileStateAll() {
  const bool connected = Terminal && Terminal->Connected;
  if (!ShowCompileState || connected || EditMode) return;
  CompileStateShown = true;
  ForAllElements([](TPXElement* e) { e->ShowValidity(); });
  ApplyRunVisibility(true);
}

void ClearCompileStateAll() {
  if (!CompileStateShown) return;
  CompileStateShown = false;
  ForAllElements([](TPXElement* e) { e->HideValidity(); });
  ApplyRunVisibility(false);
}

void ApplyRunVisibility(bool visible) {
  ForAllElements([visible](TPXElement* e) {
    if (!e->IsSubElement && e->HiddenAtRun) e->setVisible(visible);
  });
}

void DestroyElement(TPXElement* element) {
  // Unlinked before any part of it is destroyed: a receive thread may be delivering to it.
  UnlinkWithSubElements(element);
  std::unique_ptr<TPXElement> owned(element);
}

void TPXElement::StaleChanged() {
  QWidget* view = StaleView();
  if (!view) return;
  if (!Stale) {
    view->setGraphicsEffect(nullptr);
    return;
  }
  // The view's own drawing stays as it is; the effect lays it over the background faded.
  auto* faded = new QGraphicsOpacityEffect(view);
  faded->setOpacity(StaleOpacity);
  view->setGraphicsEffect(faded);
}
