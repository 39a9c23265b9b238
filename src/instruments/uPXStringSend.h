// The string sender: any text typed into its field is sent to the output channel as a text
// message, from the send button or with Enter; the text is saved with the project.
#pragma once

#include "instruments/uPXClass.h"
#include "instruments/uPXInstrument.h"

#include <QLineEdit>

class TPXStringSend : public TPXClass<TPXStringSend, TPXInstrument> {
public:
  static constexpr const char* Tag = "PXSTRINGSEND";

  explicit TPXStringSend(TSheet* sheet);

  /// Caption line "Denom => Rule" above the text field.
  void NameChanged() override;
  void Layout() override;

  /// Sends "#" channel "S" the field's text as typed ";" and flashes the outcome.
  TSendOutcome SendText();

  /// The caption line text: "Denom " when shown, then "=> Rule" when shown.
  std::string CaptionLine() const;

  /// The font of the text field.
  TFontDesc Font() const { return FontOf(TextEdit); }
  void SetFont(const TFontDesc& font);
  /// The colour value of the text field as set (a system colour stays one when saved).
  int32_t EditBackColor() const { return FEditBackColor; }
  void SetEditBackColor(int32_t color);
  std::string EditText() const;
  void SetEditText(const std::string& text);

  TShape* EditFrame = nullptr;
  QLineEdit* TextEdit = nullptr;
  TSendButton* SendButton = nullptr;

  /// The platform's colour of edit fields (a system colour value).
  static constexpr int32_t DefaultEditBackColor = static_cast<int32_t>(0x80000005u);

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  int32_t FEditBackColor = DefaultEditBackColor;
};
