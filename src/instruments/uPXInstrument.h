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

class QLineEdit;

// ---------------------------------------------------------------- sending

/// The message "#" channel kind payload ";" (kind 'F' number, 'S' text).
std::string BuildMessage(int channel, char kind, const std::string& payload);

/// Sends msg on channel unless the link is closed (yellow) or the rule or value is invalid
/// (red); then green when a port took it, yellow otherwise. The link check comes first.
TSendOutcome SendChecked(bool ruleOk, bool valueOk, int channel, const std::string& msg);

/// Runs the feedback strip of the outcome along the top edge of an instrument (bar height 6).
void SendFlash(QWidget* element, TSendOutcome outcome);

// ---------------------------------------------------------------- text and fonts

/// Creates the shared off-screen canvas on which caption widths are measured (start-up).
void CreateMeasureCanvas();
/// Width of text in font as drawn on the shared canvas.
int TextWidth(const QFont& font, const std::string& text);
/// Height of text in font as drawn on the shared canvas.
int TextHeight(const QFont& font, const std::string& text);

/// Family, size, text colour and style of a label or edit field.
TFontDesc FontOf(const QWidget* widget);
/// Applies family, size, text colour and style to a label or edit field.
void ApplyFont(QWidget* widget, const TFontDesc& font);

/// A text label on an instrument: fixed bounds (no automatic sizing), the given alignment, the
/// surrounding font at the given point size (0: unchanged).
QLabel* MakeLabel(QWidget* parent, Qt::Alignment align, int pointSize);

/// The square send button of the output instruments: its glyph is the send icon scaled to the
/// button with ScaleBitmap, grey (221, 221, 221) transparent.
class TSendButton : public QToolButton {
public:
  explicit TSendButton(QWidget* parent);
  /// Rebuilds the glyph for a button of side b: (b - 4) x (b - 4).
  void UpdateGlyph(int b);
  QImage SendIcon;
};

// ---------------------------------------------------------------- family base

/// Base of the numeric display, numeric output and string sender: name and rule in a caption
/// line, an optional unit, and sending to the output channel.
class TPXInstrument : public TPXElement {
public:
  explicit TPXInstrument(TSheet* sheet);

  /// The rule is part of the caption line.
  void SourceChanged() override { NameChanged(); }

  void SetShowName(bool value);
  void SetShowSource(bool value);
  /// Cut to 10 characters.
  void SetUnitText(const std::string& text);
  void SetShowUnit(bool value);

  /// "Denom=" when the name is shown and not empty, then "Rule=" when the rule is shown and not
  /// empty: the caption in front of a number.
  std::string CaptionText() const;

  bool ShowName = false;
  bool ShowSource = false;
  bool ShowUnit = false;
  std::string UnitText;
  QLabel* NameLabel = nullptr;

  static constexpr int UnitLength = 10;

protected:
  /// The unit or its visibility changed.
  virtual void UnitChanged() {}
  /// Builds "#" OutputChannel kind payload ";", sends it as SendChecked does and starts the
  /// feedback strip. valueOk false: nothing is sent (red).
  TSendOutcome SendToOutput(char kind, const std::string& payload, bool valueOk = true);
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

// ---------------------------------------------------------------- record entries

/// The leading keys of a number instrument's record, in their order: "denom", "source", "unit",
/// "position", "size", "showName", "showSource", "showUnit".
void RegisterNumberCaptionKeys();

// ---------------------------------------------------------------- property page rows

class TEEEIntPaar;
class TEEEZeichenUAuswahl;

/// "Name" with the switch "Zeigen": the name and whether it is shown.
TEEEZeichenUAuswahl* ListNameRow(TFLAccessor<bool> shown);
/// "Position" (X =, Y =) and "Abmaße" (Breite, Höhe); returns the "Abmaße" row.
TEEEIntPaar* ListPositionRows();
/// "Hintergrundfarbe".
void ListBackColorRow();
/// "Rahmenfarbe" and "Rahmenbreite".
void ListFrameRows();
/// The description row of the given height between two separator lines: the end of a page.
void ListDescription(int height, const std::string& text);
/// The rows of the family base: name, rule (input or output) and unit with their switches.
/// Returns the rule row.
TEEEZeichenUAuswahl* ListCaptionRows(bool output, bool withUnit);
