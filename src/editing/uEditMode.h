// Edit mode: the edit layer of each sheet, the overlay of each instrument, the selection with
// its markers, dragging, the grid keys, deleting and the stacking order.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <vector>

class TEditComp;
class TPXElement;
class TSheet;

/// The layer over a sheet in edit mode: paints the edit colour and the background picture and
/// carries the overlays. It fills the sheet's client area, so it scrolls with the instruments.
class TEditPanel : public QWidget {
public:
  explicit TEditPanel(TSheet* sheet);
  /// Overlays still on the layer (only at program end) forget it.
  ~TEditPanel() override;
  TSheet* Sheet;
  /// The overlays on this layer.
  std::vector<TEditComp*> EditComps;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

/// The stand-in of one instrument on the layer: a snapshot image of it that takes the mouse.
class TEditComp : public QWidget {
public:
  /// An overlay on the layer of element's sheet, with the element's bounds and picture.
  explicit TEditComp(TPXElement* element);
  /// Leaves its layer and the selection.
  ~TEditComp() override;
  TPXElement* Element;
  QImage Picture;
  /// Where Picture lies on the overlay: a large instrument is pictured only where it can be
  /// seen (the part a TCachedFace would keep), and pictured again when another part comes into
  /// view.
  QPoint PictureAt;
  /// The picture is to be taken again once the current event is handled.
  bool PictureStale = false;
  /// The layer it lies on; nullptr once the layer is gone.
  TEditPanel* Layer;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

/// Edit mode's hooks into the rest of the program; installed by InstallEditMode.
struct TEditHooks {
  /// Opens the element menu / the background menu at a global position.
  std::function<void(const QPoint&)> ElementMenu;
  std::function<void(const QPoint&)> BackgroundMenu;
  /// Hides the channel list.
  std::function<void()> HideChannelList;
  /// Paste (the new instrument or nullptr) and copy: the clipboard service.
  std::function<TPXElement*()> Paste;
  std::function<void(TPXElement*)> Copy;
};
extern TEditHooks EditHooks;

/// At most this many overlays are marked.
constexpr int MaxMarks = 100;
/// The selection in the order of marking, and the frame of each.
extern std::vector<TEditComp*> Marked;
extern std::vector<QWidget*> Markers;
/// The overlay on which the element menu was opened last.
extern TEditComp* PopupOverlay;

/// Installs the hooks the element base and the sheets call (overlay sync, marking, layers).
void InstallEditMode();
/// Creates the overlay of a new instrument (each instrument constructor calls it).
void CreateEditComp(TPXElement* element);
/// The layer of sheet, created with the sheet's first need of it.
TEditPanel* EditPanelOf(TSheet* sheet);

/// Switches edit mode: layers shown in front of their sheets, or hidden with the marks cleared.
void SetEditMode(bool on);
/// Overlay bounds := instrument bounds at once; in edit mode the picture is taken again when the
/// event at hand is done.
void SyncEditComp(TEditComp* overlay);
/// SyncEditComp for every overlay of a layer.
void SyncAll(TEditPanel* layer);

void Mark(TEditComp* overlay);
void ClearMarks();
/// Markers follow their overlays again and are shown.
void RefreshMarks();
/// Closes the panel and destroys every marked instrument, without a question.
void DeleteMarked();
/// The instrument takes the overlay's position.
void ApplyOverlayPos(TEditComp* overlay);
/// Marks the overlay of an instrument (the channel list finds instruments this way).
void MarkElement(TPXElement* element);
/// Stacking order of PopupOverlay's instrument, also its place in the sheet's element list.
void BringToFront();
void SendToBack();
/// The selection becomes this one instrument, and the panel shows it (an instrument just added
/// or pasted is the one the next edit is meant for).
void SelectElement(TPXElement* element);
/// Pastes the clipboard's instrument as one undo step and selects it.
void PasteElement();
/// The element menu's "Kopieren": copies PopupOverlay's instrument if it lies on the current sheet.
void CopyPopupElement();
/// The sheet's key handler asks this first; true when the key was consumed.
bool EditKeyDown(int key, Qt::KeyboardModifiers modifiers);
