// The file rows of the property panel: a file name chosen in a save dialog, a picture file chosen
// in an open dialog.
#pragma once

#include "propertypanel/uRowBase.h"

class QFileDialog;

/// A file name, typed or chosen in a save dialog; names in the project directory are bare.
class TEEEDateiauswahl : public TEEEintrag {
public:
  static TEEEDateiauswahl* Add(const std::string& caption, TFLAccessor<std::string> name);
  static TEEEDateiauswahl* Add(const std::string& caption, TEEGetter<std::string> get,
                               TEESetter<std::string> set) {
    return Add(caption, {std::move(get), std::move(set)});
  }
  void LoadValue(TFLObject target) override;
  TEEEdit* Edit = nullptr;
  QToolButton* Button = nullptr;

protected:
  TEEEDateiauswahl(const std::string& caption, TFLAccessor<std::string> name);
  /// The dialog the button opens.
  virtual QFileDialog* Dialog();
  void ChooseFile(TFLObject target);
  TFLAccessor<std::string> Name;

private:
  QFileDialog* SaveDialog = nullptr;
};

/// A picture file name; every picture row shares one open dialog.
class TEEEBildDatei : public TEEEDateiauswahl {
public:
  static TEEEBildDatei* Add(const std::string& caption, TFLAccessor<std::string> name);
  static TEEEBildDatei* Add(const std::string& caption, TEEGetter<std::string> get,
                            TEESetter<std::string> set) {
    return Add(caption, {std::move(get), std::move(set)});
  }
  /// The open dialog of all picture rows (created with the first one).
  static QFileDialog* PictureDialog;

protected:
  QFileDialog* Dialog() override;

private:
  using TEEEDateiauswahl::TEEEDateiauswahl;
};
