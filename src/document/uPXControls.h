// The element base: the panel every instrument derives from, with its frame, its name and rule,
// the value hand-over from the decoding thread and the accessors every instrument registers.
#pragma once

#include "core/uFileLoader.h"
#include "core/uProperty.h"
#include "core/uPropertyTable.h"
#include "protocol/uElementBase.h"
#include "protocol/uTerminal.h"
#include "widgets/uColors.h"
#include "widgets/uShape.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <initializer_list>
#include <string>

class TSheet;
class TEEListing;

/// Base of every instrument. The registry passes instruments as TPXElement* (see AsObject).
class TPXElement : public QFrame, public TElementBase {
public:
  /// Instruments travel through the registry and the panel as TPXElement*.
  using TObjectBase = TPXElement;

  /// Creates the element on sheet (appended to its element list). parent is the sheet's client
  /// area for an instrument, the owning instrument for a sub-element; nullptr means the sheet.
  explicit TPXElement(TSheet* sheet, QWidget* parent = nullptr);
  /// Removes the element from its sheet's list and destroys its edit overlay.
  ~TPXElement() override;

  // Display operations (SetValue, SetText, UpdateDisplay, StreamStart, StreamStop come from
  // TElementBase).
  /// SetValue(StartValue), then shows it at once (see RedisplayAfter).
  virtual void ResetValue();
  virtual void NameChanged() {}
  virtual void SourceChanged() {}
  /// Places child controls; bound to the resize event and run by the "framewidth" setter.
  virtual void Layout() {}
  /// A copy of this instrument on the current sheet at 0,0 with every registered property.
  virtual TPXElement* Duplicate();
  /// The property panel page of the class; none yet.
  virtual TEEListing* GetListing() { return nullptr; }
  /// Outline shows the compile state: green ok, silver empty, red error (not for sub-elements).
  virtual void ShowValidity();
  /// Outline back to FrameColor (not for sub-elements).
  virtual void HideValidity();
  virtual int32_t GetBackColor() const;
  virtual void SetBackColor(int32_t color);
  virtual void SetStartValue(double value);
  /// Draws the value greyed while Stale (StaleView dimmed), normally otherwise.
  void StaleChanged() override;
  /// How much of a stale value's colour shows over the instrument's background.
  static constexpr double StaleOpacity = 0.35;

  // Setters of the shared properties.
  void SetDenom(const std::string& text);
  void SetSource(const std::string& text);
  /// Values above 9000 are ignored, and so are positions below -9000 and sizes below 0.
  void SetLeft(int value);
  void SetTop(int value);
  void SetWidth(int value);
  void SetHeight(int value);
  void SetFrameColor(int32_t color);
  /// Values outside 0 ... 9000 are ignored.
  void SetFrameWidth(int width);

  /// GUI thread: runs change, which may write the delivered state (Value, Text, IsNumber,
  /// Dirty), and TakeDelivered under DecoderLock; then UpdateDisplay with the lock released.
  template <class F> void RedisplayAfter(F change) {
    {
      const auto lock = LockDecoder();
      change();
      TakeDelivered();
    }
    UpdateDisplay();
  }
  /// GUI thread: shows the delivered state now instead of at the next refresh tick.
  void Redisplay() {
    RedisplayAfter([] {});
  }

  /// Puts the edit overlay back onto the element's bounds (no overlay: nothing).
  void SyncEditComp();
  /// Gives a new instrument its edit overlay; each instrument constructor calls it last, when
  /// the instrument has its size and controls.
  void CreateEditComp();
  /// Creates a plain sub-element as a child of this instrument (e.g. an output rule).
  TPXElement* CreateSubElement(int ruleKind);
  /// Creates OutElement, the output side of an instrument with an input and an output: a hidden,
  /// zero-sized sub-element with an output rule. It carries the output name, rule, channel and
  /// validity; its Value is free for the class (e.g. the value last sent).
  void CreateOutElement();
  /// The output rule (OutElement's rule).
  std::string OutSource() const { return OutElement->RuleText; }
  /// Cut to 255 characters, then SourceChanged; takes effect at the next compilation.
  void SetOutSource(const std::string& text);
  /// The output name (OutElement's name).
  std::string OutDenom() const { return OutElement->Denom; }
  /// Cut to 32 characters, then NameChanged.
  void SetOutDenom(const std::string& text);
  /// Colours the outline by the compile state of several rules (sides in use, curves): see
  /// ValidityColor. Not for sub-elements.
  void ShowValidityOf(std::initializer_list<const TElementBase*> rules);
  /// The sheet whose element list holds this element.
  TSheet* Sheet() const { return FSheet; }
  /// The pointer the registry works with for this element.
  TFLObject AsObject() { return static_cast<TFLObject>(this); }
  static TPXElement* FromObject(TFLObject o) { return ObjectAs<TPXElement>(o); }

  TFLSet* FileLoadSet = nullptr;
  std::string Denom;
  /// The edit overlay (created by the edit mode); destroyed with the element.
  QPointer<QWidget> EditComp;
  TShape* Frame = nullptr;
  /// The output side, for instruments that created one (CreateOutElement); else nullptr.
  TPXElement* OutElement = nullptr;
  int FrameWidth = 6;
  int32_t FrameColor = 0x00C0C0C0;

  /// Installed by the edit mode: creates the overlay of an instrument.
  static std::function<void(TPXElement*)> OnCreateEditComp;
  /// Installed by the edit mode: re-synchronises an overlay (bounds and snapshot).
  static std::function<void(TPXElement*)> OnSyncEditComp;
  /// Installed by the edit mode: refreshes the selection markers after a move or resize.
  static std::function<void()> OnMarkingChanged;

protected:
  /// The part that shows the value, dimmed while the value is stale; nullptr: nothing dims. An
  /// input class that returns one sets StaleCheck.
  virtual QWidget* StaleView() const { return nullptr; }

  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

private:
  void BoundsChanged();
  TSheet* FSheet = nullptr;
};

/// The properties of the element base, for the records and pages of every instrument.
namespace ElementProps {
inline constexpr auto Denom = Prop(&TPXElement::Denom, &TPXElement::SetDenom);
inline constexpr auto Source = Prop(&TPXElement::RuleText, &TPXElement::SetSource);
inline constexpr auto Left = Prop(&TPXElement::x, &TPXElement::SetLeft);
inline constexpr auto Top = Prop(&TPXElement::y, &TPXElement::SetTop);
inline constexpr auto Width = Prop(&TPXElement::width, &TPXElement::SetWidth);
inline constexpr auto Height = Prop(&TPXElement::height, &TPXElement::SetHeight);
inline constexpr auto BackColor = Prop(&TPXElement::GetBackColor, &TPXElement::SetBackColor);
inline constexpr auto FrameColor = Prop(&TPXElement::FrameColor, &TPXElement::SetFrameColor);
inline constexpr auto FrameWidth = Prop(&TPXElement::FrameWidth, &TPXElement::SetFrameWidth);
inline constexpr auto StartValue = Prop(&TPXElement::StartValue, &TPXElement::SetStartValue);
/// The rule and name of OutElement, for the instruments that have one.
inline constexpr auto OutSource = Prop(&TPXElement::OutSource, &TPXElement::SetOutSource);
inline constexpr auto OutDenom = Prop(&TPXElement::OutDenom, &TPXElement::SetOutDenom);
} // namespace ElementProps

/// The entries of the element base for the property tables of the instruments, each with the
/// row every instrument shows for it; a class calls the ones it uses in its record order.
namespace ElementEntries {
/// "denom" (no row: the instrument gives it its name row).
TPropEntry& Denom(TPropertyTable& t);
/// The input rule under key (no row: the instrument gives it its rule row).
TPropEntry& Source(TPropertyTable& t, const std::string& key = "source");
/// "position" ("Position" X =, Y =) and "size" ("Abmaße" Breite, Höhe).
void Placement(TPropertyTable& t);
/// "bckGndColor" ("Hintergrundfarbe").
TPropEntry& BackColor(TPropertyTable& t);
/// "frameColor" ("Rahmenfarbe") and "framewidth" ("Rahmenbreite").
void FrameColorAndWidth(TPropertyTable& t);
/// "bckGndColor", "frameColor" and "framewidth" with their rows.
void Frame(TPropertyTable& t);
/// A start value (real) under key (no row).
TPropEntry& StartValue(TPropertyTable& t, const std::string& key);
/// The help text of the given height between two separator lines: the end of a page.
void Description(TPropertyTable& t, int height, const std::string& text);
} // namespace ElementEntries

/// Outline colours of the compile-state display.
constexpr int32_t ColorRuleValid = 0x00AFD2AE;   ///< light green
constexpr int32_t ColorRuleEmpty = 0x00C0C0C0;   ///< silver
constexpr int32_t ColorRuleInvalid = 0x00ADADD3; ///< light red

/// The compile-state colour of a group of rules: silver when every rule is empty, green when
/// each is valid or empty, red otherwise. For one rule this tests RuleEmpty before RuleOk.
int32_t ValidityColor(std::initializer_list<const TElementBase*> rules);

/// Edit mode is active (switched by the edit mode).
extern bool EditMode;
/// The general setting "Kompilierstatus" (key "showCompileState"): colour the elements by their
/// compile state in run mode. Initially true.
extern bool ShowCompileState;
/// The compile-state colouring is shown now.
extern bool CompileStateShown;

/// Colours every element by its compile state when the setting is on, the link is closed and
/// edit mode is off; also shows the elements hidden at run time.
void ShowCompileStateAll();
/// Undoes ShowCompileStateAll.
void ClearCompileStateAll();
/// Shows or hides every top-level element that is hidden at run time.
void ApplyRunVisibility(bool visible);
/// Calls fn for every element of every sheet, sheet order then element order.
void ForAllElements(const std::function<void(TPXElement*)>& fn);
/// Destroys an element and its sub-elements now, after taking them out of the channel store's
/// lists (the receive threads may run).
void DestroyElement(TPXElement* element);
