// The page tab bar of the ribbon: a fixed number of pre-rendered page tabs.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>
#include <QWidget>

#include "widgets/uWidgetCommon.h"

/// One page tab. It only shows one of its two images, rendered once by the bar.
class TTabElement : public QWidget {
  Q_OBJECT
public:
  explicit TTabElement(QWidget* Parent);

  int Index = 0;
  QString Caption;
  QImage InactiveImage;
  QImage ActiveImage;
  /// Bound by the bar: a press with any button.
  TMouseEvent OnMouseDown;

  bool Active() const { return FActive; }
  void SetActive(bool Value);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;

private:
  bool FActive = false;
};

/// The page tab bar. The creator fills TabCaptions and TabWidths, then calls ArrangeTabs once.
/// The fields are read by the bound handlers; only the bar's own operations change them.
class TTabBar : public QWidget {
  Q_OBJECT
public:
  TTabBar(QWidget* Owner, int Count);

  QVector<TTabElement*> TabElements;
  QVector<int> TabWidths;
  QVector<QString> TabCaptions;
  TNotifyEvent OnTabChange;
  int ActiveIndex = 0;
  int TabCount = 0;
  QVector<int> TabPositions;

  /// Positions the tabs from TabWidths and renders their images from TabCaptions.
  void ArrangeTabs();
  /// Makes tab Index active and fires OnTabChange; the current or an invalid index: nothing.
  void SetActiveTab(int Index);
  /// Renders the inactive and active image of one element in the bar's font.
  void RenderTab(TTabElement* Element);
  /// The bar's colour, shown behind and between the tabs.
  QColor Color() const { return FColor; }
  void SetColor(const QColor& Value);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void RenderBackground();
  void ElementMouseDown(TTabElement* Element);
  void PlaceInactive(TTabElement* Element);
  void PlaceActive(TTabElement* Element);

  QImage BackgroundImage;
  QColor FColor{192, 192, 192};
};
