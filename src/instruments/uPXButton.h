// The push button: one platform button filling the element. A click sends 1 on the output
// channel; in the mode "Ein-Aus-Signal" the press sends 1 and the release 0, wherever the
// pointer is then, so the device sees a momentary contact that always opens again.
#pragma once

#include "instruments/uPXClass.h"
#include "instruments/uPXInstrument.h"

#include <QPushButton>

class TPXButton : public TPXClass<TPXButton, TPXInstrument> {
public:
  static constexpr const char* Tag = "PXBUTTON";

  /// A button reading "Start" until its name, rule or one of their switches is set.
  explicit TPXButton(TSheet* sheet);

  /// The button's caption: name " =" rule, each when shown.
  void NameChanged() override;
  /// The button overlaps the frame's inner edge by one pixel on every side.
  void Layout() override;

  void SetDoubleNotify(bool value);
  /// The font of the button.
  TFontDesc Font() const { return FontOf(Button); }
  void SetFont(const TFontDesc& font);

  /// Mode "Ein-Aus-Signal": 1 on the press, 0 on the release instead of 1 on the click.
  bool DoubleNotify = false;
  QPushButton* Button = nullptr;

  static void RegisterEntries();
  static void ListRows();

protected:
  /// The press and release of the button in the mode "Ein-Aus-Signal".
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  /// Sends "#" channel "F" digit ";" with the feedback strip.
  void Notify(const char* digit);
  /// Mode "Ein-Aus-Signal": sends 1 when the contact closes and 0 when it opens again, once
  /// each, whatever the mouse buttons do in between.
  void CloseContact(bool closed);
  /// The last press sent 1 and no release has sent 0 yet.
  bool FContactClosed = false;
};
