// The LED: a lamp whose colour the value chooses, the night colour for 0 and colour k for k,
// with an optional label of name and rule. Unlike the other displays it changes its colour as
// soon as a value arrives, not at the timed refresh.
#pragma once

#include "instruments/uPXClass.h"
#include "instruments/uPXInstrument.h"

#include <array>
#include <atomic>

class TPXled : public TPXClass<TPXled, TPXInstrument> {
public:
  static constexpr const char* Tag = "PXLED";
  /// The most lit colours a lamp can use; colour 0 is the night colour.
  static constexpr int MaxColors = 10;

  explicit TPXled(TSheet* sheet);
  /// Leaves the LEDs whose colour waits to be shown.
  ~TPXled() override;

  /// Decoding thread (or GUI thread under DecoderLock): stores the value as the base does,
  /// chooses its colour and hands it to the GUI thread: the first LED that changes posts one
  /// queued call, which shows the colours of every LED that changed meanwhile; an LED whose
  /// colour waits already only replaces it. Never touches a widget.
  void SetValue(double value) override;
  /// GUI thread: shows the colour chosen last (the queued call, and after RedisplayAfter).
  void UpdateDisplay() override;
  void NameChanged() override;
  void Layout() override;

  /// Clamped to 1 ... MaxColors.
  void SetColorQty(int value);
  /// Colour i (0 night colour, 1 ... 10 lit colours).
  int32_t IndexedColor(int i) const;
  /// Stores colour i and shows the lamp's colour again at once.
  void SetIndexedColor(int i, int32_t color);
  TFontDesc Font() const { return FontOf(LedLabel); }
  void SetFont(const TFontDesc& font);

  QLabel* LedLabel = nullptr;
  /// Written under DecoderLock (the decoding thread reads them to choose the colour).
  int ColorQty = 1;
  std::array<int32_t, MaxColors + 1> LedColors = {0x00001122, 0x0007F113, 0x000000FF, 0x0000FFFF,
                                                  0x000080FF, 0x00FF5413, 0x008000FF, 0x00FFFF00,
                                                  0x00008080, 0x00008000, 0x00F5F5F5};
  /// Colour changes handed to the GUI thread so far (one per pending period, not one per
  /// value).
  std::atomic<int> ColorPosts{0};
  /// Queued calls posted by all LEDs so far: one per pending period of all of them together.
  static long QueuedCalls();
  /// GUI thread: shows the colours waiting for the queued call at once (a run on simulated
  /// time reads them right after its refresh, without an event loop).
  static void ShowWaiting();

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);

private:
  /// The colour chosen last by SetValue, and whether a queued call to show it is pending.
  std::atomic<int32_t> PendingColor;
  std::atomic<bool> ColorPending{false};

protected:
  /// Greyed while the channels of its rule are silent.
  QWidget* StaleView() const override;
};
