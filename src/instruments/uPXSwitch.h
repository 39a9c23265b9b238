// The switch bar: a row or column of 1 to 10 switches; a click changes the pressed states by the
// mode and sends one number on the output channel (radio bar: the index; independent switches:
// the switch number and its new state; DIP switch: the pressed switches as bits).
#pragma once

#include "instruments/uPXClass.h"
#include "instruments/uPXInstrument.h"
#include "instruments/uSwitch.h"

#include <array>
#include <string>

class TEEEZeichenfeld;

/// The modes of a switch bar.
constexpr int swXor = 0;       ///< "xor": exactly one switch pressed, its index is sent
constexpr int swSwitchbar = 1; ///< "switchbar": the switch number, then "1" or "0"
constexpr int swDipSwitch = 2; ///< "dipSwitch": the sum of 2^k over the pressed switches k

class TPXSwitch : public TPXClass<TPXSwitch, TPXInstrument> {
public:
  static constexpr const char* Tag = "PXSWITCH";
  static constexpr int MaxSwitches = 10;

  /// Two switches "Aus" (pressed) and "Ein" side by side.
  explicit TPXSwitch(TSheet* sheet);

  /// The caption above the switches: name "=" rule, each when shown; then Layout.
  void NameChanged() override;
  void SourceChanged() override { NameChanged(); }
  /// Caption, then the switches sharing the inner area; the element's height follows the
  /// caption, so the switches keep their size when it is shown or hidden.
  void Layout() override;

  /// A click on switch i: the pressed states change by the mode, then the value is sent (also
  /// when it cannot be sent, the states stay changed). A click on the pressed switch of the
  /// radio bar does nothing.
  void SwitchClick(int i);

  /// Clamped to 1 ... 10; the surplus switches are hidden.
  void SetSwitchQty(int value);
  void SetMode(int value);
  /// Turns the bar: the element is resized so that each switch keeps its size.
  void SetOrientation(int value);
  /// The text on switch number i (empty outside 0 ... 9).
  std::string SwitchCaption(int i) const;
  /// Ignored for switches not shown.
  void SetSwitchCaption(int i, const std::string& text);
  /// The font of switch 0.
  TFontDesc Font() const { return FontOf(Switches[0]); }
  /// The font of all switches; the caption above them keeps its own.
  void SetFont(const TFontDesc& font);

  int SwitchQty = 2;
  int Mode = swXor;
  int Orientation = 0; ///< orHorz or orVert
  /// The pressed switch of the radio bar; not saved (a loaded bar has switch 0 pressed).
  int SelectedIndex = 0;
  std::array<TSwitch*, MaxSwitches> Switches{};

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);

private:
  /// The value text of the states after a click on switch i (mode "switchbar" and "dipSwitch").
  std::string StateValue(int i) const;
};
