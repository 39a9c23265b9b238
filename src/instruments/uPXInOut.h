// The input/output relay: every result of its input rule is forwarded at once, on the decoding
// thread, as a message to the channel of its output rule; texts pass when the input is a single
// channel. Its face shows name, input rule and output rule beside an arrow.
#pragma once

#include "instruments/uPXClass.h"

#include <QLabel>

class TPXInOut : public TPXClass<TPXInOut, TPXElement> {
public:
  static constexpr const char* Tag = "PXINOUT";

  explicit TPXInOut(TSheet* sheet);

  /// Decoding thread: store, then forward "#" out "F" number ";" when connected and both rules
  /// compiled. The outcome is not shown.
  void SetValue(double value) override;
  /// Decoding thread: store, then forward "#" out "S" text ";" under the same conditions.
  void SetText(const std::string& text) override;
  /// A value reset forwards nothing.
  void ResetValue() override {}
  void NameChanged() override;
  void SourceChanged() override { NameChanged(); }
  void Layout() override;
  /// Silver when both rules are empty, green when the input compiled and the output compiled
  /// or is empty, red otherwise.
  void ShowValidity() override;

  /// Shows or hides the name line; the relay is 60 pixels high with it, 40 without.
  void SetShowDenom(bool value);
  /// Stored only: applied when run mode is entered next.
  void SetHiddenAtRun(bool value);

  QLabel* NameLabel = nullptr;
  QLabel* InRuleLabel = nullptr;
  QLabel* OutRuleLabel = nullptr;
  QLabel* ArrowImage = nullptr;
  bool ShowDenom = true;

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);

private:
  void Forward(char kind, const std::string& payload);
};
