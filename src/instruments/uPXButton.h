// The push button: one platform button filling the element. A click sends 1 on the output
// channel; in the mode "Ein-Aus-Signal" every press sends 1 and every release 0 (of each mouse
// button, and of the space key), wherever the pointer is then, so the device sees a momentary
// contact that always opens again.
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

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);

protected:
  /// The presses and releases of the button in the mode "Ein-Aus-Signal".
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  /// What holds the button down: a mouse button (its Qt::MouseButton bit) or the space key.
  using THolder = quint32;
  static constexpr THolder SpaceKey = 0x80000000u; ///< above every mouse button bit
  /// Sends "#" channel "F" digit ";" with the feedback strip.
  void Notify(const char* digit);
  /// Mode "Ein-Aus-Signal": holder went down and sends 1, unless it is down already (the
  /// double-click event that follows a second press).
  void Press(THolder holder);
  /// holder let go: 0 for the 1 it sent. A release whose press was not seen sends nothing.
  void Release(THolder holder);
  /// No release will come for what is held (the button is hidden): each holder sends its 0.
  void ReleaseAll();
  /// The holders whose press sent 1 and whose release has not sent 0 yet.
  THolder FHeld = 0;
};
