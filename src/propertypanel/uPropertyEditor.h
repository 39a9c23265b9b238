// The property panel: the pages made from the classes' property tables, and the panel state of
// the page and object it shows. The row kinds live in their own files, included here.
#pragma once

#include "core/uPropertyTable.h"
#include "propertypanel/uChoiceRows.h"
#include "propertypanel/uColorFontRows.h"
#include "propertypanel/uFileRows.h"
#include "propertypanel/uNumberRows.h"
#include "propertypanel/uRowBase.h"
#include "propertypanel/uTextRows.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QScrollArea;
class TEEListing;

/// The panel's class operations and the state they share.
class TPropertyEditor {
public:
  /// Resets the panel state and listens to the objects' changes; run once at start-up before
  /// any page is built.
  static void EEInit();
  /// Shows listing with its values, rows and fields as they are for target; a pending edit goes
  /// to the previous object.
  static void ShowListing(TEEListing* listing, TFLObject target);
  /// Commits a pending edit and hides the panel; the listing stays as it is.
  static void HidePanel();
  /// Ends the editing of the field being typed in, if any: its text goes to TargetObject.
  static void CommitEdit();
  /// While the panel is visible: shows every row of CurrentListing again for TargetObject (its
  /// value, whether it is shown, which fields may be edited) and closes up hidden rows.
  static void RefreshListing();
  /// Stacks the visible rows of CurrentListing from the top; hidden ones take no space.
  static void RelayoutListing();
  /// The panel host is shown.
  static bool PanelVisible();

  static TEEListing* CurrentListing;
  /// The object the panel shows (nullptr while it is hidden); rows are handed it on every call.
  static TFLObject TargetObject;
  /// The page being built: new rows are stacked on it.
  static TEEListing* BuildingListing;
  static int NextEntryTop;
  /// Shows a message the user must see; the default is a modal message box.
  static std::function<void(const QString&)> ShowMessage;
  /// Why rule does not compile as the input (output false) or output rule of target, empty when
  /// it does; the rule rows show it beneath their field as it is typed. Installed by whoever
  /// knows the objects' rules (unset: no message).
  static std::function<std::string(TFLObject target, bool output, const std::string& rule)>
      RuleCheck;
  static const QString MissingListingText;
};

/// One class's page: its rows in screen order inside a scroll area that fills PropertyForm.
class TEEListing : public QObject, public TPropertyEditor {
public:
  /// A new, hidden listing on PropertyForm; it becomes BuildingListing and CurrentListing.
  TEEListing();
  ~TEEListing() override;

  /// Height of the scrolled area: the bottom of the lowest visible row.
  void FitContent(int height);

  std::vector<TEEEintrag*> Entries;
  QScrollArea* ScrollArea;
  /// The scrolled widget; parent of every row.
  QWidget* Content;
};

/// The page of a class: a hidden listing with a row for every entry of table that has one, in
/// page order (start-up).
TEEListing* BuildPage(const TPropertyTable& table);
