// Sheets: the sheet list, the current sheet, the tab bar's operations and the "PXSHEET" record.
#include "document/uSheet.h"

#include "core/uFileLoader.h"
#include "document/uPXControls.h"
#include "document/uUndo.h"
#include "protocol/uElementBase.h"
#include "widgets/uTabLeiste.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

TSheetTabBinding SheetTabs;
TPtrList<TSheet> SheetList;
TSheet* CurrentSheet = nullptr;
bool FirstSheetFree = false;
std::function<void(int32_t)> SetRunSheetColor;
std::function<void()> ClosePanelAndSelection;
std::function<void(TSheet*)> PrepareSheet;
std::function<void(bool)> SetEditLayers;

namespace {

constexpr int TabStripHeight = 21;
constexpr int32_t RunSheetRunColor = 0x00E9DCD1;
constexpr int32_t RunSheetEditColor = 0x00D2EAEC;

/// The area instruments live on; paints the sheet's colour and picture.
class TSheetClient : public QWidget {
public:
  TSheetClient(TSheet* sheet) : QWidget(sheet), FSheet(sheet) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    FSheet->Background->Paint(p, rect(), FSheet->Background->RunColor);
  }

private:
  TSheet* FSheet;
};

/// Every element of every sheet, for the compiler and the refresh list.
class TSheetElementSource : public TElementSource {
public:
  void CollectElements(std::vector<TElementBase*>& out) const override {
    for (TSheet* sheet : SheetList)
      for (TPXElement* e : sheet->Elements)
        out.push_back(e);
  }
};
TSheetElementSource SheetElements;

/// Keeps the sheets filling the run sheet form above the tab strip (anchored to all sides).
class TSheetAnchor : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize)
      for (TSheet* sheet : SheetList)
        if (sheet->parent() == watched) sheet->setGeometry(SheetBounds(sheet->parentWidget()));
    return false;
  }
  static QRect SheetBounds(const QWidget* form) {
    return QRect(0, 0, form->width(), std::max(0, form->height() - TabStripHeight));
  }
};

QWidget* SheetOwner = nullptr;

void SetTabColor(int32_t color) {
  if (SheetTabs.SetTabColor) SheetTabs.SetTabColor(color);
}

void SyncSheetOverlays(TSheet* sheet) {
  for (TPXElement* e : sheet->Elements)
    e->SyncEditComp();
}

/// Every widget a new sheet brings queues a request to be polished, and its scroll area one to be
/// laid out; both happen anyway when the sheet is shown. While a project loads no event loop
/// runs, and Qt searches that whole queue at every further request: with many sheets the load
/// would take quadratic time, so the new sheet's requests are dropped.
void DropPendingRequests(TSheet* sheet) {
  QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
  QCoreApplication::removePostedEvents(sheet, QEvent::LayoutRequest);
  for (QWidget* w : sheet->findChildren<QWidget*>())
    QCoreApplication::removePostedEvents(w, QEvent::LayoutRequest);
}

TSheet* NewSheetOnOwner() {
  auto* sheet = new TSheet(SheetOwner); // a child of the run sheet form
  if (SheetOwner) sheet->setGeometry(TSheetAnchor::SheetBounds(SheetOwner));
  sheet->UnboundName = "Blatt " + std::to_string(SheetList.Count());
  return sheet;
}

} // namespace

// ---------------------------------------------------------------- TSheet

TSheet::TSheet(QWidget* owner) : QScrollArea(owner), FClient(new TSheetClient(this)) {
  Background = std::make_unique<TSheetBckgnd>(this);
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(false);
  setWidget(FClient);
  setVisible(false);
  SheetList.Add(this);
  if (!ElementSource) ElementSource = &SheetElements;
}

TSheet::~TSheet() {
  ClearElements();
  SheetList.Remove(this);
  if (CurrentSheet == this) CurrentSheet = nullptr;
  if (SheetList.Count() == 0 && ElementSource == &SheetElements) ElementSource = nullptr;
}

void TSheet::ClearElements() {
  // Last to first; sub-elements are destroyed by their owners and leave the list themselves.
  for (int i = Elements.Count() - 1; i >= 0; --i) {
    if (i >= Elements.Count()) continue;
    TPXElement* e = Elements[i];
    if (!e->IsSubElement) DestroyElement(e);
  }
  Elements.Clear();
}

void TSheet::UpdateExtent() {
  QSize extent = viewport()->size();
  for (TPXElement* e : Elements) {
    if (e->IsSubElement) continue;
    extent = extent.expandedTo(QSize(e->x() + e->width(), e->y() + e->height()));
  }
  if (FClient->size() != extent) FClient->resize(extent);
}

int TSheet::Index() const {
  // Searched from the end: the sheet being loaded, whose name is set, is the last one.
  for (int i = SheetList.Count() - 1; i >= 0; --i)
    if (SheetList[i] == this) return i;
  return -1;
}

void TSheet::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  UpdateExtent();
}

void TSheet::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  UpdateExtent();
}

// ---------------------------------------------------------------- sheet operations

TSheet* CreateFirstSheet(QWidget* runSheet) {
  SheetOwner = runSheet;
  if (runSheet) runSheet->installEventFilter(new TSheetAnchor(runSheet));
  TSheet* sheet = NewSheetOnOwner();
  sheet->setVisible(true);
  CurrentSheet = sheet;
  FirstSheetFree = true;
  return sheet;
}

TSheet* AddSheet() {
  return NewSheetOnOwner();
}

void SheetDelete(int index) {
  if (index < 0 || index >= SheetList.Count()) return;
  TSheet* sheet = SheetList[index];
  const bool wasCurrent = sheet == CurrentSheet;
  sheet->ClearElements();
  std::unique_ptr<TSheet> owned(sheet);
  owned.reset();
  // The tab bar normally selects another tab first; never leave a dangling current sheet.
  if (wasCurrent && SheetList.Count() > 0) {
    CurrentSheet = SheetList[std::min(index, SheetList.Count() - 1)];
    CurrentSheet->setVisible(true);
  }
}

void MoveSheet(int from, int to) {
  const int n = SheetList.Count();
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  TSheet* sheet = SheetList[from];
  SheetList.Items.erase(SheetList.Items.begin() + from);
  SheetList.Items.insert(SheetList.Items.begin() + to, sheet);
}

void SheetChange(int index) {
  if (index < 0 || index >= SheetList.Count()) return;
  if (ClosePanelAndSelection) ClosePanelAndSelection();
  if (CurrentSheet) CurrentSheet->setVisible(false);
  CurrentSheet = SheetList[index];
  if (PrepareSheet) PrepareSheet(CurrentSheet);
  // While a project loads, its sheets stay hidden behind the loading panel until the first is
  // selected: a hidden sheet queues no layout and paint requests while it is filled.
  if (!FileLoad.Loading) CurrentSheet->setVisible(true);
  SyncSheetOverlays(CurrentSheet);
  SetTabColor(EditMode ? CurrentSheet->Background->EditColor : CurrentSheet->Background->RunColor);
}

void SheetsToRunMode() {
  if (SetEditLayers) SetEditLayers(false);
  if (SetRunSheetColor) SetRunSheetColor(RunSheetRunColor);
  if (CurrentSheet) SetTabColor(CurrentSheet->Background->RunColor);
}

void SheetsToEditMode() {
  if (SetEditLayers) SetEditLayers(true);
  for (TSheet* sheet : SheetList)
    SyncSheetOverlays(sheet);
  if (CurrentSheet) CurrentSheet->setFocus();
  if (SetRunSheetColor) SetRunSheetColor(RunSheetEditColor);
  if (CurrentSheet) SetTabColor(CurrentSheet->Background->EditColor);
}

TSheet* SheetFactory() {
  if (FirstSheetFree) {
    FirstSheetFree = false;
    return CurrentSheet;
  }
  if (SheetTabs.NewTab) {
    SheetTabs.NewTab(); // its add event runs AddSheet
  } else {
    AddSheet();
  }
  const int last = SheetList.Count() - 1;
  if (SheetTabs.SelectTab)
    SheetTabs.SelectTab(last); // its change event runs SheetChange
  else
    SheetChange(last);
  CurrentSheet = SheetList[last];
  DropPendingRequests(CurrentSheet);
  return CurrentSheet;
}

void BindSheetTabBar(TTabLeiste* bar) {
  // The user's sheet commands are undo steps.
  bar->OnTabAdd = [](QObject*) {
    AddSheet();
    if (UndoHistory) UndoHistory->SheetAdded(SheetList.Count() - 1);
  };
  bar->OnTabDeleting = [](QObject*, int index) {
    if (UndoHistory) UndoHistory->SheetDeleting(index);
  };
  bar->OnTabDelete = [](QObject*, int index) { SheetDelete(index); };
  bar->OnTabMove = [](QObject*, int lower, int higher) {
    MoveSheet(lower, higher);
    if (UndoHistory) UndoHistory->SheetsExchanged(lower);
  };
  bar->OnTabRename = [bar](QObject*, int index, const QString& old) {
    if (UndoHistory)
      UndoHistory->SheetRenamed(index, old.toStdString(), bar->GetTabCaption(index).toStdString());
  };
  bar->OnTabChange = [bar](QObject*) { SheetChange(bar->ActiveIndex); };
  SheetTabs.NewTab = [bar] { bar->NewTab(); };
  SheetTabs.SelectTab = [bar](int index) { bar->SelectTab(index); };
  SheetTabs.GetTabCaption = [bar](int index) { return bar->GetTabCaption(index).toStdString(); };
  SheetTabs.SetTabCaption = [bar](int index, const std::string& text) {
    bar->SetTabCaption(index, QString::fromStdString(text));
    bar->LayoutTabs(); // the tab's width follows its caption
  };
  SheetTabs.SetTabColor = [bar](int32_t color) { bar->SetTabColor(ColorToQColor(color)); };
  SheetTabs.ResetTabs = [bar] { bar->ResetTabs(); };
  SheetTabs.DeleteTab = [bar](int index) {
    bar->ClickedTab = bar->Tabs.value(index);
    bar->DeleteTab();
  };
  SheetTabs.ExchangeTabs = [bar](int lower) {
    bar->ClickedTab = bar->Tabs.value(lower);
    bar->MoveTabRight();
  };
  SheetTabs.Batch = [bar](bool on) { bar->SetBatch(on); };
}

std::string SheetName(int index) {
  if (SheetTabs.GetTabCaption) return SheetTabs.GetTabCaption(index);
  return index >= 0 && index < SheetList.Count() ? SheetList[index]->UnboundName : "-";
}

void SetSheetName(int index, const std::string& name) {
  if (SheetTabs.SetTabCaption) SheetTabs.SetTabCaption(index, name);
  if (index >= 0 && index < SheetList.Count()) SheetList[index]->UnboundName = name;
}

// ---------------------------------------------------------------- record and page

namespace {
TSheet* S(TFLObject o) {
  return static_cast<TSheet*>(o);
}

/// A property of the sheet's background, for the sheet: the record and the page serve sheets.
template <class P> auto OfBackground(P property) {
  using V = typename P::TValue;
  const TFLAccessor<V> a = property;
  return TFLAccessor<V>{
      [get = a.Get](TFLObject o) { return get(S(o)->Background.get()); },
      [set = a.Set](TFLObject o, V v) { set(S(o)->Background.get(), std::move(v)); }};
}
} // namespace

const TPropertyTable& SheetTable() {
  static const TPropertyTable table = [] {
    using B = TSheetBckgnd;
    TPropertyTable t;
    t.Title("Blatthintergrund");
    t.Line();
    t.String("name", {[](TFLObject o) { return SheetName(S(o)->Index()); },
                      [](TFLObject o, std::string v) { SetSheetName(S(o)->Index(), v); }});
    t.String("picFile", OfBackground(Prop(&B::PicFile, &B::SetPicFile)))
        .Row(PictureRow("Bilddatei"))
        .PageAfter("picHeight");
    t.Enum("picMode", {"stretch", "fixWidth", "fixHeight", "orig"},
           OfBackground(Prop(&B::PicMode, &B::SetPicMode)))
        .Row(ChoiceRow("Bildmodus", {"Strecken", "Feste Breite", "Feste Höhe", "Originalgröße"}));
    // The fields show the drawn size where the mode derives it from the picture, and only the
    // sizes the mode takes may be typed.
    TPageRow size =
        PairRow("Abmaße", "Breite", "Höhe", OfBackground(Prop(&B::ShownHeight, &B::SetPicHeight)));
    size.Access = OfBackground(Prop(&B::ShownWidth, &B::SetPicWidth));
    t.Integer("picWidth", OfBackground(Prop(&B::PicWidth, &B::SetPicWidth)))
        .Row(std::move(size))
        .EnabledIf([](TFLObject o, int field) {
          const int mode = S(o)->Background->PicMode;
          return mode == B::pmStretch || mode == (field == 1 ? B::pmFixWidth : B::pmFixHeight);
        });
    t.Integer("picHeight", OfBackground(Prop(&B::PicHeight, &B::SetPicHeight)));
    t.Color("bckColor", OfBackground(Prop(&B::RunColor, &B::SetRunColor)))
        .Row(ColorRow("Ausführen"))
        .PageAfter("name");
    t.Color("editColor", OfBackground(Prop(&B::EditColor, &B::SetEditColor)))
        .Row(ColorRow("Bearbeiten"))
        .PageAfter("bckColor");
    t.Line().PageAfter("editColor");
    t.Line();
    t.Description(80, "Hintergrundfarben und Hintergrundbild.\n"
                      "Die Einstellungen beziehen sich nur auf das aktuelle Blatt. "
                      "Weitere Blätter werden getrennt eingestellt.");
    t.Line();
    return t;
  }();
  return table;
}

void RegisterSheetSet() {
  FileLoad
      .CreateSet(
          "PXSHEET", [] { return static_cast<TFLObject>(SheetFactory()); }, SheetTable())
      ->StartsSection = true;
}
