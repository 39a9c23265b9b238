// The shared pieces of the number and text instruments: caption line, unit, fonts, text
// measuring, the send button and sending with the feedback strip.
#pragma once

#include "document/uPXControls.h"
#include "protocol/uLists.h"
#include "protocol/uSendOutcome.h"

#include <QImage>
#include <QLabel>
#include <QToolButton>

#include <string>
#include <utility>

class QLineEdit;

// ---------------------------------------------------------------- sending

/// The message "#" channel kind payload ";" (kind 'F' number, 'S' text).
std::string BuildMessage(int channel, char kind, const std::string& payload);

/// Sends msg on channel unless the link is closed (yellow) or the rule or value is invalid
/// (red); then green when a port took it, yellow otherwise. The link check comes first.
TSendOutcome SendChecked(bool ruleOk, bool valueOk, int channel, const std::string& msg);

/// True when text reads as a finite number. NaN and infinity go out from no output: no
/// receiver decodes them, so they count as an invalid value (red).
bool FiniteNumberText(const std::string& text);

/// Runs the feedback strip of the outcome along the top edge of an instrument (bar height 6).
void SendFlash(QWidget* element, TSendOutcome outcome);

// ---------------------------------------------------------------- text and fonts

/// Creates the shared off-screen canvas on which caption widths are measured (start-up).
void CreateMeasureCanvas();
/// Width of text in font as drawn on the shared canvas.
int TextWidth(const QFont& font, const std::string& text);
/// Height of text in font as drawn on the shared canvas.
int TextHeight(const QFont& font, const std::string& text);
/// The height of a line of text in font: what a caption line or label takes.
int LineHeight(const QFont& font);

/// A read-out: value as FloatToStrOk writes it, cut to decimals fraction digits (padded with
/// zeros when pad), unit appended directly; "Nan", "+Inf" and "-Inf" without decimals. False
/// when FloatToStrOk finds no text for it.
bool FormatReadout(double value, int decimals, bool pad, const std::string& unit,
                   std::string& text);

/// Family, size, text colour and style of a label, edit field or button.
TFontDesc FontOf(const QWidget* widget);
/// Applies family, size, text colour and style to a label, edit field or button.
void ApplyFont(QWidget* widget, const TFontDesc& font);

/// A text label on an instrument: fixed bounds (no automatic sizing), the given alignment, the
/// surrounding font at the given point size (0: unchanged). A TElidingLabel: with an elide mode
/// a text too wide for it is cut with an ellipsis, else clipped.
QLabel* MakeLabel(QWidget* parent, Qt::Alignment align, int pointSize,
                  Qt::TextElideMode elide = Qt::ElideNone);

/// The width a caption keeps in front of a right-aligned read-out on one line from left to
/// right: its own text width where that leaves the read-out its text width at the right end;
/// where they would meet the caption gives way, never the number, and keeps gap pixels away
/// from it, so that the ellipsis of the cut caption is never read as part of the number.
int CaptionRoomBeside(int left, int right, int captionWidth, int readoutWidth, int gap = 0);

/// The square send button of the output instruments: its glyph is the send icon scaled to the
/// button with ScaleBitmap, grey (221, 221, 221) transparent.
class TSendButton : public QToolButton {
public:
  explicit TSendButton(QWidget* parent);
  /// Rebuilds the glyph for a button of side b: (b - 4) x (b - 4), at most MaxGlyphSide.
  void UpdateGlyph(int b);
  QImage SendIcon;
  /// The glyph is the small icon enlarged: beyond this side it would only cost memory and time
  /// (a button of the 9000-pixel element limit would take 324 MB), so it stops growing there.
  static constexpr int MaxGlyphSide = 512;

private:
  int GlyphSide = -1; ///< the side the glyph was made for
};

// ---------------------------------------------------------------- family base

/// What a setter of the family bases changed, for the one hook a class follows changes by
/// (TPXInstrument::InstrumentChange).
enum class TInstrumentChange {
  Caption,     ///< the name or the rule was switched on or off in the caption
  Unit,        ///< the unit or its visibility
  Mode,        ///< the sides in use (TPXGraphic)
  Orientation, ///< horizontal or vertical (TPXGraphic)
  Scale,       ///< the scale range (TPXGraphic)
};

/// Base of the instruments: name and rule in a caption line, an optional unit, and sending to
/// an output channel with the feedback strip. The graphic instruments build on TPXGraphic.
class TPXInstrument : public TPXElement {
public:
  explicit TPXInstrument(TSheet* sheet);

  /// The rule is part of the caption line.
  void SourceChanged() override { NameChanged(); }

  // The setters store a new value and tell InstrumentChange; an unchanged value changes
  // nothing, so they return at once.
  void SetShowName(bool value);
  void SetShowSource(bool value);
  /// Cut to 10 characters.
  void SetUnitText(const std::string& text);
  void SetShowUnit(bool value);

  /// "Denom=" when the name is shown and not empty, then "Rule=" when the rule is shown and not
  /// empty: the caption in front of a number.
  std::string CaptionText() const;
  /// The caption line above a drawing: the name, then " in " unit (withUnit), then " =" rule,
  /// each when shown ("Tank in l =#5", " =#5" without the name).
  std::string CaptionLineText(bool withUnit) const;
  /// A label's name and rule: the name, then the rule behind sep (behind "=" when the name is
  /// not shown), each when shown: sep "=" gives "Tank=#5", "Tank", "=#5".
  std::string NameRuleText(const std::string& sep) const;
  /// " in " unit when the unit is shown and not empty, else empty.
  std::string UnitSuffix() const;

  /// Shows text in the caption line NameLabel at (fw + 6, fw + 3), W - 2 fw - 6 wide and
  /// CaptionHeight high, or hides it (CaptionHeight 0). Call Layout afterwards.
  void SetCaptionLine(const std::string& text, bool shown);
  /// Places the caption line for the current frame width and size (from Layout).
  void PlaceCaptionLine();
  /// Top of the area below the caption line: fw, or fw + CaptionHeight + 5 under a caption.
  int CaptionAreaTop() const;

  bool ShowName = false;
  bool ShowSource = false;
  bool ShowUnit = false;
  std::string UnitText;
  QLabel* NameLabel = nullptr;
  /// Height of the caption line (SetCaptionLine), 0 while it is hidden.
  int CaptionHeight = 0;

  static constexpr int UnitLength = 10;

protected:
  /// A setter of the family bases changed what kind says, after storing it; the one place a
  /// class follows those changes. By default a caption switch rebuilds the name (NameChanged).
  virtual void InstrumentChange(TInstrumentChange kind) {
    if (kind == TInstrumentChange::Caption) NameChanged();
  }
  /// Stores value in field and tells InstrumentChange with kind, then the edit overlay follows;
  /// nothing when the field holds value already.
  template <class T> void SetAndTell(T& field, T value, TInstrumentChange kind) {
    if (field == value) return;
    field = std::move(value);
    InstrumentChange(kind);
    SyncEditComp();
  }
  /// Builds "#" OutputChannel kind payload ";", sends it as SendChecked does and starts the
  /// feedback strip. valueOk false, or a number (kind 'F') that is not finite: nothing is sent
  /// (red).
  TSendOutcome SendToOutput(char kind, const std::string& payload, bool valueOk = true) {
    return SendToOutput(*this, kind, payload, valueOk);
  }
  /// The same on the output rule of side (this instrument or its OutElement).
  TSendOutcome SendToOutput(const TElementBase& side, char kind, const std::string& payload,
                            bool valueOk = true);
  /// Sends "#" channel "F" value ";" on side's output rule, value in FloatToStr form. A value
  /// that is not finite is never sent: red (yellow while the link is closed).
  TSendOutcome SendNumber(const TElementBase& side, double value);
};

/// The properties of the family base.
namespace InstrumentProps {
inline constexpr auto ShowName = Prop(&TPXInstrument::ShowName, &TPXInstrument::SetShowName);
inline constexpr auto ShowSource = Prop(&TPXInstrument::ShowSource, &TPXInstrument::SetShowSource);
inline constexpr auto ShowUnit = Prop(&TPXInstrument::ShowUnit, &TPXInstrument::SetShowUnit);
inline constexpr auto Unit = Prop(&TPXInstrument::UnitText, &TPXInstrument::SetUnitText);
} // namespace InstrumentProps

/// The object behind a registry or panel pointer as instrument class T (see ObjectAs).
template <class T> T* As(TFLObject o) {
  return ObjectAs<T>(o);
}

// ---------------------------------------------------------------- table entries

/// The entries of the family base for the property tables of the instruments, with the rows the
/// instruments show for them.
namespace InstrumentEntries {
/// "Name" with the switch "Zeigen": the name and whether it is shown.
TPageRow NameRow(TFLAccessor<bool> shown);
/// The rule row with its switch "Zeigen" (ShowSource): input "Eingang" or output
/// "Signalausgang".
TPageRow RuleRow(bool output);
/// The leading entries of a number instrument's record, in their order: "denom" (Name),
/// "source" (the rule row), "unit" (Einheit), a line, "position", "size", "showName",
/// "showSource", "showUnit".
void NumberCaption(TPropertyTable& t, bool output);
/// The leading entries of a labelled instrument's record: "denom" (Name), "source" (the rule
/// row), "showDenom", "showSource" (the name switch is ShowName under the key "showDenom").
void NameRule(TPropertyTable& t, bool output);
/// "outSource" and "outDenom": rule and name of OutElement (no rows).
TPropEntry& OutSource(TPropertyTable& t);
TPropEntry& OutDenom(TPropertyTable& t);
/// "unit" with its row "Einheit" and the switch "Zeigen".
TPropEntry& Unit(TPropertyTable& t);
/// "showName", "showSource", "showUnit" one by one (no rows: the rows above show them).
TPropEntry& ShowName(TPropertyTable& t);
TPropEntry& ShowSource(TPropertyTable& t);
TPropEntry& ShowUnit(TPropertyTable& t);
} // namespace InstrumentEntries
