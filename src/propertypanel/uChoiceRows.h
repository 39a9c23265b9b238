// The choice rows of the property panel: a switch and a choice from a fixed list, both written at
// once.
#pragma once

#include "propertypanel/uRowBase.h"

#include <vector>

class QComboBox;

/// A switch, written at every change.
class TEEEAuswahlFeld : public TEEEintrag {
public:
  static TEEEAuswahlFeld* Add(const std::string& caption, const std::string& switchCaption,
                              TFLAccessor<bool> on);
  static TEEEAuswahlFeld* Add(const std::string& caption, const std::string& switchCaption,
                              TEEGetter<bool> get, TEESetter<bool> set) {
    return Add(caption, switchCaption, {std::move(get), std::move(set)});
  }
  void LoadValue(TFLObject target) override;
  void CommitValue(TFLObject target) override;
  QCheckBox* Switch = nullptr;

private:
  TFLAccessor<bool> On;
};

/// A choice from a fixed list, written at once.
class TEEEAuswahlbox : public TEEEintrag {
public:
  static TEEEAuswahlbox* Add(const std::string& caption, const std::vector<std::string>& items,
                             TFLAccessor<int32_t> choice);
  static TEEEAuswahlbox* Add(const std::string& caption, const std::vector<std::string>& items,
                             TEEGetter<int32_t> get, TEESetter<int32_t> set) {
    return Add(caption, items, {std::move(get), std::move(set)});
  }
  void LoadValue(TFLObject target) override;
  QComboBox* Box = nullptr;

private:
  TFLAccessor<int32_t> Choice;
};
