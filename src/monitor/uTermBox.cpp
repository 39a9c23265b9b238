// The terminal text box: character chain, row limits, scroll bar and cell drawing.
#include "monitor/uTermBox.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

TTermBox* TermBox = nullptr;

namespace {

const QColor BandGrey(0xE0, 0xE0, 0xE0);
const QColor RowLine(0x80, 0x80, 0x80);
const QColor SpecialGrey(0xF0, 0xF0, 0xF0);
constexpr int BandHeight = 9;

/// A font by its first family, with fallbacks that exist on a Linux desktop.
QFont CellFont(const QStringList& families, int pointSize) {
  QFont f;
  f.setFamilies(families);
  f.setPointSize(pointSize);
  return f;
}

const QFont& CharFont() {
  static const QFont f =
      CellFont({QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono")}, 11);
  return f;
}

const QFont& PictureFont() {
  // FreeSans carries the Unicode control pictures.
  static const QFont f = CellFont(
      {QStringLiteral("Arial Unicode MS"), QStringLiteral("FreeSans"), QStringLiteral("FreeMono")},
      12);
  return f;
}

const QFont& HexFont() {
  static const QFont f = CellFont({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")}, 6);
  return f;
}

/// A row without its characters: the grey band on top, white, the line at the bottom.
void DrawRowBackground(QPainter& p, int x, int y, int width) {
  if (width <= 0) return;
  p.fillRect(x, y, width, BandHeight, BandGrey);
  p.fillRect(x, y + BandHeight, width, TTermBox::RowHeight - BandHeight - 1, Qt::white);
  p.fillRect(x, y + TTermBox::RowHeight - 1, width, 1, RowLine);
}

} // namespace

// ---- TTermArea ----

TTermArea::TTermArea(TTermBox* box) : QWidget(box), Box(box) {
  setObjectName(QStringLiteral("Area"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTermArea::paintEvent(QPaintEvent*) {
  Box->RepaintPending = false;
  const QSize pixels = size() * devicePixelRatioF();
  if (Box->BitmapStale || Box->Bitmap.size() != pixels) Box->Render();
  QPainter p(this);
  p.drawImage(0, 0, Box->Bitmap);
}

void TTermArea::wheelEvent(QWheelEvent* event) {
  // The wheel over the rows moves the box's own scroll bar.
  QCoreApplication::sendEvent(Box->ScrollBar, event);
}

// ---- TTermBox ----

TTermBox::TTermBox(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("TermBox"));
  setFrameShape(QFrame::NoFrame);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  Area = new TTermArea(this);
  ScrollBar = new QScrollBar(Qt::Vertical, this);
  ScrollBar->setObjectName(QStringLiteral("ScrollBar"));
  ScrollBar->setSingleStep(1);
  ScrollBar->setPageStep(5);
  ScrollBar->setRange(1, 1);
  ScrollBar->setEnabled(false);
  connect(ScrollBar, &QScrollBar::valueChanged, this, [this] {
    BitmapStale = true;
    Area->update();
  });
  resize(278, 265);
}

int TTermBox::CellsPerRow() const {
  return std::max(1, Area->width() / CellWidth);
}

int TTermBox::VisibleRows() const {
  return Area->height() / RowHeight;
}

int TTermBox::FirstShownRow() const {
  return ScrollBar->value();
}

void TTermBox::AddChar(uint8_t code) {
  Append(TTermChar{code, 0, false});
}

void TTermBox::AddSpecial(uint8_t code, char16_t picture) {
  Append(TTermChar{code, picture, true});
}

void TTermBox::Append(const TTermChar& c) {
  Chars.push_back(c);
  if (Chars.size() == 1) {
    FNextPosX = CellWidth;
  } else {
    FNextPosX += CellWidth;
    if (FNextPosX > Area->width()) {
      ++FLineQty;
      FNextPosX = CellWidth;
      if (FLineQty > MaxRows) DropFirstRow();
    }
  }
  if (CharCount() > MaxChars) DropFirstRow();
  ScreenUpdate();
}

void TTermBox::DropFirstRow() {
  if (FLineQty < 3) return;
  const size_t n = std::min(Chars.size(), static_cast<size_t>(CellsPerRow()));
  Chars.erase(Chars.begin(), Chars.begin() + static_cast<std::ptrdiff_t>(n));
  --FLineQty;
}

void TTermBox::Clear() {
  Chars.clear();
  FLineQty = 1;
  FNextPosX = 0;
  ScreenUpdate();
}

void TTermBox::ScreenUpdate() {
  BitmapStale = true;
  UpdateScrollBar();
  if (RepaintPending) return;
  RepaintPending = true;
  Area->update();
}

void TTermBox::Recount() {
  const int n = CharCount();
  const int perRow = CellsPerRow();
  FLineQty = std::max(1, (n + perRow - 1) / perRow);
  FNextPosX = n == 0 ? 0 : ((n - 1) % perRow + 1) * CellWidth;
}

void TTermBox::UpdateScrollBar() {
  const int visible = VisibleRows();
  if (Chars.empty() || FLineQty <= visible) {
    ScrollBar->setRange(1, 1);
    ScrollBar->setEnabled(false);
    return;
  }
  // The view does not follow new rows: the position stays where the user left it.
  ScrollBar->setRange(1, FLineQty - visible + 1);
  ScrollBar->setEnabled(true);
}

void TTermBox::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ScrollBar);
  Area->setGeometry(0, 0, std::max(0, width() - barWidth), height());
  ScrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
  if (Area->width() != LaidOutWidth) {
    LaidOutWidth = Area->width();
    Recount();
  }
  ScreenUpdate();
}

void TTermBox::Render() {
  const qreal ratio = Area->devicePixelRatioF();
  const QSize pixels = Area->size() * ratio;
  // Opaque images are copied, not blended: the cells and the bitmap have no alpha channel.
  if (Bitmap.size() != pixels) Bitmap = QImage(pixels, QImage::Format_RGB32);
  Bitmap.setDevicePixelRatio(ratio);
  BitmapStale = false;
  if (Bitmap.isNull()) return;

  if (ratio != CellRatio) {
    Cells.fill(QImage()); // drawn again for the new pixel ratio
    CellRatio = ratio;
  }
  QPainter p(&Bitmap);
  const int width = Area->width();
  const int height = Area->height();
  const size_t perRow = static_cast<size_t>(CellsPerRow());
  size_t i = static_cast<size_t>(FirstShownRow() - 1) * perRow;
  // Every pixel is written once: the cells, the rest of their row, white below the rows.
  int y = 0;
  for (; y < height && i < Chars.size(); y += RowHeight) {
    int x = 0;
    for (size_t k = 0; k < perRow && i < Chars.size(); ++k, ++i, x += CellWidth)
      p.drawImage(x, y, Cell(Chars[i]));
    DrawRowBackground(p, x, y, width - x);
  }
  if (y < height) p.fillRect(0, y, width, height - y, Qt::white);
}

const QImage& TTermBox::Cell(const TTermChar& c) {
  const qreal ratio = CellRatio;
  QImage& img = Cells[static_cast<size_t>(c.Special ? 256 + c.Code : c.Code)];
  if (c.Special && CellPicture[c.Code] != c.Picture) img = QImage();
  if (!img.isNull()) return img;
  if (c.Special) CellPicture[c.Code] = c.Picture;

  img = QImage(QSize(CellWidth, RowHeight) * ratio, QImage::Format_RGB32);
  img.setDevicePixelRatio(ratio);
  QPainter p(&img);
  DrawRowBackground(p, 0, 0, CellWidth);
  p.setPen(Qt::black);
  if (c.Special) {
    p.fillRect(0, 9, CellWidth, 20, SpecialGrey);
    p.setFont(PictureFont());
    p.drawText(QRectF(0, 8, 15, 20), Qt::AlignCenter, QString(QChar(c.Picture)));
  } else {
    // Bytes from 128 on are shown as the Latin-1 character of that byte.
    p.setFont(CharFont());
    p.drawText(QRectF(0, 11, 15, 18), Qt::AlignHCenter | Qt::AlignTop,
               QString(QChar(static_cast<char16_t>(c.Code))));
  }
  // The code sits in the grey band above the byte, whatever the height of the font's lines.
  const QString hex = QStringLiteral("%1").arg(c.Code, 2, 16, QLatin1Char('0')).toUpper();
  const QFontMetricsF metrics(HexFont());
  p.setFont(HexFont());
  p.drawText(QPointF((CellWidth - metrics.horizontalAdvance(hex)) / 2,
                     (BandHeight + metrics.capHeight()) / 2),
             hex);
  return img;
}
