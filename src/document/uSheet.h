// Sheets: the scrollable containers of the run sheet form that hold the instruments, the list of
// sheets, the current sheet and the operations behind the sheet tab bar's events.
#pragma once

#include "core/uPropertyTable.h"
#include "document/uSheetBckgnd.h"
#include "protocol/uLists.h"

#include <QScrollArea>

#include <functional>
#include <memory>
#include <string>

class TPXElement;
class TTabLeiste;

/// A sheet. Instruments are children of its Client() area; its name is its tab's caption.
class TSheet : public QScrollArea {
public:
  /// An invisible, borderless sheet on owner, appended to SheetList.
  explicit TSheet(QWidget* owner);
  /// Destroys the instruments, removes the sheet from SheetList.
  ~TSheet() override;

  /// Destroys every instrument (sub-elements go with their owners) and empties Elements.
  void ClearElements();
  /// The widget instruments are placed on; it paints the background.
  QWidget* Client() const { return FClient; }
  /// Grows the client area to the instruments' extent (at least the visible area).
  void UpdateExtent();
  /// Index in SheetList, which is also the tab index.
  int Index() const;

  /// The edit layer (created by the edit mode; nullptr until then). Owned as a child.
  QWidget* EditPanel = nullptr;
  /// Every instrument on the sheet including sub-elements, in creation order; not owned.
  TPtrList<TPXElement> Elements;
  std::unique_ptr<TSheetBckgnd> Background;
  /// The sheet's name while no tab bar is bound (tools, tests); otherwise the tab holds it.
  std::string UnboundName;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  QWidget* FClient;
};

/// How the sheets reach the sheet tab bar. Bound at start-up to the real bar (BindSheetTabBar);
/// while nothing is bound the sheets keep their names themselves.
struct TSheetTabBinding {
  std::function<void()> NewTab;       ///< appends a tab; its add event must run AddSheet
  std::function<void(int)> SelectTab; ///< selects a tab; its change event must run SheetChange
  std::function<std::string(int)> GetTabCaption;
  std::function<void(int, const std::string&)> SetTabCaption;
  std::function<void(int32_t)> SetTabColor;
  std::function<void()> ResetTabs; ///< back to the single first tab, no events
  /// Deletes tab index as the user does; its delete event must run SheetDelete.
  std::function<void(int)> DeleteTab;
  /// Exchanges tabs lower and lower + 1 as the user does; its move event must run MoveSheet.
  std::function<void(int)> ExchangeTabs;
  /// True: many tabs follow (a project loads), the bar lays them out once when it is false.
  std::function<void(bool)> Batch;
};
extern TSheetTabBinding SheetTabs;

/// Binds the sheet tab bar: its add, delete, move and change events run AddSheet, SheetDelete,
/// MoveSheet and SheetChange, and the sheets reach it through SheetTabs.
void BindSheetTabBar(TTabLeiste* bar);

/// All sheets in tab order (not owning: sheets are children of the run sheet form).
extern TPtrList<TSheet> SheetList;
extern TSheet* CurrentSheet;
extern bool FirstSheetFree;

/// The first sheet on the run sheet form, filling it except the 21-pixel tab strip; current.
TSheet* CreateFirstSheet(QWidget* runSheet);
/// The tab bar's add event: a further hidden sheet with the same parent and bounds.
TSheet* AddSheet();
/// The tab bar's delete event: destroys sheet index with its instruments.
void SheetDelete(int index);
/// The tab bar's move event: the sheet at from goes to to.
void MoveSheet(int from, int to);
/// The tab bar's change event: sheet index becomes current and visible.
void SheetChange(int index);
/// Run-mode look: edit layers off, run colours.
void SheetsToRunMode();
/// Edit-mode look: edit layers on, edit colours.
void SheetsToEditMode();
/// Factory of the "PXSHEET" record: the free first sheet, or a new tab and sheet.
TSheet* SheetFactory();
/// Creates the "PXSHEET" set (start-up, before the other sets).
void RegisterSheetSet();
/// The properties of a sheet: its record and the page "Blatthintergrund" (objects: TSheet*).
const TPropertyTable& SheetTable();
/// Name of sheet index (its tab caption).
std::string SheetName(int index);
void SetSheetName(int index, const std::string& name);

/// Installed by start-up: colour of the run sheet form.
extern std::function<void(int32_t)> SetRunSheetColor;
/// Installed by the property panel / edit mode: closes the panel, clears the selection.
extern std::function<void()> ClosePanelAndSelection;
/// Installed by the edit mode: gives a sheet its edit layer before the sheet is shown.
extern std::function<void(TSheet*)> PrepareSheet;
/// Installed by the edit mode: shows or hides every edit layer and re-synchronises overlays.
extern std::function<void(bool)> SetEditLayers;
