// Edit mode: the edit layer of each sheet, the overlay of each instrument, the selection with
// its markers, dragging, the grid keys, deleting and the stacking order.
#include "editing/uEditMode.h"

#include "widgets/uCachedFace.h"

#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "document/uUndo.h"
#include "editing/uSizeHandles.h"
#include "propertypanel/uPropertyEditor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

TEditHooks EditHooks;
std::vector<TEditComp*> Marked;
std::vector<QWidget*> Markers;
TEditComp* PopupOverlay = nullptr;

namespace {

constexpr int DragThreshold = 5;
constexpr int MarkerWidth = 3;
constexpr int GridStep = 10;
constexpr int32_t MarkerColor = 0x00CFC45A;

bool LeftDown = false;
bool RightDown = false;
bool Moved = false;
QPoint LastPos;
/// Grid key presses in a row move the same selection: they are one undo step. Anything else
/// (marking, another key) starts a new run.
int KeyRun = 0;

void HideChannelList() {
  if (EditHooks.HideChannelList) EditHooks.HideChannelList();
}

/// The marker's frame: only the outer 3 pixels are part of the widget.
void ShapeMarker(QWidget* marker, const QRect& overlayBounds) {
  const QRect bounds = overlayBounds.adjusted(-MarkerWidth, -MarkerWidth, MarkerWidth, MarkerWidth);
  marker->setGeometry(bounds);
  const QRect outer(QPoint(0, 0), bounds.size());
  marker->setMask(QRegion(outer).subtracted(
      QRegion(outer.adjusted(MarkerWidth, MarkerWidth, -MarkerWidth, -MarkerWidth))));
  marker->raise();
}

QWidget* NewMarker(TEditComp* overlay) {
  auto* marker = new QWidget(overlay->parentWidget());
  QPalette pal = marker->palette();
  pal.setColor(QPalette::Window, ColorToQColor(MarkerColor));
  marker->setPalette(pal);
  marker->setAutoFillBackground(true);
  marker->setAttribute(Qt::WA_TransparentForMouseEvents);
  ShapeMarker(marker, overlay->geometry());
  marker->show();
  return marker;
}

void DestroyMarker(QWidget* marker) {
  marker->hide();
  marker->deleteLater();
}

void DestroyMarkers() {
  for (QWidget* marker : Markers)
    DestroyMarker(marker);
  Markers.clear();
}

/// Takes overlay out of the selection (it is going away).
void Unmark(TEditComp* overlay) {
  const auto it = std::find(Marked.begin(), Marked.end(), overlay);
  if (it == Marked.end()) return;
  const auto i = it - Marked.begin();
  DestroyMarker(Markers[i]);
  Markers.erase(Markers.begin() + i);
  Marked.erase(it);
  UpdateSizeHandles();
}

void OpenListingOf(TPXElement* element) {
  TPropertyEditor::ShowListing(element->GetListing(), element->AsObject());
}

/// Mouse move on an overlay or the layer, in the coordinates of the current sheet.
void EditMouseMove(const QPoint& p) {
  if (Marked.empty() || !(LeftDown || RightDown)) return;
  int dx = p.x() - LastPos.x();
  int dy = p.y() - LastPos.y();
  if (std::abs(dx) >= DragThreshold || std::abs(dy) >= DragThreshold) {
    if (!Moved) {
      TPropertyEditor::HidePanel();
      HideChannelList();
    }
    Moved = true;
  }
  if (!LeftDown || !Moved) return;
  LastPos = p;
  // Drags stop at 0: the project file holds no negative position, so the whole selection stops
  // where its leftmost (topmost) overlay reaches the edge.
  for (TEditComp* o : Marked) {
    dx = std::max(dx, -o->x());
    dy = std::max(dy, -o->y());
  }
  for (size_t i = 0; i < Marked.size(); ++i) {
    Marked[i]->move(Marked[i]->pos() + QPoint(dx, dy));
    Markers[i]->hide();
  }
  HideSizeHandles();
}

QPoint SheetPos(const QMouseEvent* event) {
  // Layer coordinates are the sheet's client coordinates.
  return CurrentSheet ? EditPanelOf(CurrentSheet)->mapFromGlobal(event->globalPosition().toPoint())
                      : event->position().toPoint();
}

/// Moves every marked overlay with f (left or top to the next grid line) and applies it.
void StepMarked(const std::function<QPoint(QPoint)>& f) {
  const TUndoChange change(Marked.front()->Element->Sheet(), QStringLiteral("Verschieben"),
                           umGridKeys, KeyRun);
  for (TEditComp* o : Marked)
    o->move(f(o->pos()));
  RefreshMarks();
  for (TEditComp* o : Marked)
    ApplyOverlayPos(o);
  TPropertyEditor::RefreshListing(); // the panel shows the new position
}

int GridDown(int v) {
  return ((v - 1) / GridStep) * GridStep;
}
int GridUp(int v) {
  return (v / GridStep) * GridStep + GridStep;
}

/// The instrument lies in the element list of some sheet.
bool OnSomeSheet(TPXElement* element) {
  for (TSheet* sheet : SheetList)
    if (sheet->Elements.IndexOf(element) >= 0) return true;
  return false;
}

void MoveInElements(TPXElement* element, bool toEnd) {
  TPtrList<TPXElement>& list = element->Sheet()->Elements;
  const int i = list.IndexOf(element);
  if (i < 0) return;
  list.Items.erase(list.Items.begin() + i);
  if (toEnd)
    list.Items.push_back(element);
  else
    list.Items.insert(list.Items.begin(), element);
}

/// Overlays whose picture is due, in the order they changed.
std::vector<QPointer<TEditComp>> StalePictures;

void TakePicture(TEditComp* overlay) {
  TPXElement* e = overlay->Element;
  const QRect part =
      TCachedFace::PartToKeep(e->size(), 1, QRect(), overlay->visibleRegion().boundingRect());
  QImage picture(part.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  if (!part.isEmpty()) e->render(&picture, QPoint(), QRegion(part));
  overlay->Picture = picture;
  overlay->PictureAt = part.topLeft();
  overlay->update();
}

void TakeStalePictures() {
  const std::vector<QPointer<TEditComp>> due = std::move(StalePictures);
  StalePictures.clear();
  for (const QPointer<TEditComp>& overlay : due) {
    if (!overlay) continue; // deleted with its instrument meanwhile
    overlay->PictureStale = false;
    if (EditMode) TakePicture(overlay);
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Layer

TEditPanel::TEditPanel(TSheet* sheet) : QWidget(sheet->Client()), Sheet(sheet) {
  setGeometry(sheet->Client()->rect());
  sheet->Client()->installEventFilter(this);
  sheet->installEventFilter(this);
  setFocusPolicy(Qt::NoFocus);
  setVisible(EditMode);
  if (EditMode) raise();
}

TEditPanel::~TEditPanel() {
  for (TEditComp* o : EditComps) {
    Unmark(o);
    o->Layer = nullptr;
  }
}

bool TEditPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  // The sheet has the focus in edit mode: its keys go to the selection before the sheet
  // would scroll with them.
  if (watched == Sheet && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (EditKeyDown(key->key(), key->modifiers())) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TEditPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Sheet->Background->Paint(p, rect(), Sheet->Background->EditColor);
}

void TEditPanel::mousePressEvent(QMouseEvent*) {
  if (!EditMode) return;
  ClearMarks();
  TPropertyEditor::HidePanel();
  HideChannelList();
}

void TEditPanel::mouseMoveEvent(QMouseEvent* event) {
  EditMouseMove(SheetPos(event));
}

void TEditPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (!EditMode || event->button() != Qt::RightButton) return;
  if (EditHooks.BackgroundMenu) EditHooks.BackgroundMenu(event->globalPosition().toPoint());
}

TEditPanel* EditPanelOf(TSheet* sheet) {
  if (!sheet->EditPanel) sheet->EditPanel = new TEditPanel(sheet);
  return static_cast<TEditPanel*>(sheet->EditPanel);
}

// ---------------------------------------------------------------------------------------------
// Overlay

TEditComp::TEditComp(TPXElement* element)
    : QWidget(EditPanelOf(element->Sheet())), Element(element),
      Layer(static_cast<TEditPanel*>(parentWidget())) {
  Layer->EditComps.push_back(this);
  setFocusPolicy(Qt::NoFocus);
  SyncEditComp(this);
  show();
}

TEditComp::~TEditComp() {
  if (Layer) {
    auto& comps = Layer->EditComps;
    comps.erase(std::remove(comps.begin(), comps.end(), this), comps.end());
  }
  Unmark(this);
  if (PopupOverlay == this) PopupOverlay = nullptr;
}

void TEditComp::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.drawImage(PictureAt, Picture);
  // A large instrument scrolled into view is pictured again where it is seen now.
  const QRect pictured(PictureAt, Picture.size());
  if (!pictured.contains(event->rect() & rect())) SyncEditComp(this);
}

void TEditComp::mousePressEvent(QMouseEvent* event) {
  if (!EditMode) return;
  if (CurrentSheet) CurrentSheet->setFocus();
  if (!(event->modifiers() & Qt::ControlModifier)) ClearMarks();
  Mark(this);
  if (event->button() == Qt::LeftButton) LeftDown = true;
  if (event->button() == Qt::RightButton) RightDown = true;
  LastPos = SheetPos(event);
  Moved = false;
}

void TEditComp::mouseMoveEvent(QMouseEvent* event) {
  EditMouseMove(SheetPos(event));
}

void TEditComp::mouseReleaseEvent(QMouseEvent* event) {
  if (!EditMode) return;
  RefreshMarks();
  if (LeftDown) {
    if (Moved) {
      const TUndoChange change(Element->Sheet(), QStringLiteral("Verschieben"));
      for (TEditComp* o : Marked)
        ApplyOverlayPos(o);
      TPropertyEditor::RefreshListing();
    } else {
      HideChannelList();
      if (Marked.size() == 1)
        OpenListingOf(Marked.front()->Element);
      else
        TPropertyEditor::HidePanel();
    }
  } else if (RightDown && !Moved) {
    TPropertyEditor::HidePanel();
    HideChannelList();
    PopupOverlay = this;
    if (EditHooks.ElementMenu) EditHooks.ElementMenu(event->globalPosition().toPoint());
  }
  LeftDown = false;
  RightDown = false;
}

// ---------------------------------------------------------------------------------------------
// Operations

void InstallEditMode() {
  TPXElement::OnCreateEditComp = [](TPXElement* e) { CreateEditComp(e); };
  TPXElement::OnSyncEditComp = [](TPXElement* e) {
    if (auto* o = dynamic_cast<TEditComp*>(e->EditComp.data())) SyncEditComp(o);
  };
  TPXElement::OnMarkingChanged = [] { RefreshMarks(); };
  SetEditLayers = [](bool on) { SetEditMode(on); };
  ClosePanelAndSelection = [] {
    TPropertyEditor::HidePanel();
    ClearMarks();
  };
  // A sheet added since edit mode began gets its layer before it is shown.
  PrepareSheet = [](TSheet* sheet) { EditPanelOf(sheet); };
}

void CreateEditComp(TPXElement* element) {
  if (!element->Sheet() || element->EditComp) return;
  element->EditComp = new TEditComp(element);
  // A new instrument lies on top of its siblings, the layer included: in edit mode the layer
  // goes back on top, so the overlay and not the live instrument takes the mouse.
  if (EditMode) EditPanelOf(element->Sheet())->raise();
}

void SetEditMode(bool on) {
  if (EditMode == on) return;
  EditMode = on;
  for (TSheet* sheet : SheetList) {
    TEditPanel* layer = EditPanelOf(sheet);
    // Every instrument constructor creates its overlay; one that did not gets it here.
    if (on)
      for (TPXElement* e : sheet->Elements)
        if (!e->IsSubElement) CreateEditComp(e);
    layer->setVisible(on);
    if (on) {
      SyncAll(layer);
      layer->raise();
    }
  }
  if (!on) ClearMarks();
}

void SyncEditComp(TEditComp* overlay) {
  overlay->setGeometry(overlay->Element->geometry());
  // The picture is only seen in edit mode; entering it takes every picture again. Within edit
  // mode an instrument changes several properties in a row (a project loading, a paste), so the
  // picture is taken once, when the event at hand is done.
  if (!EditMode || overlay->PictureStale) return;
  overlay->PictureStale = true;
  StalePictures.push_back(overlay);
  if (StalePictures.size() == 1) QTimer::singleShot(0, [] { TakeStalePictures(); });
}

void SyncAll(TEditPanel* layer) {
  for (TEditComp* o : layer->EditComps)
    SyncEditComp(o);
}

void Mark(TEditComp* overlay) {
  ++KeyRun;
  if (static_cast<int>(Marked.size()) >= MaxMarks) return;
  if (std::find(Marked.begin(), Marked.end(), overlay) != Marked.end()) return;
  Marked.push_back(overlay);
  Markers.push_back(NewMarker(overlay));
  UpdateSizeHandles();
}

void ClearMarks() {
  ++KeyRun;
  DestroyMarkers();
  Marked.clear();
  HideSizeHandles();
}

void RefreshMarks() {
  for (size_t i = 0; i < Marked.size(); ++i) {
    ShapeMarker(Markers[i], Marked[i]->geometry());
    Markers[i]->show();
  }
  UpdateSizeHandles();
}

void DeleteMarked() {
  if (Marked.empty()) return;
  TPropertyEditor::HidePanel();
  const TUndoChange change(Marked.front()->Element->Sheet(), QStringLiteral("Entfernen"));
  DestroyMarkers();
  HideSizeHandles();
  const std::vector<TEditComp*> doomed = std::move(Marked);
  Marked.clear();
  std::vector<TPXElement*> elements;
  for (TEditComp* o : doomed)
    elements.push_back(o->Element);
  for (TPXElement* e : elements)
    DestroyElement(e);
}

void ApplyOverlayPos(TEditComp* overlay) {
  // Each setter puts the overlay back onto the instrument: take both values first.
  const QPoint pos = overlay->pos();
  overlay->Element->SetLeft(pos.x());
  overlay->Element->SetTop(pos.y());
}

void MarkElement(TPXElement* element) {
  if (auto* o = dynamic_cast<TEditComp*>(element->EditComp.data())) Mark(o);
}

void BringToFront() {
  if (!PopupOverlay) return;
  TPXElement* e = PopupOverlay->Element;
  const TUndoChange change(e->Sheet(), QStringLiteral("Nach Vorne"));
  e->raise();
  PopupOverlay->raise();
  MoveInElements(e, true);
  EditPanelOf(e->Sheet())->raise();
  TPropertyEditor::RefreshListing();
}

void SendToBack() {
  if (!PopupOverlay) return;
  TPXElement* e = PopupOverlay->Element;
  const TUndoChange change(e->Sheet(), QStringLiteral("Nach Hinten"));
  e->lower();
  PopupOverlay->lower();
  MoveInElements(e, false);
  EditPanelOf(e->Sheet())->raise();
  TPropertyEditor::RefreshListing();
}

void SelectElement(TPXElement* element) {
  ClearMarks();
  if (!EditMode || !element) return;
  MarkElement(element);
  if (EditHooks.HideChannelList) EditHooks.HideChannelList();
  OpenListingOf(element);
}

void PasteElement() {
  if (!EditHooks.Paste || !CurrentSheet) return;
  TPXElement* pasted = nullptr;
  {
    const TUndoChange change(CurrentSheet, QStringLiteral("Einfügen"));
    pasted = EditHooks.Paste();
  }
  if (pasted) SelectElement(pasted);
}

void CopyPopupElement() {
  if (!PopupOverlay || !CurrentSheet || !EditHooks.Copy) return;
  TPXElement* e = PopupOverlay->Element;
  if (CurrentSheet->Elements.IndexOf(e) >= 0) EditHooks.Copy(e);
}

bool EditKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (!EditMode) return false;
  const bool ctrl = modifiers & Qt::ControlModifier;
  if (ctrl && key == Qt::Key_V) {
    PasteElement();
    return true;
  }
  if (Marked.empty()) return false;
  const bool gridKey =
      key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
  if (!gridKey) ++KeyRun;
  switch (key) {
  case Qt::Key_C:
    if (ctrl && EditHooks.Copy && OnSomeSheet(Marked.front()->Element))
      EditHooks.Copy(Marked.front()->Element);
    break;
  case Qt::Key_Left:
    StepMarked([](QPoint p) { return QPoint(GridDown(p.x()), p.y()); });
    break;
  case Qt::Key_Right:
    StepMarked([](QPoint p) { return QPoint(GridUp(p.x()), p.y()); });
    break;
  case Qt::Key_Up:
    StepMarked([](QPoint p) { return QPoint(p.x(), GridDown(p.y())); });
    break;
  case Qt::Key_Down:
    StepMarked([](QPoint p) { return QPoint(p.x(), GridUp(p.y())); });
    break;
  case Qt::Key_Delete:
    DeleteMarked();
    break;
  default:
    break;
  }
  return true; // every key is consumed while something is marked
}
