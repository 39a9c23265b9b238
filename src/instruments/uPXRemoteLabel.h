// The remote label: the last text that arrived on its channel, centred and word-wrapped.
#pragma once

#include "document/uPXControls.h"

#include <QLabel>

class TPXRemoteLabel : public TPXElement {
public:
  explicit TPXRemoteLabel(TSheet* sheet);

  /// Shows the last text; Dirty stays set, so every refresh tick redraws it.
  void UpdateDisplay() override;
  /// Back to "leer".
  void ResetValue() override;
  void Layout() override;
  TEEListing* GetListing() override { return Listing; }

  void SetFont(const TFontDesc& font);

  QLabel* TextLabel = nullptr;

  static constexpr const char* EmptyText = "leer";

  static TFLObject Factory();
  static void RegisterSet();
  static void BuildListing();
  static TFLSet* FileSet;
  static TEEListing* Listing;
};
