// The remote label: the last text that arrived on its channel, centred and word-wrapped.
#pragma once

#include "instruments/uPXClass.h"

#include <QLabel>

class TPXRemoteLabel : public TPXClass<TPXRemoteLabel, TPXElement> {
public:
  static constexpr const char* Tag = "PXREMOTELABEL";

  explicit TPXRemoteLabel(TSheet* sheet);

  /// Shows the taken text.
  void UpdateDisplay() override;
  /// Back to "leer".
  void ResetValue() override;
  void Layout() override;

  TFontDesc Font() const;
  void SetFont(const TFontDesc& font);

  QLabel* TextLabel = nullptr;

  static constexpr const char* EmptyText = "leer";

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);

protected:
  /// Greyed while the channels of its rule are silent.
  QWidget* StaleView() const override;
};
