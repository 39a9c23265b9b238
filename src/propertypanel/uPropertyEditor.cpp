// The property panel: pages made from property tables, and the panel state.
#include "propertypanel/uPropertyEditor.h"

#include "propertypanel/uPropertyForm.h"

#include <QApplication>
#include <QMessageBox>
#include <QScrollArea>

#include <cassert>

namespace {

/// The keyboard focus of the panel's window, when it is an edit field of listing.
TEEEdit* FocusedEdit(TEEListing* listing) {
  if (!listing) return nullptr;
  // Only a focus widget that is a TEEEdit counts. Other widgets with the focus yield nullptr.
  auto* edit = dynamic_cast<TEEEdit*>(listing->ScrollArea->window()->focusWidget());
  // An edit field focused in another part of the window, outside this listing's scroll area, is
  // ignored.
  if (!edit || !listing->ScrollArea->isAncestorOf(edit)) return nullptr;
  return edit;
}

/// Moves the focus off a pending edit field so that its value goes to the current target.
/// The field reports the end of editing itself when the window is active; otherwise (no focus
/// events reach an inactive window) the report is made here.
void CommitPendingEdit() {
  TEEListing* listing = TPropertyEditor::CurrentListing;
  TEEEdit* edit = FocusedEdit(listing);
  if (!edit) return;
  // Whether the window is active is read before the focus moves. It decides who reports the end of
  // editing.
  const bool active = edit->window()->isActiveWindow();
  // The scroll area has ClickFocus, so it can take the focus here. In an active window the field
  // then gets a focus-out and reports the end of editing itself.
  listing->ScrollArea->setFocus(Qt::OtherFocusReason);
  if (!active) {
    edit->clearFocus();
    // The call is guarded because OnEditingDone may be empty. It writes to TargetObject, which
    // callers still hold at the old object at this point.
    if (edit->OnEditingDone) edit->OnEditingDone();
  }
}

/// Values, visibility and fields of every row of listing for target, then the rows close up.
void ShowRows(TEEListing* listing, TFLObject target) {
  for (TEEEintrag* entry : listing->Entries) {
    // The value is loaded first, then ApplyState sets visibility and editable fields. Both happen
    // before the relayout, so hidden rows take no space.
    entry->LoadValue(target);
    entry->ApplyState(target);
  }
  // RelayoutListing works on CurrentListing, not on listing. Both callers pass the listing that is
  // already current.
  TPropertyEditor::RelayoutListing();
}

/// The row control of a table entry, on the page being built.
TEEEintrag* AddRow(const TPropEntry& e) {
  const TPageRow& r = e.Page;
  const TAccess& a = e.RowAccess();
  const TAccess& a2 = e.RowAccess2();
  // Number, Pair and Twin choose their real or integer class by whether the first accessor holds a
  // double accessor. Anything else is read as int32.
  const bool real = std::holds_alternative<TFLAccessor<double>>(a);
  switch (r.Kind) {
  case TRowKind::Title:
    return TEEETitel::Add(r.Caption);
  case TRowKind::Line:
    return TEEELinie::Add();
  case TRowKind::Description:
    return TEEEBeschreibung::Add(r.Height, r.Text);
  case TRowKind::Text:
    return TEEEZeichenfeld::Add(r.Caption, AccessOf<std::string>(a));
  case TRowKind::TextSwitch:
    return TEEEZeichenUAuswahl::Add(r.Caption, r.Label1, AccessOf<std::string>(a),
                                    AccessOf<bool>(a2));
  case TRowKind::InputSwitch:
    // The input row takes its accessors before caption and label, unlike the other kinds.
    return TEEEEingangUAuswahl::Add(AccessOf<std::string>(a), AccessOf<bool>(a2), r.Caption,
                                    r.Label1);
  case TRowKind::OutputSwitch:
    return TEEEAusgangUAuswahl::Add(AccessOf<std::string>(a), AccessOf<bool>(a2));
  case TRowKind::Input:
    return TEEEEingang::Add(AccessOf<std::string>(a));
  case TRowKind::Output:
    return TEEEAusgang::Add(AccessOf<std::string>(a));
  case TRowKind::Number:
    if (real) return TEEERealFeld::Add(r.Caption, AccessOf<double>(a));
    return TEEEIntFeld::Add(r.Caption, AccessOf<int32_t>(a));
  case TRowKind::Pair:
    if (real)
      return TEEERealPaar::Add(r.Caption, r.Label1, r.Label2, AccessOf<double>(a),
                               AccessOf<double>(a2));
    return TEEEIntPaar::Add(r.Caption, r.Label1, r.Label2, AccessOf<int32_t>(a),
                            AccessOf<int32_t>(a2));
  case TRowKind::Twin:
    if (real)
      return TEEERealDoppel::Add(r.Caption, r.Label1, AccessOf<double>(a), AccessOf<double>(a2));
    return TEEEIntDoppel::Add(r.Caption, r.Label1, AccessOf<int32_t>(a), AccessOf<int32_t>(a2));
  case TRowKind::Color:
    return TEEEFarbe::Add(r.Caption, AccessOf<int32_t>(a));
  case TRowKind::Font:
    return TEEEFont::Add(r.Caption, AccessOf<TFontDesc>(a));
  case TRowKind::Switch:
    return TEEEAuswahlFeld::Add(r.Caption, r.Label1, AccessOf<bool>(a));
  case TRowKind::File:
    return TEEEDateiauswahl::Add(r.Caption, AccessOf<std::string>(a));
  case TRowKind::Picture:
    return TEEEBildDatei::Add(r.Caption, AccessOf<std::string>(a));
  case TRowKind::Choice:
    return TEEEAuswahlbox::Add(r.Caption, r.Items, AccessOf<int32_t>(a));
  case TRowKind::None:
    break;
  }
  // None and kinds not listed yield nullptr, which BuildPage skips.
  return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Panel state and class operations

TEEListing* TPropertyEditor::CurrentListing = nullptr;
TFLObject TPropertyEditor::TargetObject = nullptr;
TEEListing* TPropertyEditor::BuildingListing = nullptr;
int TPropertyEditor::NextEntryTop = 0;
std::function<std::string(TFLObject, bool, const std::string&)> TPropertyEditor::RuleCheck;
const QString TPropertyEditor::MissingListingText =
    QStringLiteral("EEList nicht initialisiert! Fehlender Aufruf von EEInit in uInit?");
std::function<void(const QString&)> TPropertyEditor::ShowMessage = [](const QString& text) {
  // The box is parented to the form's window, or to nothing when no form exists.
  QMessageBox::information(PropertyForm ? PropertyForm->window() : nullptr,
                           QApplication::applicationName(), text);
};

void TPropertyEditor::EEInit() {
  CurrentListing = nullptr;
  TargetObject = nullptr;
  BuildingListing = nullptr;
  NextEntryTop = 0;
  // The panel starts hidden until the first ShowListing.
  if (PropertyForm) PropertyForm->Host()->hide();
  // A count or a mode set anywhere shows or hides rows of the page that shows that object.
  OnPropertiesChanged = [](TFLObject o) {
    // Only changes to the object being shown cause a refresh. Null and other objects are ignored.
    if (o && o == TargetObject) RefreshListing();
  };
}

bool TPropertyEditor::PanelVisible() {
  return PropertyForm && !PropertyForm->Host()->isHidden();
}

void TPropertyEditor::ShowListing(TEEListing* listing, TFLObject target) {
  if (!PropertyForm) return;
  PropertyForm->Host()->show();
  // The pending edit is committed before TargetObject changes, so typed text lands on the previous
  // object.
  CommitPendingEdit();
  TargetObject = target;
  if (CurrentListing != listing) {
    // The old scroll area is hidden only when the page changes. Showing the same page for another
    // object keeps it visible.
    if (CurrentListing) CurrentListing->ScrollArea->hide();
    CurrentListing = listing;
  }
  if (!listing) {
    // A null listing still clears CurrentListing and leaves the host shown, with only the message.
    ShowMessage(MissingListingText);
    return;
  }
  // CurrentListing already equals listing here, so the relayout in ShowRows works on this page.
  ShowRows(listing, target);
  listing->ScrollArea->show();
}

void TPropertyEditor::HidePanel() {
  if (!PanelVisible()) return;
  CommitPendingEdit();
  // The edit is committed while TargetObject is still set, before the target is cleared.
  PropertyForm->Host()->hide();
  // What the panel showed may be deleted now: nothing is written to it any more.
  TargetObject = nullptr;
}

void TPropertyEditor::CommitEdit() {
  CommitPendingEdit();
}

void TPropertyEditor::RefreshListing() {
  // A refresh needs a visible panel, a page and a target, so after HidePanel it does nothing.
  if (!PanelVisible() || !CurrentListing || !TargetObject) return;
  ShowRows(CurrentListing, TargetObject);
}

void TPropertyEditor::RelayoutListing() {
  if (!CurrentListing) return;
  int y = 0;
  for (TEEEintrag* entry : CurrentListing->Entries) {
    if (entry->isHidden()) continue;
    // Visible rows are stacked by their heights. For example, rows of 30, hidden, and 40 get tops
    // 0 and 30, and the content height becomes 70.
    entry->move(0, y);
    y += entry->height();
  }
  CurrentListing->FitContent(y);
}

// ---------------------------------------------------------------------------------------------
// Listing

TEEListing::TEEListing() : QObject(PropertyForm) {
  // The scroll area is parented to PropertyForm, so Qt deletes it together with the form.
  ScrollArea = new QScrollArea(PropertyForm);
  ScrollArea->setFrameShape(QFrame::NoFrame);
  ScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // ClickFocus lets CommitPendingEdit give the scroll area the focus, which pulls it off an edit
  // field.
  ScrollArea->setFocusPolicy(Qt::ClickFocus);
  QPalette pal = ScrollArea->palette();
  pal.setColor(QPalette::Window, QColor(240, 240, 240));
  ScrollArea->setPalette(pal);
  ScrollArea->setAutoFillBackground(true);
  Content = new QWidget;
  Content->setAutoFillBackground(true);
  Content->setPalette(pal);
  // The content width is fixed at EntryWidth. The height starts at 0 and is set later by
  // FitContent.
  Content->resize(EntryWidth, 0);
  ScrollArea->setWidget(Content);
  ScrollArea->hide();
  if (PropertyForm) ScrollArea->setGeometry(PropertyForm->rect());
  // The new listing becomes both the building and the current listing, with stacking restarting at
  // the top.
  BuildingListing = this;
  NextEntryTop = 0;
  CurrentListing = this;
}

TEEListing::~TEEListing() {
  // Static pointers that name this listing are cleared, so they are not left pointing at a deleted
  // listing.
  if (CurrentListing == this) CurrentListing = nullptr;
  if (BuildingListing == this) BuildingListing = nullptr;
}

void TEEListing::FitContent(int height) {
  Content->resize(EntryWidth, height);
}

TEEListing* BuildPage(const TPropertyTable& table) {
  // The table check runs only in builds with assert enabled. Under NDEBUG it is compiled out.
  assert(table.Check().empty() && "a row that does not fit its properties");
  auto* listing = new TEEListing;
  for (const TPropEntry* e : table.PageOrder()) {
    TEEEintrag* row = AddRow(*e);
    if (!row) continue;
    // Each row is linked to its table entry. A Background below 0 keeps the default background.
    row->Entry = e;
    if (e->Page.Background >= 0) row->SetBackground(e->Page.Background);
  }
  // The page stays hidden until ShowListing. CurrentListing was set to it by the constructor.
  listing->ScrollArea->hide();
  return listing;
}
