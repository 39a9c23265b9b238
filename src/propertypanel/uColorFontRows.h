// The colour and font rows of the property panel, each with its dialog.
#pragma once

#include "propertypanel/uRowBase.h"

class QColorDialog;
class QFontDialog;

/// A colour ($00BBGGRR): text field, swatch and colour dialog.
class TEEEFarbe : public TEEEintrag {
public:
  static TEEEFarbe* Add(const std::string& caption, TFLAccessor<int32_t> color);
  static TEEEFarbe* Add(const std::string& caption, TEEGetter<int32_t> get,
                        TEESetter<int32_t> set) {
    return Add(caption, {std::move(get), std::move(set)});
  }
  void LoadValue(TFLObject target) override;
  TEEEdit* Edit = nullptr;
  TEESwatch* Swatch = nullptr;
  QToolButton* Button = nullptr;
  QColorDialog* Dialog = nullptr;

private:
  TEEEFarbe(const std::string& caption, TFLAccessor<int32_t> color);
  void CommitText(TFLObject target);
  void ChooseColor(TFLObject target);
  TFLAccessor<int32_t> Color;
};

/// A font: name, size, colour swatch, font dialog and colour dialog on a working font.
class TEEEFont : public TEEEintrag {
public:
  static TEEEFont* Add(const std::string& caption, TFLAccessor<TFontDesc> font);
  static TEEEFont* Add(const std::string& caption, TEEGetter<TFontDesc> get,
                       TEESetter<TFontDesc> set) {
    return Add(caption, {std::move(get), std::move(set)});
  }
  void LoadValue(TFLObject target) override;
  TEEEdit* NameEdit = nullptr;
  TEEEdit* SizeEdit = nullptr;
  TEESwatch* Swatch = nullptr;
  QToolButton* Button = nullptr;
  QFontDialog* FontDialog = nullptr;
  QColorDialog* ColorDialog = nullptr;
  TFontDesc WorkFont;

private:
  TEEEFont(const std::string& caption, TFLAccessor<TFontDesc> font);
  void CommitFields(TFLObject target);
  void ChooseFont(TFLObject target);
  void ChooseColor(TFLObject target);
  void ShowWorkFont();
  TFLAccessor<TFontDesc> Font;
};
