// The sheet tab bar: tab painting and shape, scrolling, the context menu and renaming.
#include "widgets/uTabLeiste.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

namespace {

const QColor Grey(128, 128, 128);
const QColor LightGrey(160, 160, 160);
const QColor Silver(192, 192, 192);
// Also the bar's own background, so the corner cut off below an inactive tab's bevel blends into
// the empty bar.
const QColor BarGrey(228, 228, 228);

constexpr int ArrowWidth = 21;
constexpr int ArrowHeight = 20;
// A press turns into a drag (and selects nothing) beyond this distance.
constexpr int ClickTolerance = 10;

/// Pixel-exact lines on an image with a current position; LineTo leaves out the end point,
/// so consecutive LineTo calls never draw a corner twice.
class TPixelPen {
public:
  explicit TPixelPen(QImage& Target) : Img(Target) {}

  QColor Color;

  // Only sets the position; nothing is plotted.
  void MoveTo(int X, int Y) {
    PosX = X;
    PosY = Y;
  }

  // Bresenham stepping that stops before the end point. MoveTo(0,0), LineTo(3,3) plots (0,0),
  // (1,1), (2,2). Callers pass a coordinate of -1 as end to include the pixel at 0, which works
  // because Plot skips points outside the image.
  void LineTo(int X, int Y) {
    int x = PosX;
    int y = PosY;
    const int dx = std::abs(X - x);
    const int dy = -std::abs(Y - y);
    const int sx = x < X ? 1 : -1;
    const int sy = y < Y ? 1 : -1;
    int err = dx + dy;
    while (x != X || y != Y) {
      Plot(x, y);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
    PosX = X;
    PosY = Y;
  }

  void Plot(int X, int Y) {
    if (X >= 0 && Y >= 0 && X < Img.width() && Y < Img.height()) Img.setPixel(X, Y, Color.rgb());
  }

private:
  QImage& Img;
  int PosX = 0;
  int PosY = 0;
};

/// Draws Text with its top-left corner at (X, Y).
void DrawTextAt(QPainter& Painter, int X, int Y, const QString& Text) {
  Painter.drawText(X, Y + QFontMetrics(Painter.font()).ascent(), Text);
}

} // namespace

// ---------------------------------------------------------------- TTab

TTab::TTab(TTabLeiste* Owner) : QWidget(Owner), Bar(Owner) {}

// The width is not measured again; a caller that needs the new width calls LayoutTabs, as
// FinishRename does.
void TTab::SetCaption(const QString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  update();
}

// The shape mask exists only while active, so it is rebuilt on each change.
void TTab::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  UpdateShape();
  update();
}

// Always measured in bold so a tab keeps its width when activated; only Slope is added then. For
// example, H = 20 and a 50-pixel caption give 10 + 6 + 50 = 66, clamped to 80.
int TTab::MeasureWidth() const {
  QFont bold = font();
  bold.setBold(true);
  const int w = height() / 2 + 6 + QFontMetrics(bold).horizontalAdvance(FCaption);
  return std::clamp(w, 80, 200);
}

// The press position and button are kept so the release can decide between a click and a drag.
void TTab::mousePressEvent(QMouseEvent* Event) {
  DownX = Event->position().toPoint().x();
  DownY = Event->position().toPoint().y();
  DownButton = Event->button();
  PressMoved = false;
  // A press anywhere on the tabs ends a rename in progress.
  Bar->FinishRename();
}

// Once a press has moved more than ClickTolerance it stays a drag until the next press.
void TTab::mouseMoveEvent(QMouseEvent* Event) {
  if (PressMoved) return;
  const QPoint p = Event->position().toPoint();
  if (std::abs(p.x() - DownX) > ClickTolerance || std::abs(p.y() - DownY) > ClickTolerance)
    PressMoved = true;
}

// The global position is passed for placing the context menu.
void TTab::mouseReleaseEvent(QMouseEvent* Event) {
  if (PressMoved || Event->button() != DownButton) return;
  Bar->TabClicked(this, Event->button(), Event->globalPosition().toPoint());
}

void TTab::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  UpdateShape();
}

// An inactive tab, or one of empty size, has no mask.
void TTab::UpdateShape() {
  const int W = width();
  const int H = height();
  if (!FActive || W <= 0 || H <= 0) {
    clearMask();
    return;
  }
  // White belongs to the tab; the triangle left of and below the slanted edge is cut out.
  ShapeMask = QImage(W, H, QImage::Format_RGB32);
  ShapeMask.fill(Qt::white);
  TPixelPen pen(ShapeMask);
  pen.Color = Qt::black;
  // Column x is painted black from row x + 1 to the bottom, which is everything strictly below the
  // diagonal. For example, with H = 20, column 5 is black on rows 6..19. At x = H the single
  // plotted point lies outside and is skipped.
  for (int x = 0; x <= H; ++x) {
    pen.MoveTo(x, x + 1);
    pen.LineTo(x, H);
  }
  setMask(
      QBitmap::fromImage(ShapeMask.createMaskFromColor(QColor(Qt::white).rgb(), Qt::MaskOutColor)));
}

// Image is rebuilt on every paint, so caption, colour and size changes need only update(). The
// caption is shifted right by (H / 2 + 3) / 2 to clear the slanted edge. The outline is a grey
// diagonal with a light grey one next to it, then the bottom row and the right column up to row 0;
// no line is drawn along the top.
void TTab::RenderActive() {
  const int W = width();
  const int H = height();
  Image = QImage(W, H, QImage::Format_RGB32);
  Image.fill(Bar->TabColor);
  {
    QPainter p(&Image);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    const QFontMetrics fm(bold);
    DrawTextAt(p, (W + H / 2 + 3 - fm.horizontalAdvance(FCaption)) / 2, (H - fm.height()) / 2,
               FCaption);
  }
  TPixelPen pen(Image);
  pen.Color = Grey;
  pen.MoveTo(0, 0);
  pen.LineTo(H, H);
  pen.Color = LightGrey;
  pen.MoveTo(1, 0);
  pen.LineTo(H, H - 1);
  pen.Color = Grey;
  pen.LineTo(W - 1, H - 1);
  pen.LineTo(W - 1, -1);
}

// The bevel is only H / 2 high, from (0, H / 2) to (H / 2, H). The outline runs bottom, right and
// top, ending at -1 so column 0 of the top row is included. The caption is shifted right by H / 6
// for the bevel.
void TTab::RenderInactive() {
  const int W = width();
  const int H = height();
  Image = QImage(W, H, QImage::Format_RGB32);
  Image.fill(Silver);
  {
    QPainter p(&Image);
    p.setFont(font());
    p.setPen(Qt::black);
    const QFontMetrics fm(font());
    DrawTextAt(p, (W + H / 6 - fm.horizontalAdvance(FCaption)) / 2, (H - fm.height()) / 2,
               FCaption);
  }
  TPixelPen pen(Image);
  pen.Color = Grey;
  pen.MoveTo(0, H / 2);
  pen.LineTo(H / 2, H);
  pen.Color = LightGrey;
  pen.MoveTo(0, H / 2 - 1);
  pen.LineTo(H / 2, H - 1);
  pen.Color = Grey;
  pen.LineTo(W - 1, H - 1);
  pen.LineTo(W - 1, 0);
  pen.LineTo(-1, 0);
  // The corner below the bevel takes the bar's colour.
  pen.Color = BarGrey;
  // Column x gets BarGrey from row H / 2 + x + 1 down, which fills the triangle below the bevel
  // lines.
  for (int x = 0; x <= H / 2; ++x) {
    pen.MoveTo(x, H / 2 + x + 1);
    pen.LineTo(x, H);
  }
}

void TTab::paintEvent(QPaintEvent*) {
  // Both renderers need a positive size for their image.
  if (width() <= 0 || height() <= 0) return;
  if (FActive)
    RenderActive();
  else
    RenderInactive();
  QPainter(this).drawImage(0, 0, Image);
}

// ---------------------------------------------------------------- TTabDummy

TTabDummy::TTabDummy(TTabLeiste* Owner) : QWidget(Owner), Bar(Owner) {}

void TTabDummy::SetAtStart(bool Value) {
  if (Value == FAtStart) return;
  FAtStart = Value;
  update();
}

// At the start of the row the dummy draws a slanted edge. For each row v, grey at column v + 10,
// light grey at v + 11, and silver above row v in column v + 12. With width H / 2 + 10, the last
// steps fall outside and Plot skips them. LineTo(W, 0) covers the full top row.
void TTabDummy::paintEvent(QPaintEvent*) {
  const int W = width();
  const int H = height();
  if (W <= 0 || H <= 0) return;
  Image = QImage(W, H, QImage::Format_RGB32);
  TPixelPen pen(Image);
  if (FAtStart) {
    Image.fill(BarGrey);
    for (int v = 0; v <= H / 2; ++v) {
      pen.Color = Silver;
      pen.MoveTo(v + 12, 0);
      pen.LineTo(v + 12, v);
      pen.Color = Grey;
      pen.Plot(v + 10, v);
      pen.Color = LightGrey;
      pen.Plot(v + 11, v);
    }
    pen.Color = Grey;
    pen.MoveTo(0, 0);
    pen.LineTo(W, 0);
  } else {
    // Looks like the end of an inactive tab.
    Image.fill(Silver);
    pen.Color = Grey;
    pen.MoveTo(0, 0);
    pen.LineTo(W - 1, 0);
    // No left line, so the piece reads as the right end of a tab that is scrolled out.
    pen.LineTo(W - 1, H - 1);
    pen.LineTo(-1, H - 1);
  }
  QPainter(this).drawImage(0, 0, Image);
}

void TTabDummy::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !rect().contains(Event->position().toPoint())) return;
  // At the start there is no tab to the left, so the release does nothing.
  if (!FAtStart) Bar->RevealPreviousTab();
}

// ---------------------------------------------------------------- TTabArrow

TTabArrow::TTabArrow(QWidget* Parent) : QWidget(Parent) {
  InitImageResources();
  setFixedSize(ArrowWidth, ArrowHeight);
  LoadImage();
}

QString TTabArrow::ImageName() const {
  // Side 0 is the left arrow, any other value the right one. If the resource is missing, the
  // QImage is null and nothing is drawn.
  return QStringLiteral(":/images/%1_%2.png")
      .arg(FActive ? QStringLiteral("aktiv") : QStringLiteral("inaktiv"),
           FSide == 0 ? QStringLiteral("links") : QStringLiteral("rechts"));
}

void TTabArrow::LoadImage() {
  Image = QImage(ImageName());
}

void TTabArrow::SetSide(int Value) {
  if (Value == FSide) return;
  FSide = Value;
  LoadImage();
  update();
}

void TTabArrow::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  LoadImage();
  update();
}

void TTabArrow::paintEvent(QPaintEvent*) {
  QPainter(this).drawImage(0, 0, Image);
}

void TTabArrow::mouseReleaseEvent(QMouseEvent* Event) {
  // A release outside the arrow cancels the click.
  if (Event->button() != Qt::LeftButton || !rect().contains(Event->position().toPoint())) return;
  if (OnClick) OnClick(this);
}

// ---------------------------------------------------------------- TTabLeiste

TTabLeiste::TTabLeiste(QWidget* Owner) : QWidget(Owner) {
  // At construction width() and height() are the initial widget size. resizeEvent places the right
  // arrow and the dummy again once the real size is known.
  LeftArrow = new TTabArrow(this);
  LeftArrow->move(0, 0);
  LeftArrow->OnClick = [this](QObject*) { ScrollTabsLeft(); };
  RightArrow = new TTabArrow(this);
  RightArrow->SetSide(1);
  RightArrow->move(width() - ArrowWidth, 0);
  RightArrow->OnClick = [this](QObject*) { ScrollTabsRight(); };
  Dummy = new TTabDummy(this);
  Dummy->setGeometry(LeftArrow->width(), 0, height() / 2 + 10, height());

  AddTab(QStringLiteral("Blatt 1"), true);
  LayoutTabs();

  TabMenu = new QMenu(this);
  // The actions work on ClickedTab, which TabClicked sets on a right click before showing the
  // menu.
  TabMenu->addAction(QStringLiteral("Neues Blatt"), this, [this] { NewTab(); });
  TabMenu->addAction(QStringLiteral("Blatt Löschen"), this, [this] { DeleteTab(); });
  TabMenu->addSeparator();
  TabMenu->addAction(QStringLiteral("Nach Links"), this, [this] { MoveTabLeft(); });
  TabMenu->addAction(QStringLiteral("Nach Rechts"), this, [this] { MoveTabRight(); });
  TabMenu->addSeparator();
  TabMenu->addAction(QStringLiteral("Umbenennen"), this, [this] { RenameTab(); });

  RenameEdit = new QLineEdit(this);
  RenameEdit->setAlignment(Qt::AlignCenter);
  RenameEdit->setFrame(false);
  KeepSingleLine(RenameEdit); // the name is saved as one record line
  RenameEdit->hide();
  // FinishRename clears RenameTarget first, so a second editingFinished does nothing.
  connect(RenameEdit, &QLineEdit::editingFinished, this, [this] { FinishRename(); });
}

TTab* TTabLeiste::AddTab(const QString& Caption, bool Active) {
  // A new tab goes right after the last one, or after the left arrow and dummy for the first tab.
  int x = LeftArrow->width() + Dummy->width();
  if (!Tabs.isEmpty()) x = Tabs.last()->x() + Tabs.last()->width();
  auto* tab = new TTab(this);
  tab->SetCaption(Caption);
  // The height is set before SetActive and MeasureWidth, because the mask and the measured width
  // (height / 2) depend on it. The extra Slope of an active tab is added later by MeasureTabs.
  tab->resize(1, height());
  tab->SetActive(Active);
  tab->setGeometry(x, 0, tab->MeasureWidth(), height());
  if (!FBatch) tab->show(); // a batch shows the tabs that fit when it ends
  Tabs.append(tab);
  return tab;
}

void TTabLeiste::RemoveTab(TTab* Tab) {
  // The rename edit lives inside a tab while it is open; it belongs to the bar.
  if (RenameEdit->parentWidget() == Tab) {
    RenameTarget = nullptr;
    RenameEdit->hide();
    RenameEdit->setParent(this);
  }
  // Clearing ClickedTab makes later menu actions find no tab rather than a deleted one.
  if (ClickedTab == Tab) ClickedTab = nullptr;
  Tabs.removeOne(Tab);
  Tab->hide();
  Tab->deleteLater();
}

void TTabLeiste::SelectTab(int Index) {
  if (Index == ActiveIndex || Index < 0 || Index > Tabs.size() - 1) return;
  PrevIndex = ActiveIndex;
  ActiveIndex = Index;

  // In a batch only the two tabs change; stacking, painting and scrolling follow once when it
  // ends (each of them visits every tab: per added sheet that would be quadratic time).
  const bool batch = FBatch;
  // The intermediate state of the two tabs is never painted.
  if (!batch) setUpdatesEnabled(false);
  if (PrevIndex >= 0 && PrevIndex < Tabs.size()) {
    TTab* prev = Tabs[PrevIndex];
    prev->SetActive(false);
    // The previous tab gives up Slope pixels on its left and the new one gains them. For example,
    // Slope 10: a tab at x = 200, 90 wide becomes x = 190, 100 wide. This matches the extra width
    // from MeasureTabs.
    prev->setGeometry(prev->x() + Slope, prev->y(), prev->width() - Slope, prev->height());
  }
  TTab* next = Tabs[ActiveIndex];
  if (!batch) next->raise();
  next->SetActive(true);
  next->setGeometry(next->x() - Slope, next->y(), next->width() + Slope, next->height());
  if (!batch) {
    setUpdatesEnabled(true);
    RightArrow->raise();
    RevealActiveTab();
  }
  // Fired in a batch too, once per selection.
  if (OnTabChange) OnTabChange(this);
}

void TTabLeiste::RevealActiveTab() {
  // A tab scrolled out on either side is brought into view: on the right as the last tab
  // shown, on the left (a sheet switch from a rule) as the first one.
  if (ActiveIndex > LastVisible)
    ScrollTabsTo(FirstForLast(ActiveIndex));
  else if (ActiveIndex < FirstVisible)
    ScrollTabsTo(FirstForStart(ActiveIndex));
}

void TTabLeiste::SetBatch(bool On) {
  // Turning the batch on only defers work. Turning it off runs the layout and reveal that
  // SelectTab and LayoutTabs skipped meanwhile.
  if (On == FBatch) return;
  FBatch = On;
  if (FBatch) return;
  LayoutTabs();
  RevealActiveTab();
}

void TTabLeiste::NewTab() {
  // The caption comes from the count. For example, 3 tabs give "Blatt 4", which can repeat an
  // existing name after deletions.
  AddTab(QStringLiteral("Blatt %1").arg(Tabs.size() + 1), false);
  if (OnTabAdd) OnTabAdd(this);
  LayoutTabs();
}

void TTabLeiste::DeleteTab() {
  // The last remaining tab is never deleted.
  if (Tabs.size() <= 1 || !ClickedTab) return;
  const int i = Tabs.indexOf(ClickedTab);
  if (i < 0) return;
  // OnTabDeleting sees the index before anything shifts.
  if (OnTabDeleting) OnTabDeleting(this, i);
  if (ClickedTab->Active()) {
    // Deleting the first tab while active selects its right neighbour. That neighbour moves to
    // index 0 once the tab is removed, so ActiveIndex is set to 0 in advance. For a later tab the
    // left neighbour keeps its index.
    if (i == 0) {
      SelectTab(1);
      ActiveIndex = 0;
    } else {
      SelectTab(i - 1);
    }
  } else if (ActiveIndex > i) {
    ActiveIndex = ActiveIndex - 1;
  }
  RemoveTab(Tabs[i]);
  LayoutTabs();
  // Reports the index the tab had, after removal and layout.
  if (OnTabDelete) OnTabDelete(this, i);
}

void TTabLeiste::ExchangeTabs(int Lower) {
  // ActiveIndex follows the active tab across the swap. For example, Lower = 2 active becomes 3.
  if (Tabs[Lower]->Active())
    ActiveIndex = ActiveIndex + 1;
  else if (Tabs[Lower + 1]->Active())
    ActiveIndex = ActiveIndex - 1;
  Tabs.swapItemsAt(Lower, Lower + 1);
  LayoutTabs();
  if (OnTabMove) OnTabMove(this, Lower, Lower + 1);
}

void TTabLeiste::MoveTabLeft() {
  if (Tabs.size() <= 1 || !ClickedTab) return;
  const int i = Tabs.indexOf(ClickedTab);
  // The first tab cannot move left; an index of -1 is also rejected here.
  if (i <= 0) return;
  ExchangeTabs(i - 1);
}

void TTabLeiste::MoveTabRight() {
  if (Tabs.size() <= 1 || !ClickedTab) return;
  const int i = Tabs.indexOf(ClickedTab);
  if (i < 0 || i >= Tabs.size() - 1) return;
  ExchangeTabs(i);
}

void TTabLeiste::RenameTab() {
  if (!ClickedTab) return;
  RenameTarget = ClickedTab;
  // The edit becomes a child of the tab and covers it entirely; the text is preselected for
  // overtyping.
  RenameEdit->setParent(ClickedTab);
  RenameEdit->setGeometry(ClickedTab->rect());
  RenameEdit->setText(ClickedTab->Caption());
  RenameEdit->selectAll();
  RenameEdit->show();
  RenameEdit->setFocus();
}

void TTabLeiste::FinishRename() {
  // Hiding the edit takes its focus away, which reports the end of editing once more.
  TTab* target = RenameTarget;
  RenameTarget = nullptr;
  if (!target) return;
  RenameEdit->hide();
  const QString old = target->Caption();
  target->SetCaption(RenameEdit->text());
  target->update();
  // The width depends on the caption, so the tabs are measured and placed again.
  LayoutTabs();
  // Reported only for a changed name, with the tab's current index and the old caption.
  if (OnTabRename && old != target->Caption()) OnTabRename(this, Tabs.indexOf(target), old);
}

QString TTabLeiste::GetTabCaption(int Index) const {
  // An invalid index gives "-" instead of a caption.
  if (Index < 0 || Index > Tabs.size() - 1) return QStringLiteral("-");
  return Tabs[Index]->Caption();
}

void TTabLeiste::SetTabCaption(int Index, const QString& Text) {
  if (Index < 0 || Index > Tabs.size() - 1) return;
  // No relayout here; the tab keeps its width until LayoutTabs runs.
  Tabs[Index]->SetCaption(Text);
}

void TTabLeiste::ResetTabs() {
  // Tab 0 always exists: the constructor adds it and DeleteTab never removes the last tab. Tabs
  // are removed from the end.
  ActiveIndex = 0;
  while (Tabs.size() > 1)
    RemoveTab(Tabs.last());
  Tabs[0]->SetActive(true);
  Tabs[0]->SetCaption(QStringLiteral("Blatt 1"));
  FirstVisible = 0;
  LayoutTabs();
}

// Only active tabs paint with TabColor, in RenderActive; the other tabs simply repaint.
void TTabLeiste::SetTabColor(const QColor& Color) {
  if (Color == TabColor) return;
  TabColor = Color;
  update();
  for (TTab* tab : Tabs)
    tab->update();
}

void TTabLeiste::LayoutTabs() {
  if (FBatch) return;
  MeasureTabs();
  // After tabs at the end were deleted the first shown tab may no longer exist.
  if (FirstVisible > Tabs.size() - 1) FirstVisible = std::max(0, int(Tabs.size()) - 1);
  ScrollTabsTo(FirstVisible);
}

void TTabLeiste::MeasureTabs() {
  for (TTab* tab : Tabs) {
    // The active tab gets Slope extra, matching the geometry SelectTab gives it.
    const int w = tab->MeasureWidth() + (tab->Active() ? Slope : 0);
    tab->resize(w, height());
  }
}

// Tabs before First are hidden. The rest are placed left to right after the left arrow and the
// dummy. The active tab moves H / 2 left so its slanted edge lies over its neighbour. limit allows
// 10 pixels past the right arrow's left edge. For example, width 400 and arrow 21 give 389. If the
// first tab does not fit, LastVisible ends as First - 1.
void TTabLeiste::ScrollTabsTo(int First) {
  RightArrow->raise();
  FirstVisible = First;
  const int H = height();
  const int count = Tabs.size();
  int x = LeftArrow->width() + Dummy->width();
  const int limit = width() - RightArrow->width() + 10;

  for (int i = 0; i < std::min(First, count); ++i)
    Tabs[i]->hide();
  int last = First;
  for (int i = std::max(First, 0); i < count; ++i) {
    TTab* tab = Tabs[i];
    tab->move(tab->Active() ? x - H / 2 : x, 0);
    tab->show();
    x = tab->x() + tab->width();
    if (x > limit) {
      last = i - 1;
      break;
    }
    last = i;
  }
  LastVisible = last;
  // Tab last + 1 crossed the limit: it stays shown and runs under the right arrow.
  for (int i = std::max(last + 2, 0); i < count; ++i)
    Tabs[i]->hide();

  // The active tab's slanted edge lies over its left neighbour.
  if (ActiveIndex >= 0 && ActiveIndex < count) Tabs[ActiveIndex]->raise();
  RightArrow->raise();

  // The arrows light up when tabs are hidden on their side; the dummy shows the start edge only
  // when nothing is scrolled out on the left.
  LeftArrow->SetActive(First > 0);
  Dummy->SetAtStart(First <= 0);
  RightArrow->SetActive(LastVisible < count - 1);
}

// Sums the widths from Start, without the active tab's Slope, plus the arrows and dummy. If they
// overflow the bar, Start can be the first tab shown. Otherwise all remaining tabs fit, and the
// result is the first that keeps the last tab shown, so the bar stays filled.
int TTabLeiste::FirstForStart(int Start) const {
  if (Start <= 0) return 0;
  int s = Dummy->width() + LeftArrow->width() + RightArrow->width();
  for (int i = Start; i < Tabs.size(); ++i) {
    s += Tabs[i]->width() - (Tabs[i]->Active() ? Slope : 0);
    if (s > width()) return Start;
  }
  return FirstForLast(Tabs.size() - 1);
}

int TTabLeiste::FirstForLast(int Last) const {
  // The -10 matches the 10-pixel overhang ScrollTabsTo allows past the right arrow. Walking back
  // from Last, the first tab that no longer fits gives i + 1. If all tabs fit, the result is 0.
  int s = Dummy->width() + LeftArrow->width() + RightArrow->width() - 10;
  for (int i = std::min(Last, int(Tabs.size()) - 1); i >= 0; --i) {
    s += Tabs[i]->width() - (Tabs[i]->Active() ? Slope : 0);
    if (s > width()) return i + 1;
  }
  return 0;
}

void TTabLeiste::ScrollTabsRight() {
  if (LastVisible >= Tabs.size() - 1) return;
  // Both scroll steps compute from the widths, so the widths are measured first.
  MeasureTabs();
  ScrollTabsTo(FirstForStart(LastVisible + 1));
}

void TTabLeiste::ScrollTabsLeft() {
  if (FirstVisible == 0) return;
  MeasureTabs();
  ScrollTabsTo(FirstForLast(FirstVisible - 1));
}

void TTabLeiste::RevealPreviousTab() {
  if (FirstVisible == 0) return;
  // SelectTab may already have scrolled (outside a batch). The ScrollTabsTo after it puts the new
  // active tab first, where possible.
  SelectTab(FirstVisible - 1);
  ScrollTabsTo(FirstForStart(ActiveIndex));
}

void TTabLeiste::TabClicked(TTab* Tab, Qt::MouseButton Button, const QPoint& GlobalPos) {
  // Other buttons are ignored.
  if (Button == Qt::LeftButton) {
    SelectTab(Tabs.indexOf(Tab));
  } else if (Button == Qt::RightButton) {
    ClickedTab = Tab;
    // ClickedTab stays set after the menu closes; RemoveTab clears it when that tab goes.
    TabMenu->popup(GlobalPos);
  }
}

void TTabLeiste::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The top line is drawn over the fill across the full width.
  p.fillRect(rect(), BarGrey);
  p.setPen(Grey);
  p.drawLine(0, 0, width() - 1, 0);
}

void TTabLeiste::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  const int H = height();
  // The dummy's width follows the slope of the tabs: half the height plus 10.
  Dummy->setGeometry(LeftArrow->width(), 0, H / 2 + 10, H);
  for (TTab* tab : Tabs) {
    tab->resize(tab->width(), H);
    tab->update();
  }
  // Slope is set before LayoutTabs, so MeasureTabs and later SelectTab calls use the new
  // half-height.
  Slope = H / 2;
  RightArrow->move(width() - RightArrow->width(), 0);
  LayoutTabs();
}
