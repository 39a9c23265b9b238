// The sheet tab bar along the bottom of the run sheet: one owner-drawn tab per sheet,
// scroll arrows, the tab context menu and renaming a tab in place.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "widgets/uWidgetCommon.h"

class QLineEdit;
class QMenu;
class TTabLeiste;

/// Removed tab at Index (sender, index).
using TTabDeleteEvent = std::function<void(QObject* Sender, int Index)>;
/// The neighbouring tabs at Lower and Higher = Lower + 1 were exchanged.
using TTabMoveEvent = std::function<void(QObject* Sender, int Lower, int Higher)>;
/// Tab Index was renamed; its caption was OldCaption.
using TTabRenameEvent = std::function<void(QObject* Sender, int Index, const QString& OldCaption)>;

/// One sheet tab. The active tab has a slanted left edge cut out by the widget mask, so
/// the end of its left neighbour shows through.
class TTab : public QWidget {
  Q_OBJECT
public:
  explicit TTab(TTabLeiste* Bar);

  QString Caption() const { return FCaption; }
  /// Stores the caption and repaints; the width follows at the bar's next LayoutTabs.
  void SetCaption(const QString& Value);
  bool Active() const { return FActive; }
  /// The active tab is drawn in the bar's TabColor with its slanted edge.
  void SetActive(bool Value);
  /// Width the tab wants: half the height + 6 + bold caption width, within 80 ... 200.
  int MeasureWidth() const;

  int DownX = 0;
  int DownY = 0;
  Qt::MouseButton DownButton = Qt::NoButton;
  bool PressMoved = false;

protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void RenderActive();
  void RenderInactive();
  void UpdateShape();

  TTabLeiste* Bar;
  QImage Image;
  QImage ShapeMask;
  bool FActive = false;
  QString FCaption;
};

/// The strip right of the left arrow: the start of the bar, or, while tabs are scrolled out
/// on the left, the clickable end of the previous tab.
class TTabDummy : public QWidget {
  Q_OBJECT
public:
  explicit TTabDummy(TTabLeiste* Bar);

  bool AtStart() const { return FAtStart; }
  void SetAtStart(bool Value);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  TTabLeiste* Bar;
  QImage Image;
  bool FAtStart = true;
};

/// A 21 x 20 scroll button showing one of the four arrow pictures.
class TTabArrow : public QWidget {
  Q_OBJECT
public:
  explicit TTabArrow(QWidget* Parent);

  int Side() const { return FSide; }
  /// 0 left ("to the start"), 1 right ("to the end").
  void SetSide(int Value);
  bool Active() const { return FActive; }
  /// Active shows the dark symbol; the click works in both states.
  void SetActive(bool Value);
  /// Resource name of the picture shown now, e.g. ":/images/aktiv_links.png".
  QString ImageName() const;

  TNotifyEvent OnClick;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  void LoadImage();

  QImage Image;
  int FSide = 0;
  bool FActive = false;
};

/// The sheet tab bar. It does not manage sheets: it reports every change of its tab set
/// through OnTabChange, OnTabAdd, OnTabDelete and OnTabMove. The fields are read by the
/// bound handlers; only the bar's own operations change them.
class TTabLeiste : public QWidget {
  Q_OBJECT
public:
  explicit TTabLeiste(QWidget* Owner);

  int ActiveIndex = 0;
  int PrevIndex = 0;
  QColor TabColor{236, 234, 210};
  int Slope = 0;
  QList<TTab*> Tabs;
  QMenu* TabMenu = nullptr;
  TTab* ClickedTab = nullptr;
  TTabDummy* Dummy = nullptr;
  TTabArrow* LeftArrow = nullptr;
  TTabArrow* RightArrow = nullptr;
  int FirstVisible = 0;
  int LastVisible = 0;
  TNotifyEvent OnTabChange;
  TNotifyEvent OnTabAdd;
  TTabDeleteEvent OnTabDelete;
  /// Tab Index is about to be removed by DeleteTab (it still shows its caption).
  TTabDeleteEvent OnTabDeleting;
  TTabMoveEvent OnTabMove;
  TTabRenameEvent OnTabRename;
  /// Borderless edit that covers a tab while it is renamed; hidden otherwise.
  QLineEdit* RenameEdit = nullptr;

  /// Makes tab Index active and fires OnTabChange; out-of-range or current index: nothing.
  void SelectTab(int Index);
  /// Appends "Blatt n" (n = tab count + 1), fires OnTabAdd; does not select it.
  void NewTab();
  /// Removes ClickedTab (never the only tab), fires OnTabDelete after any OnTabChange.
  void DeleteTab();
  /// Exchanges ClickedTab with its left neighbour and fires OnTabMove.
  void MoveTabLeft();
  /// Exchanges ClickedTab with its right neighbour and fires OnTabMove.
  void MoveTabRight();
  /// Opens RenameEdit over ClickedTab with its caption and the input focus.
  void RenameTab();
  /// Commits RenameEdit's text as the caption of the tab being renamed.
  void FinishRename();
  /// Caption of tab Index, "-" when there is no such tab.
  QString GetTabCaption(int Index) const;
  /// Sets the caption of tab Index; out of range: nothing.
  void SetTabCaption(int Index, const QString& Text);
  /// Back to the single active tab "Blatt 1" at the left; fires no event.
  void ResetTabs();
  /// Fill colour of the active tab; repaints when it changed.
  void SetTabColor(const QColor& Color);
  /// While On, adding and selecting tabs does not lay them out (a project of many sheets is
  /// loading: laying out all tabs per added tab would take quadratic time); switching it off
  /// lays them out once and scrolls the active tab into view.
  void SetBatch(bool On);
  /// Re-measures the tabs and places them from FirstVisible on (deferred while in a batch).
  void LayoutTabs();
  void MeasureTabs();
  /// Places the tabs with First as the first one shown and updates the arrows.
  void ScrollTabsTo(int First);
  /// First index to show so that tab Start is the first of a full page (see ScrollTabsRight).
  int FirstForStart(int Start) const;
  /// First index to show so that tab Last is the last one that fits.
  int FirstForLast(int Last) const;
  void ScrollTabsRight();
  void ScrollTabsLeft();
  /// Click on the dummy while tabs are scrolled out: select and show the previous tab.
  void RevealPreviousTab();

  /// Called by a tab on a click without movement (left: select, right: context menu).
  void TabClicked(TTab* Tab, Qt::MouseButton Button, const QPoint& GlobalPos);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  TTab* AddTab(const QString& Caption, bool Active);
  void RemoveTab(TTab* Tab);
  void ExchangeTabs(int Lower);

  /// Shows the active tab if it lies outside the shown ones.
  void RevealActiveTab();

  QPointer<TTab> RenameTarget;
  bool FBatch = false;
};
