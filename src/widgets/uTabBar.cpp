// The page tab bar: tab images with their grey gradient, switching the active page tab.
#include "widgets/uTabBar.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Used for every tab outline and for the bar's bottom line.
const QColor LineGrey(143, 143, 143);

/// Draws Text centred in a W x H image, in the painter's font.
void DrawCentred(QPainter& Painter, int W, int H, const QString& Text) {
  // drawText takes a baseline: the text box is centred, then the ascent moves it down to the
  // baseline.
  const QFontMetrics fm(Painter.font());
  Painter.drawText((W - fm.horizontalAdvance(Text)) / 2, (H - fm.height()) / 2 + fm.ascent(), Text);
}

} // namespace

// ---------------------------------------------------------------- TTabElement

TTabElement::TTabElement(QWidget* Parent) : QWidget(Parent) {}

// Only the image shown changes; the bar sets the geometry that matches it.
void TTabElement::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  update();
}

void TTabElement::paintEvent(QPaintEvent*) {
  QPainter(this).drawImage(0, 0, FActive ? ActiveImage : InactiveImage);
}

// Every button is forwarded; the bar's bound handler ignores which one it was.
void TTabElement::mousePressEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  if (OnMouseDown) OnMouseDown(this, Event->button(), Event->modifiers(), p.x(), p.y());
}

// ---------------------------------------------------------------- TTabBar

TTabBar::TTabBar(QWidget* Owner, int Count) : QWidget(Owner), TabCount(std::max(Count, 0)) {
  // Widths start at 0, so RenderTab produces null images here. The tabs show nothing until the
  // creator fills TabWidths and TabCaptions and calls ArrangeTabs.
  InitImageResources();
  TabWidths.resize(TabCount);
  TabCaptions.resize(TabCount);
  TabPositions.resize(TabCount);
  for (int i = 0; i < TabCount; ++i) {
    auto* element = new TTabElement(this);
    element->Index = i;
    TabElements.append(element);
    RenderTab(element);
  }
  RenderBackground();
}

// Only the background uses FColor; the tab images keep their own white and grey.
void TTabBar::SetColor(const QColor& Value) {
  if (Value == FColor) return;
  FColor = Value;
  RenderBackground();
  update();
}

void TTabBar::RenderBackground() {
  // A null image is kept for an empty size; drawing it in paintEvent draws nothing.
  if (width() <= 0 || height() <= 0) {
    BackgroundImage = QImage();
    return;
  }
  BackgroundImage = QImage(width(), height(), QImage::Format_RGB32);
  BackgroundImage.fill(FColor);
  QPainter p(&BackgroundImage);
  p.setPen(LineGrey);
  p.drawLine(0, height() - 1, width() - 1, height() - 1);
}

void TTabBar::RenderTab(TTabElement* Element) {
  // value() gives 0 for an index outside TabWidths, which leads to null images. The height is the
  // bar's minus 4 because inactive tabs sit 4 pixels down (PlaceInactive).
  const int w = TabWidths.value(Element->Index);
  const int h = height() - 4;
  if (w <= 0 || h <= 0) {
    Element->InactiveImage = QImage();
    Element->ActiveImage = QImage();
    return;
  }

  QImage inactive(w, h, QImage::Format_RGB32);
  inactive.fill(Qt::white);
  {
    QPainter p(&inactive);
    p.setPen(LineGrey);
    p.drawRect(0, 0, w - 1, h - 1);
    // A light grey run from the top, then a slow fade over the rest of the height.
    for (int row = 2; row <= std::min(10, h - 2); ++row) {
      const int g = 245 - 3 * (row - 2);
      p.setPen(QColor(g, g, g));
      p.drawLine(1, row, w - 2, row);
    }
    if (h - 13 > 0) {
      for (int row = 11; row <= h - 2; ++row) {
        const int g = 220 + (-15 * (row - 11)) / (h - 13);
        p.setPen(QColor(g, g, g));
        p.drawLine(1, row, w - 2, row);
      }
    }
    p.setFont(font());
    p.setPen(Qt::black);
    DrawCentred(p, w, h, Element->Caption);
  }
  Element->InactiveImage = inactive;

  // The active tab is open at the bottom, so it joins the ribbon page below it.
  const int aw = w + 4;
  const int ah = h + 4;
  QImage active(aw, ah, QImage::Format_RGB32);
  active.fill(Qt::white);
  {
    QPainter p(&active);
    p.setPen(LineGrey);
    p.drawLine(0, 0, 0, ah - 1);
    p.drawLine(0, 0, aw - 1, 0);
    p.drawLine(aw - 1, 0, aw - 1, ah - 1);
    p.setFont(font());
    p.setPen(Qt::black);
    DrawCentred(p, aw, ah, Element->Caption);
  }
  Element->ActiveImage = active;
}

void TTabBar::PlaceInactive(TTabElement* Element) {
  const int i = Element->Index;
  // Same size as InactiveImage, so the image fills the element.
  Element->setGeometry(TabPositions[i], 4, TabWidths[i], height() - 4);
}

void TTabBar::PlaceActive(TTabElement* Element) {
  const int i = Element->Index;
  // Shifted 2 pixels left and 4 wider than its slot, centred over it.
  Element->setGeometry(TabPositions[i] - 2, 0, TabWidths[i] + 4, height());
  // The active tab reaches one pixel over each gap to its neighbours.
  Element->raise();
}

// Positions: first at 2, each next after the previous width plus a 1-pixel gap. For example,
// widths 60 and 80 give 2 and 63. The mouse handler is rebound on every call, replacing any
// earlier one. The tab at ActiveIndex (0 by default) is activated and placed last so it is raised
// above its neighbours.
void TTabBar::ArrangeTabs() {
  RenderBackground();
  for (int i = 0; i < TabCount; ++i)
    TabPositions[i] = i == 0 ? 2 : TabPositions[i - 1] + TabWidths[i - 1] + 1;
  for (int i = 0; i < TabCount; ++i) {
    TTabElement* element = TabElements[i];
    element->Index = i;
    element->Caption = TabCaptions[i];
    element->OnMouseDown = [this, element](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                           int) { ElementMouseDown(element); };
    PlaceInactive(element);
    RenderTab(element);
  }
  if (ActiveIndex >= 0 && ActiveIndex < TabCount) {
    TabElements[ActiveIndex]->SetActive(true);
    PlaceActive(TabElements[ActiveIndex]);
  }
  update();
}

void TTabBar::SetActiveTab(int Index) {
  // The guard also keeps ActiveIndex unchanged for an invalid index.
  if (Index == ActiveIndex || Index >= TabCount || Index < 0) return;
  if (ActiveIndex >= 0 && ActiveIndex < TabCount) {
    TTabElement* old = TabElements[ActiveIndex];
    old->hide();
    old->SetActive(false);
    PlaceInactive(old);
    old->show();
  }
  ActiveIndex = Index;
  TTabElement* now = TabElements[ActiveIndex];
  now->hide();
  now->SetActive(true);
  PlaceActive(now);
  now->show();
  // Fired only after both tabs have their new image and geometry.
  if (OnTabChange) OnTabChange(this);
}

void TTabBar::ElementMouseDown(TTabElement* Element) {
  // A press on the active tab changes nothing and fires no OnTabChange.
  if (Element->Active()) return;
  SetActiveTab(Element->Index);
}

void TTabBar::paintEvent(QPaintEvent*) {
  // Only the background; tabs are child widgets that paint their own images.
  QPainter(this).drawImage(0, 0, BackgroundImage);
}

void TTabBar::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  // Only the background follows the size. Tab images and geometry keep the old height until
  // ArrangeTabs or RenderTab runs again.
  RenderBackground();
}
