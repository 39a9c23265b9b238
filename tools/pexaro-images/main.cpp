// Draws the program's own pictures (button pictures, tab arrows, glyphs) as PNG files.
// Usage: pexaro-images <output directory>. The PNGs in src/resources/images come from here.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Background colours the buttons make transparent.
const QColor Silver(192, 192, 192);   // icon buttons, small ribbon buttons, relay face
const QColor LargeKey(239, 239, 239); // large ribbon buttons
const QColor GlyphKey(221, 221, 221); // "eingang", "ausgang4"

// The drawing palette shared by the pictograms. These colours are not key colours, so they stay
// opaque on the buttons.
const QColor Outline(60, 60, 60);
const QColor Blue(40, 100, 190);
const QColor LightBlue(120, 170, 230);
const QColor Green(40, 150, 60);
const QColor Red(205, 40, 40);
const QColor Yellow(245, 200, 60);
const QColor Paper(252, 252, 252);

using TDraw = std::function<void(QPainter&)>;

// OutDir is set in main before the first picture is drawn. Failed collects write errors so that
// every picture is still attempted and main returns 1 at the end.
QString OutDir;
bool Failed = false;

/// Renders Draw (in a 24 x 24 design grid, scaled to fit) on Background and saves it.
void Save(const QString& Name, int W, int H, const QColor& Background, const TDraw& Draw,
          double GridW = 24, double GridH = 24) {
  // An opaque background gives an RGB32 image, otherwise ARGB32. Every call in main passes an
  // opaque colour. The scale maps the design grid onto the pixels: 54 / 24 = 2.25 pixels per grid
  // unit for the icon row, 27 / 24 = 1.125 for About, and 1 for the large buttons, whose grid
  // equals their size.
  QImage img(W, H, Background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  img.fill(Background);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(W / GridW, H / GridH);
    Draw(p);
  }
  // The painter is closed by the end of the block above before the image is written, as
  // OUTDIR/NAME.png.
  const QString path = OutDir + "/" + Name + ".png";
  if (!img.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    Failed = true;
  }
}

// A pen with round caps and joins. The width is in grid units, so it grows with the scale Save
// sets: 1.2 units are 2.7 pixels at 54 x 54.
QPen P(const QColor& c, double w = 1.2) {
  return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws a shaft and a filled triangular head of length head and half-width 0.6 * head. The shaft
// stops 0.6 * head before the tip so its round cap stays inside the head. Example, Receive: from
// (1,12) to (15,12) with head 7 gives u = (1,0) and n = (0,1). The shaft ends at x 10.8 and the
// head is (15,12), (8,16.2), (8,7.8).
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, double w, double head) {
  p.setPen(P(c, w));
  const QPointF d = to - from;
  const double len = std::hypot(d.x(), d.y());
  const QPointF u = d / len;
  const QPointF n(-u.y(), u.x());
  p.drawLine(from, to - u * head * 0.6);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(QPolygonF({to, to - u * head + n * head * 0.6, to - u * head - n * head * 0.6}));
}

// ---------------------------------------------------------------- pictograms (24 grid)

void Page(QPainter& p) {
  // A sheet with its top right corner folded. The grey triangle from (15,2) to (20,7) is the fold.
  p.setPen(P(Outline));
  p.setBrush(Paper);
  p.drawPolygon(QPolygonF({{5, 2}, {15, 2}, {20, 7}, {20, 22}, {5, 22}}));
  p.setBrush(QColor(215, 215, 215));
  p.drawPolygon(QPolygonF({{15, 2}, {15, 7}, {20, 7}}));
}

void NewDoc(QPainter& p) {
  Page(p);
  p.setPen(Qt::NoPen);
  p.setBrush(Yellow);
  QPolygonF star;
  // Ten points alternate between radius 5 and 2.2 in steps of 36 degrees, starting straight up at
  // -90 degrees. This gives a five-pointed star centred at (17,17), over the page's lower right.
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 ? 2.2 : 5.0;
    const double a = -M_PI / 2 + i * M_PI / 5;
    star << QPointF(17 + r * std::cos(a), 17 + r * std::sin(a));
  }
  p.drawPolygon(star);
}

void OpenFolder(QPainter& p) {
  p.setPen(P(QColor(150, 110, 20)));
  p.setBrush(QColor(235, 190, 80));
  // The back of the folder with its tab, then a lighter front flap slanted to the right, drawn
  // over it.
  p.drawPolygon(QPolygonF({{2, 5}, {9, 5}, {11, 7}, {20, 7}, {20, 19}, {2, 19}}));
  p.setBrush(QColor(250, 215, 110));
  p.drawPolygon(QPolygonF({{5, 10}, {23, 10}, {20, 19}, {2, 19}}));
}

void Floppy(QPainter& p) {
  p.setPen(P(QColor(20, 50, 110)));
  p.setBrush(Blue);
  p.drawPolygon(QPolygonF({{3, 3}, {18, 3}, {21, 6}, {21, 21}, {3, 21}}));
  p.setBrush(QColor(225, 225, 225));
  p.drawRect(QRectF(7, 3, 9, 6));
  p.setBrush(QColor(60, 60, 70));
  p.drawRect(QRectF(12.5, 4, 2, 4));
  p.setBrush(Paper);
  p.drawRect(QRectF(6, 12, 12, 9));
  p.setPen(P(QColor(150, 150, 150), 0.8));
  p.drawLine(QPointF(8, 15), QPointF(16, 15));
  p.drawLine(QPointF(8, 18), QPointF(16, 18));
}

void Pencil(QPainter& p) {
  // The pencil is drawn around the origin, then moved to (17,17) and turned -45 degrees so it
  // points up to the right. save/restore keep that transform away from whatever is drawn after it.
  p.save();
  p.translate(17, 17);
  p.rotate(-45);
  p.setPen(P(QColor(90, 60, 10), 0.8));
  p.setBrush(Yellow);
  p.drawRect(QRectF(-7, -2, 11, 4));
  p.setBrush(QColor(240, 210, 170));
  p.drawPolygon(QPolygonF({{4, -2}, {8, 0}, {4, 2}}));
  p.setBrush(QColor(230, 120, 140));
  p.drawRect(QRectF(-9, -2, 2, 4));
  p.restore();
}

void SaveAs(QPainter& p) {
  // The floppy is shrunk to 0.88 and moved up left, so the pencil drawn next lies over its lower
  // right corner.
  p.save();
  p.translate(-1, -1);
  p.scale(0.88, 0.88);
  Floppy(p);
  p.restore();
  Pencil(p);
}

void About(QPainter& p) {
  p.setPen(P(QColor(20, 60, 140)));
  p.setBrush(Blue);
  p.drawEllipse(QPointF(12, 12), 10, 10);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(12, 7), 1.8, 1.8);
  p.drawRoundedRect(QRectF(10.4, 10, 3.2, 9), 1, 1);
}

/// A plug (left) and a socket (right); Gap apart, joined when Gap is 0.
void Plugs(QPainter& p, double Gap) {
  // Half the gap moves each side outwards, so the plug and the socket keep their middle. Gap 4
  // moves the plug 2 units left and the socket 2 units right. Gap 0 makes the prongs end at x
  // 13.5, where the socket begins.
  const double g = Gap / 2;
  // cables
  p.setPen(P(Outline, 2.4));
  p.drawLine(QPointF(0.5, 12), QPointF(4 - g, 12));
  p.drawLine(QPointF(20 + g, 12), QPointF(23.5, 12));
  // plug body with two prongs
  p.setPen(P(QColor(30, 30, 30), 1));
  p.setBrush(QColor(80, 80, 85));
  p.drawRoundedRect(QRectF(3.5 - g, 6.5, 6.5, 11), 1.5, 1.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(215, 170, 40));
  p.drawRect(QRectF(10 - g, 8.3, 3.5, 2.2));
  p.drawRect(QRectF(10 - g, 13.5, 3.5, 2.2));
  // socket body
  p.setPen(P(QColor(30, 30, 30), 1));
  p.setBrush(QColor(240, 240, 240));
  p.drawRoundedRect(QRectF(13.5 + g, 5.5, 7, 13), 1.5, 1.5);
}

void Connect(QPainter& p) {
  Plugs(p, 0);
  p.setPen(P(QColor(20, 100, 30), 0.8));
  p.setBrush(QColor(60, 190, 70));
  p.drawEllipse(QPointF(19, 19), 4, 4);
  p.setPen(P(Qt::white, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{17, 19.2}, {18.6, 20.8}, {21.2, 17.6}}));
}

void Disconnect(QPainter& p) {
  // The parted plugs of Disconnect, struck through by a red slash.
  Plugs(p, 4);
  p.setPen(P(Red, 2.2));
  p.drawLine(QPointF(9, 21), QPointF(15, 3));
}

void Window(QPainter& p, const QRectF& r) {
  p.setPen(P(Outline));
  p.setBrush(Paper);
  p.drawRect(r);
  p.setBrush(LightBlue);
  // The title bar is a 3-unit strip along the top of the given rectangle.
  p.drawRect(QRectF(r.left(), r.top(), r.width(), 3));
}

void Monitor(QPainter& p) {
  p.setPen(P(Outline));
  p.setBrush(QColor(60, 60, 70));
  p.drawRoundedRect(QRectF(2, 3, 20, 14), 1, 1);
  p.setBrush(QColor(200, 225, 250));
  p.drawRect(QRectF(4, 5, 16, 10));
  p.setBrush(QColor(90, 90, 90));
  p.drawPolygon(QPolygonF({{10, 17}, {14, 17}, {15, 20}, {9, 20}}));
  p.drawRect(QRectF(7, 20, 10, 1.5));
}

/// Four diagonal arrows in the rectangle, pointing outwards or inwards.
void CornerArrows(QPainter& p, const QRectF& r, bool Outwards, const QColor& c) {
  // Each arrow runs between a corner and the point 35 % of the way from the centre to that corner.
  // Example, FullWindow: the rectangle (5,9,14,10) has its centre at (12,14), so the top left
  // corner (5,9) pairs with (9.55,12.25).
  const QPointF m = r.center();
  const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
  for (const QPointF& k : corners) {
    const QPointF inner = m + (k - m) * 0.35;
    if (Outwards)
      Arrow(p, inner, k, c, 1.3, 3.2);
    else
      Arrow(p, k, inner, c, 1.3, 3.2);
  }
}

void FullWindow(QPainter& p) {
  Window(p, QRectF(2, 3, 20, 18));
  CornerArrows(p, QRectF(5, 9, 14, 10), true, Blue);
}

void StopFullWindow(QPainter& p) {
  Window(p, QRectF(2, 3, 20, 18));
  CornerArrows(p, QRectF(5, 8, 14, 12), false, Blue);
}

void FullScreen(QPainter& p) {
  Monitor(p);
  CornerArrows(p, QRectF(5, 6, 14, 8), true, Blue);
}

void StopFullScreen(QPainter& p) {
  Monitor(p);
  CornerArrows(p, QRectF(5, 6, 14, 8), false, Blue);
}

void CloseCross(QPainter& p) {
  p.setPen(P(QColor(140, 20, 20)));
  p.setBrush(Red);
  p.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
  p.setPen(P(Qt::white, 2.4));
  p.drawLine(QPointF(8, 8), QPointF(16, 16));
  p.drawLine(QPointF(16, 8), QPointF(8, 16));
}

void ValReset(QPainter& p) {
  p.setPen(P(Green, 2.2));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
  // starts at 100 degrees and sweeps 290, ending at 30. That leaves a gap in the upper right,
  // where the arrowhead drawn next points into it.
  p.drawArc(QRectF(4, 4, 16, 16), 100 * 16, 290 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(Green);
  p.drawPolygon(QPolygonF({{9.5, 1.5}, {15, 4.5}, {9.5, 8}}));
  p.setPen(P(Outline, 1.5));
  p.drawEllipse(QPointF(12, 12), 2.2, 3);
}

void Gauge(QPainter& p) {
  p.setPen(P(Outline));
  p.setBrush(Paper);
  QPainterPath path;
  path.moveTo(2, 18);
  // The rectangle is centred at (12,18). Sweeping -180 degrees from the left end draws the upper
  // half of the ellipse clockwise, and closeSubpath closes it along the base at y 18.
  path.arcTo(QRectF(2, 5, 20, 26), 180, -180);
  path.closeSubpath();
  p.drawPath(path);
  p.setPen(P(QColor(120, 120, 120), 0.9));
  for (int i = 0; i <= 4; ++i) {
    // Five ticks at 180, 135, 90, 45 and 0 degrees, each from radius 8.5 / 11 to 7 / 9, horizontal
    // / vertical, to follow the tall dial. Example, i = 2: the tick runs from (12,7) to (12,9).
    const double a = M_PI * (1 - i / 4.0);
    p.drawLine(QPointF(12 + 8.5 * std::cos(a), 18 - 11 * std::sin(a)),
               QPointF(12 + 7 * std::cos(a), 18 - 9 * std::sin(a)));
  }
  p.setPen(P(Red, 1.5));
  p.drawLine(QPointF(12, 18), QPointF(17, 9));
  p.setPen(Qt::NoPen);
  p.setBrush(Outline);
  p.drawEllipse(QPointF(12, 18), 1.6, 1.6);
  p.setPen(P(Outline));
  p.setBrush(QColor(40, 40, 40));
  p.drawRect(QRectF(5, 19.5, 14, 3.5));
  p.setPen(P(QColor(120, 255, 120), 0.8));
  p.drawLine(QPointF(7, 21.2), QPointF(17, 21.2));
}

void Chart(QPainter& p) {
  p.setPen(P(Outline));
  p.setBrush(Paper);
  p.drawRect(QRectF(2, 3, 20, 18));
  p.setPen(P(QColor(200, 200, 200), 0.6));
  // Grid lines at y 7, 11, 15 and 19, behind the two curves.
  for (int y = 7; y < 21; y += 4)
    p.drawLine(QPointF(3, y), QPointF(21, y));
  p.setPen(P(Red, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{3, 17}, {7, 12}, {10, 14}, {14, 7}, {17, 10}, {21, 5}}));
  p.setPen(P(Blue, 1.2));
  p.drawPolyline(QPolygonF({{3, 19}, {8, 17}, {12, 18}, {16, 15}, {21, 16}}));
}

void TextInstr(QPainter& p) {
  p.setPen(P(Outline));
  p.setBrush(Paper);
  p.drawRect(QRectF(2, 5, 20, 14));
  p.setPen(Qt::NoPen);
  p.setBrush(Blue);
  // a bold "T"
  p.drawRect(QRectF(4.5, 7.5, 8, 2.2));
  p.drawRect(QRectF(7.4, 7.5, 2.2, 9));
  p.setPen(P(QColor(110, 110, 110), 1.2));
  p.drawLine(QPointF(14, 9), QPointF(20, 9));
  p.drawLine(QPointF(14, 12.5), QPointF(20, 12.5));
  p.drawLine(QPointF(14, 16), QPointF(18, 16));
}

void Switch(QPainter& p) {
  p.setPen(P(Outline));
  p.setBrush(Green);
  p.drawRoundedRect(QRectF(2, 4, 20, 8), 4, 4);
  p.setBrush(Paper);
  p.drawEllipse(QPointF(18, 8), 3.2, 3.2);
  p.setBrush(QColor(170, 170, 170));
  p.drawRoundedRect(QRectF(2, 14, 20, 8), 4, 4);
  p.setBrush(Paper);
  p.drawEllipse(QPointF(6, 18), 3.2, 3.2);
}

void Led(QPainter& p) {
  QRadialGradient g(QPointF(10, 9), 10);
  g.setColorAt(0, QColor(255, 190, 190));
  g.setColorAt(0.4, QColor(240, 40, 40));
  g.setColorAt(1, QColor(140, 0, 0));
  p.setPen(P(Outline));
  p.setBrush(g);
  p.drawEllipse(QPointF(12, 11), 8, 8);
  p.setPen(P(QColor(120, 120, 120), 1.4));
  p.drawLine(QPointF(9, 19), QPointF(9, 23));
  p.drawLine(QPointF(15, 19), QPointF(15, 23));
}

void Gear(QPainter& p) {
  QPolygonF teeth;
  for (int i = 0; i < 16; ++i) {
    // Sixteen steps of 22.5 degrees each give two points at ±11.25 degrees around the step's
    // middle, that is at the step's two borders. The radius is 10 for steps 0 and 1, 7 for steps 2
    // and 3, and so on. This makes four teeth 45 degrees wide, separated by 45-degree gaps, with
    // radial edges where the radius changes.
    const double a = i * M_PI / 8 + M_PI / 16;
    const double r = (i / 2) % 2 ? 7.0 : 10.0;
    teeth << QPointF(12 + r * std::cos(a - M_PI / 16), 12 + r * std::sin(a - M_PI / 16));
    teeth << QPointF(12 + r * std::cos(a + M_PI / 16), 12 + r * std::sin(a + M_PI / 16));
  }
  p.setPen(P(QColor(50, 60, 80)));
  p.setBrush(QColor(120, 135, 160));
  p.drawPolygon(teeth);
  // The hub is drawn in the key colour Silver, so on a button that makes silver transparent it
  // shows as a hole.
  p.setBrush(Silver);
  p.drawEllipse(QPointF(12, 12), 3, 3);
}

void ChannelList(QPainter& p) {
  p.setPen(P(Outline));
  p.setBrush(Paper);
  p.drawRect(QRectF(2, 2, 20, 20));
  p.setBrush(LightBlue);
  p.drawRect(QRectF(2, 2, 20, 4));
  p.setPen(P(QColor(150, 150, 150), 0.8));
  p.drawLine(QPointF(8, 6), QPointF(8, 22));
  // Row lines at y 10, 14 and 18 divide the list below the header into four rows, centred at 8,
  // 12, 16 and 20. The loops below draw a "#" and a text line in each of them.
  for (int y = 10; y <= 18; y += 4)
    p.drawLine(QPointF(2, y), QPointF(22, y));
  p.setPen(P(Blue, 0.9));
  for (int y = 8; y <= 20; y += 4) {
    // a small "#" per row
    p.drawLine(QPointF(4, y - 1), QPointF(6.5, y - 1));
    p.drawLine(QPointF(4, y + 0.6), QPointF(6.5, y + 0.6));
    p.drawLine(QPointF(4.6, y - 1.8), QPointF(4.6, y + 1.4));
    p.drawLine(QPointF(5.8, y - 1.8), QPointF(5.8, y + 1.4));
  }
  p.setPen(P(QColor(90, 90, 90), 1.2));
  for (int y = 8; y <= 20; y += 4)
    p.drawLine(QPointF(10, y), QPointF(19, y));
}

void Background(QPainter& p) {
  p.setPen(P(Outline));
  p.setBrush(QColor(200, 230, 255));
  p.drawRect(QRectF(2, 4, 20, 16));
  p.setPen(Qt::NoPen);
  p.setBrush(Yellow);
  p.drawEllipse(QPointF(17, 8.5), 2, 2);
  p.setBrush(QColor(70, 150, 70));
  p.drawPolygon(QPolygonF({{2.6, 19.4}, {9, 10}, {14, 16}, {16, 13}, {21.4, 19.4}}));
}

/// A curved arrow that turns back to the left (undo), or mirrored on to the right (redo).
void TurnArrow(QPainter& p, bool forward) {
  p.save();
  // Translating by 24 and then scaling x by -1 maps x to 24 - x. This mirrors the whole arrow
  // within the 24-unit grid.
  if (forward) {
    p.translate(24, 0);
    p.scale(-1, 1);
  }
  QPainterPath path;
  path.moveTo(19, 20);
  // The curve runs from the lower right up to (8,9). The filled triangle drawn next is its head,
  // pointing to the left.
  path.cubicTo(22, 11, 15, 6.5, 8, 9);
  p.setPen(QPen(Blue, 2.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(Blue);
  p.drawPolygon(QPolygonF({{2.5, 10.5}, {10, 3.5}, {11, 15.5}}));
  p.restore();
}
void UndoArrow(QPainter& p) {
  TurnArrow(p, false);
}
void RedoArrow(QPainter& p) {
  TurnArrow(p, true);
}

void Eraser(QPainter& p) {
  Page(p);
  p.save();
  p.translate(14, 15);
  p.rotate(-35);
  p.setPen(P(QColor(120, 60, 70), 0.8));
  p.setBrush(QColor(240, 130, 150));
  p.drawRect(QRectF(-7, -3, 9, 6));
  p.setBrush(QColor(90, 120, 200));
  p.drawRect(QRectF(2, -3, 5, 6));
  p.restore();
}

/// A written page: the capture file.
void CapturePage(QPainter& p) {
  Page(p);
  p.setPen(P(QColor(150, 150, 150), 1.0));
  // Three text lines at y 7, 10 and 13. The one at y 7 ends at x 13, before the folded corner
  // whose bottom edge runs along y 7 from x 15 to x 20. The others reach x 17.5.
  for (double y : {7.0, 10.0, 13.0})
    p.drawLine(QPointF(7.5, y), QPointF(y < 8 ? 13 : 17.5, y));
}

/// The capture starts: a red recording dot on the page.
void CaptureStart(QPainter& p) {
  CapturePage(p);
  p.setPen(P(QColor(120, 20, 20), 0.8));
  p.setBrush(Red);
  // A red dot over the lower right of the page, leaving the text lines above it uncovered.
  p.drawEllipse(QPointF(16.5, 17.5), 5, 5);
}

/// The capture ends: a dark stop square on the page.
void CaptureStop(QPainter& p) {
  CapturePage(p);
  p.setPen(P(Outline, 0.8));
  p.setBrush(QColor(70, 70, 70));
  // A dark square over the same corner, so start and stop differ only in this mark.
  p.drawRect(QRectF(12, 13, 9, 9));
}

void ConnTest(QPainter& p) {
  p.setPen(P(Outline));
  p.setBrush(QColor(235, 235, 235));
  p.drawRect(QRectF(1, 4, 7, 7));
  p.drawRect(QRectF(16, 4, 7, 7));
  // A dashed link between the two boxes, with a green check below it.
  p.setPen(QPen(Outline, 1.1, Qt::DashLine));
  p.drawLine(QPointF(8, 7.5), QPointF(16, 7.5));
  p.setPen(P(Green, 2.6));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{7, 17}, {10.5, 20.5}, {17, 13.5}}));
}

void DeleteCross(QPainter& p) {
  // grid 37 x 24: an instrument frame with a red cross over it
  p.setPen(P(QColor(110, 110, 110)));
  p.setBrush(Paper);
  // The frame is drawn first, so the thick red cross lies over its right half.
  p.drawRect(QRectF(5, 4, 20, 15));
  p.setPen(P(QColor(150, 150, 150), 1));
  p.drawLine(QPointF(8, 9), QPointF(20, 9));
  p.drawLine(QPointF(8, 13), QPointF(17, 13));
  p.setPen(P(Red, 3.2));
  p.drawLine(QPointF(19, 9), QPointF(31, 21));
  p.drawLine(QPointF(31, 9), QPointF(19, 21));
}

void SerialPort(QPainter& p) {
  // grid 80 x 22: a nine-pin connector with its cable
  p.setPen(P(Outline));
  p.setBrush(QColor(170, 175, 185));
  p.drawRoundedRect(QRectF(18, 2, 44, 18), 3, 3);
  p.setBrush(QColor(60, 60, 70));
  p.drawPolygon(QPolygonF({{24, 5}, {56, 5}, {52, 17}, {28, 17}}));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(230, 200, 90));
  for (int i = 0; i < 5; ++i)
    p.drawEllipse(QPointF(30 + i * 5, 9), 1.4, 1.4);
  for (int i = 0; i < 4; ++i)
    p.drawEllipse(QPointF(32.5 + i * 5, 13.5), 1.4, 1.4);
  p.setBrush(QColor(120, 120, 130));
  p.drawEllipse(QPointF(21, 11), 1.6, 1.6);
  p.drawEllipse(QPointF(59, 11), 1.6, 1.6);
  p.setPen(P(Outline, 2));
  p.drawLine(QPointF(2, 11), QPointF(18, 11));
  p.drawLine(QPointF(62, 11), QPointF(78, 11));
}

void UdpLink(QPainter& p) {
  // grid 80 x 22: two computers exchanging datagrams
  auto computer = [&p](double x) {
    p.setPen(P(Outline));
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(x, 2, 18, 13));
    p.setBrush(QColor(200, 225, 250));
    p.drawRect(QRectF(x + 2, 4, 14, 9));
    p.setBrush(QColor(110, 110, 120));
    p.drawRect(QRectF(x + 4, 17, 10, 3));
  };
  computer(3);
  computer(59);
  p.setPen(QPen(Outline, 1.2, Qt::DashLine));
  p.drawLine(QPointF(22, 11), QPointF(58, 11));
  p.setPen(P(QColor(20, 60, 140), 0.8));
  p.setBrush(Yellow);
  // Two packets on the dashed link, one above it and one below. The arrows drawn next run in
  // opposite directions: green to the right, blue to the left.
  p.drawRect(QRectF(29, 6, 7, 5));
  p.drawRect(QRectF(44, 11, 7, 5));
  Arrow(p, QPointF(37, 8.5), QPointF(42, 8.5), Green, 1.2, 3);
  Arrow(p, QPointF(43, 13.5), QPointF(38, 13.5), Blue, 1.2, 3);
}

void MqttBroker(QPainter& p) {
  // grid 80 x 22: a broker in the middle, a device on the left and two stations on the right,
  // each linked to it
  const QPointF hub(40, 11);
  p.setPen(P(Outline, 1.4));
  // The links are drawn first so the nodes and the hub cover their ends.
  for (const QPointF end : {QPointF(10, 11), QPointF(68, 5), QPointF(68, 17)})
    p.drawLine(hub, end);
  auto node = [&p](QPointF c, const QColor& fill) {
    p.setPen(P(Outline));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(c.x() - 6, c.y() - 4, 12, 8), 1.5, 1.5);
  };
  node(QPointF(8, 11), QColor(170, 175, 185));
  node(QPointF(70, 5), QColor(200, 225, 250));
  node(QPointF(70, 17), QColor(200, 225, 250));
  p.setPen(P(Outline));
  p.setBrush(QColor(112, 64, 144));
  p.drawEllipse(hub, 8, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(Paper);
  // Three light dots at x 36, 40 and 44 on the hub.
  for (int i = -1; i <= 1; ++i)
    p.drawEllipse(QPointF(40 + 4 * i, 11), 1.3, 1.3);
}

void Tray(QPainter& p, double x) {
  p.setPen(P(Outline));
  p.setBrush(QColor(250, 250, 250));
  // An 11 x 14 sheet with three lines of text starting at x. The last line is shorter.
  p.drawRect(QRectF(x, 5, 11, 14));
  p.setPen(P(QColor(150, 150, 150), 0.8));
  p.drawLine(QPointF(x + 2, 9), QPointF(x + 9, 9));
  p.drawLine(QPointF(x + 2, 12), QPointF(x + 9, 12));
  p.drawLine(QPointF(x + 2, 15), QPointF(x + 7, 15));
}

void Receive(QPainter& p) {
  // The tray sits on the right and the green arrow runs into it from the left edge.
  Tray(p, 11);
  Arrow(p, QPointF(1, 12), QPointF(15, 12), Green, 3, 7);
}

void Send(QPainter& p) {
  // The tray sits on the left and the orange arrow leaves it to the right edge.
  Tray(p, 2);
  Arrow(p, QPointF(9, 12), QPointF(23, 12), QColor(230, 120, 20), 3, 7);
}

void Forward(QPainter& p) {
  // grid 20 x 28: a downward arrow from the input rule to the output rule
  Arrow(p, QPointF(10, 2), QPointF(10, 26), QColor(30, 90, 170), 4, 10);
}

void Recorder(QPainter& p) {
  // grid 24 x 20: a red record dot on a small cassette
  p.setPen(P(Outline));
  p.setBrush(QColor(70, 70, 80));
  p.drawRoundedRect(QRectF(1, 3, 22, 14), 2, 2);
  p.setBrush(QColor(220, 220, 220));
  p.drawEllipse(QPointF(7, 10), 3, 3);
  p.drawEllipse(QPointF(17, 10), 3, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(Red);
  p.drawEllipse(QPointF(12, 4.5), 3.5, 3.5);
}

// ---------------------------------------------------------------- tab arrows (pixel art)

/// 21 x 20, silver face, one-pixel grey border; a bar and a triangle pointing to the start
/// (Right false) or to the end (Right true).
void TabArrow(const QString& Name, bool Right, const QColor& Symbol) {
  // Drawn pixel by pixel, without scaling or antialiasing. The grey frame covers rows 0 and 19 and
  // columns 0 and 20.
  QImage img(21, 20, QImage::Format_RGB32);
  img.fill(Silver);
  const QRgb grey = QColor(128, 128, 128).rgb();
  for (int x = 0; x < 21; ++x) {
    img.setPixel(x, 0, grey);
    img.setPixel(x, 19, grey);
  }
  for (int y = 0; y < 20; ++y) {
    img.setPixel(0, y, grey);
    img.setPixel(20, y, grey);
  }
  const QRgb s = Symbol.rgb();
  // With Right, x maps to 20 - x. The bar at columns 6 and 7 moves to 14 and 13, and the
  // triangle's tip moves from column 9 to column 11.
  auto plot = [&](int x, int y) { img.setPixel(Right ? 20 - x : x, y, s); };
  // bar at x = 6, 7 over rows 5 ... 14
  for (int y = 5; y <= 14; ++y) {
    plot(6, y);
    plot(7, y);
  }
  // triangle with its tip at x = 9, row 9/10, opening to x = 14
  for (int c = 0; c <= 5; ++c)
    for (int y = 10 - c - 1; y <= 10 + c; ++y)
      if (y >= 5 && y <= 14) plot(9 + c, y);
  const QString path = OutDir + "/" + Name + ".png";
  if (!img.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    Failed = true;
  }
}

} // namespace

int main(int argc, char** argv) {
  // Without a QT_QPA_PLATFORM setting, the offscreen platform is chosen, so no display is needed.
  // The application object is created before any drawing.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: pexaro-images <output directory>\n");
    return 2;
  }
  OutDir = QString::fromLocal8Bit(argv[1]);
  // Creates the output directory with its parents. A directory that cannot be written shows up as
  // a "cannot write" message for each picture.
  QDir().mkpath(OutDir);

  // Icon row and view bars: 54 x 54 (About 27 x 27), key silver.
  Save("IconButton1", 54, 54, Silver, NewDoc);
  Save("IconButton2", 54, 54, Silver, OpenFolder);
  Save("IconButton3", 54, 54, Silver, SaveAs);
  Save("IconButton4", 54, 54, Silver, Floppy);
  Save("IconButton5", 27, 27, Silver, About);
  Save("ButtonFWConnect", 54, 54, Silver, Connect);
  Save("ButtonFWDisconnect", 54, 54, Silver, Disconnect);
  Save("ButtonStopFullWindow", 54, 54, Silver, StopFullWindow);
  Save("ButtonStopFullScreen", 54, 54, Silver, StopFullScreen);
  Save("ButtonFSClose", 54, 54, Silver, CloseCross);

  // Small ribbon buttons: 24 x 24, key silver.
  Save("ButtonConnect", 24, 24, Silver, Connect);
  Save("ButtonDisconnect", 24, 24, Silver, Disconnect);
  Save("ButtonValReset", 24, 24, Silver, ValReset);
  Save("ButtonFullWindow", 24, 24, Silver, FullWindow);
  Save("ButtonFullScreen", 24, 24, Silver, FullScreen);
  Save("RibbonButton1", 24, 24, Silver, Gauge);
  Save("RibbonButton2", 24, 24, Silver, Chart);
  Save("RibbonButton3", 24, 24, Silver, TextInstr);
  Save("RibbonButton4", 24, 24, Silver, Switch);
  Save("RibbonButton5", 24, 24, Silver, Led);
  Save("RibbonButton6", 24, 24, Silver, Gear);
  Save("ButtonKanalliste", 24, 24, Silver, ChannelList);
  Save("ButtonHintergrund", 24, 24, Silver, Background);
  Save("ButtonUndo", 24, 24, Silver, UndoArrow);
  Save("ButtonRedo", 24, 24, Silver, RedoArrow);
  Save("ButtonClear", 24, 24, Silver, Eraser);
  Save("ButtonTest", 24, 24, Silver, ConnTest);
  Save("ButtonCaptureStart", 24, 24, Silver, CaptureStart);
  Save("ButtonCaptureStop", 24, 24, Silver, CaptureStop);

  // Large ribbon buttons, key (239, 239, 239).
  Save("ButtonDelete", 37, 24, LargeKey, DeleteCross, 37, 24);
  Save("BitBtnCom", 80, 22, LargeKey, SerialPort, 80, 22);
  Save("BitBtnUDP", 80, 22, LargeKey, UdpLink, 80, 22);
  Save("BitBtnMqtt", 80, 22, LargeKey, MqttBroker, 80, 22);

  // Glyphs of the simulation buttons and the instruments' send buttons, key (221, 221, 221).
  Save("eingang", 32, 32, GlyphKey, Receive);
  Save("ausgang4", 32, 32, GlyphKey, Send);
  // Relay face (silver) and the file recorder's icon.
  Save("forward", 20, 28, Silver, Forward, 20, 28);
  Save("recorder", 24, 20, Silver, Recorder, 24, 20);

  // Active and inactive arrows differ only in the symbol's grey, and left and right only in the
  // mirroring.
  TabArrow("aktiv_links", false, QColor(64, 64, 64));
  TabArrow("inaktiv_links", false, QColor(160, 160, 160));
  TabArrow("aktiv_rechts", true, QColor(64, 64, 64));
  TabArrow("inaktiv_rechts", true, QColor(160, 160, 160));
  // Returns 1 when any picture could not be written, after all of them were attempted.
  return Failed ? 1 : 0;
}
