// The terminal text box: the raw bytes of one port in rows of fixed-width cells, each byte
// with its hexadecimal code above it, control characters as Unicode control pictures.
#pragma once

#include <QFrame>
#include <QImage>

#include <array>
#include <cstdint>
#include <deque>

class QScrollBar;
class TTermBox;

/// One received byte.
struct TTermChar {
  uint8_t Code = 0;
  char16_t Picture = 0; ///< drawn instead of the byte when Special
  bool Special = false; ///< drawn as Picture on a grey box
};

/// The drawing surface of the box; shows the box's off-screen image.
class TTermArea : public QWidget {
  Q_OBJECT
public:
  explicit TTermArea(TTermBox* box);

protected:
  void paintEvent(QPaintEvent*) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  TTermBox* Box;
};

class TTermBox : public QFrame {
  Q_OBJECT
public:
  explicit TTermBox(QWidget* parent = nullptr);

  /// Appends a byte drawn as itself.
  void AddChar(uint8_t code);
  /// Appends a byte drawn as picture on a grey box.
  void AddSpecial(uint8_t code, char16_t picture);
  /// Removes every character; one empty row, scroll bar disabled.
  void Clear();
  /// Asks Area to repaint; many calls before the next paint cost one repaint.
  void ScreenUpdate();

  int CharCount() const { return static_cast<int>(Chars.size()); }
  /// Rows the characters occupy at the current width; 1 when empty.
  int LineQty() const { return FLineQty; }
  /// x offset after the newest character in its row.
  int NextPosX() const { return FNextPosX; }
  /// The i-th character held, 0 being the oldest.
  const TTermChar& CharAt(int i) const { return Chars[static_cast<size_t>(i)]; }
  /// Cells in one row of Area (at least one).
  int CellsPerRow() const;
  /// Whole rows that fit into Area.
  int VisibleRows() const;
  /// The first row shown (1-based): the scroll bar's position.
  int FirstShownRow() const;

  TTermArea* Area;
  QScrollBar* ScrollBar;

  static constexpr int CellWidth = 14;
  static constexpr int RowHeight = 30;
  static constexpr int MaxRows = 200;
  static constexpr int MaxChars = 35000;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  friend class TTermArea;
  void Append(const TTermChar& c);
  void DropFirstRow();
  /// Rows and the position after the newest character for the current width.
  void Recount();
  /// Range, position and enabled state of the scroll bar for the rows and the height.
  void UpdateScrollBar();
  /// Draws the visible rows into Bitmap.
  void Render();
  /// The picture of one cell (grey band, hex code, the byte or its picture), drawn once.
  const QImage& Cell(const TTermChar& c);

  std::deque<TTermChar> Chars;
  int FLineQty = 1;
  int FNextPosX = 0;
  int LaidOutWidth = -1;
  QImage Bitmap;
  bool BitmapStale = true;
  bool RepaintPending = false;
  /// Cell pictures: normal bytes at their code, special ones at 256 + code.
  std::array<QImage, 512> Cells;
  std::array<char16_t, 256> CellPicture{};
  qreal CellRatio = 0;
};

/// The terminal page's box; created at start-up inside the terminal page.
extern TTermBox* TermBox;
