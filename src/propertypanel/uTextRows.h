// The text rows of the property panel: a text, a text with a switch, and the input and output
// rules with and without their switch.
#pragma once

#include "propertypanel/uRowBase.h"

/// Checks the rule in a rule row's field as it is typed and when the row shows an object: the
/// compiler's message (TPropertyEditor::RuleCheck) stands beneath the field while the rule
/// does not compile. The typed text is written to the object only when its editing ends.
class TEERuleCheck : public QObject {
public:
  TEERuleCheck(TEEEintrag* row, TEEEdit* edit, bool output);
  /// Checks the field's text as a rule of target (nullptr: no message).
  void Check(TFLObject target);
  /// The field holds an output rule (else an input rule).
  bool Output;

private:
  TEEEintrag* Row;
  TEEEdit* Edit;
};

/// A text, written back unchecked.
class TEEEZeichenfeld : public TEEEintrag {
public:
  static TEEEZeichenfeld* Add(const std::string& caption, TFLAccessor<std::string> text);
  static TEEEZeichenfeld* Add(const std::string& caption, TEEGetter<std::string> get,
                              TEESetter<std::string> set) {
    return Add(caption, {std::move(get), std::move(set)});
  }
  void LoadValue(TFLObject target) override;
  TEEEdit* Edit = nullptr;

private:
  TFLAccessor<std::string> Text;
};

/// A text with a switch beside it.
class TEEEZeichenUAuswahl : public TEEEintrag {
public:
  static TEEEZeichenUAuswahl* Add(const std::string& caption, const std::string& switchCaption,
                                  TFLAccessor<std::string> text, TFLAccessor<bool> shown);
  static TEEEZeichenUAuswahl* Add(const std::string& caption, const std::string& switchCaption,
                                  TEEGetter<std::string> getText, TEESetter<std::string> setText,
                                  TEEGetter<bool> getSwitch, TEESetter<bool> setSwitch) {
    return Add(caption, switchCaption, {std::move(getText), std::move(setText)},
               {std::move(getSwitch), std::move(setSwitch)});
  }
  void LoadValue(TFLObject target) override;
  TEEEdit* Edit = nullptr;
  QCheckBox* Switch = nullptr;

protected:
  TEEEZeichenUAuswahl(const std::string& caption, const std::string& switchCaption,
                      TFLAccessor<std::string> text, TFLAccessor<bool> shown);
  TFLAccessor<std::string> Text;
  TFLAccessor<bool> Shown;
  /// A rule row checks its field as it is typed (see TEERuleCheck).
  TEERuleCheck* Rule = nullptr;
};

/// An input rule ("=") with a switch ("Eingang", "Zeigen" unless named otherwise), light blue.
class TEEEEingangUAuswahl : public TEEEZeichenUAuswahl {
public:
  static TEEEEingangUAuswahl* Add(TFLAccessor<std::string> text, TFLAccessor<bool> shown,
                                  const std::string& caption = "Eingang",
                                  const std::string& switchCaption = "Zeigen");
  static TEEEEingangUAuswahl* Add(TEEGetter<std::string> getText, TEESetter<std::string> setText,
                                  TEEGetter<bool> getSwitch, TEESetter<bool> setSwitch) {
    return Add({std::move(getText), std::move(setText)},
               {std::move(getSwitch), std::move(setSwitch)});
  }

private:
  using TEEEZeichenUAuswahl::TEEEZeichenUAuswahl;
};

/// An output rule ("=>") with a "Zeigen" switch, light green.
class TEEEAusgangUAuswahl : public TEEEZeichenUAuswahl {
public:
  static TEEEAusgangUAuswahl* Add(TFLAccessor<std::string> text, TFLAccessor<bool> shown);
  static TEEEAusgangUAuswahl* Add(TEEGetter<std::string> getText, TEESetter<std::string> setText,
                                  TEEGetter<bool> getSwitch, TEESetter<bool> setSwitch) {
    return Add({std::move(getText), std::move(setText)},
               {std::move(getSwitch), std::move(setSwitch)});
  }

private:
  using TEEEZeichenUAuswahl::TEEEZeichenUAuswahl;
};

/// An input rule ("Signaleingang", "="), light blue.
class TEEEEingang : public TEEEintrag {
public:
  static TEEEEingang* Add(TFLAccessor<std::string> text);
  static TEEEEingang* Add(TEEGetter<std::string> get, TEESetter<std::string> set) {
    return Add({std::move(get), std::move(set)});
  }
  void LoadValue(TFLObject target) override;
  TEEEdit* Edit = nullptr;
  QLabel* SignLabel = nullptr;

protected:
  explicit TEEEEingang(TFLAccessor<std::string> text);
  TFLAccessor<std::string> Text;
  TEERuleCheck* Rule = nullptr;
};

/// An output rule: the input-rule row with caption "Ausgang", sign "=>" and light green.
class TEEEAusgang : public TEEEEingang {
public:
  static TEEEAusgang* Add(TFLAccessor<std::string> text);
  static TEEEAusgang* Add(TEEGetter<std::string> get, TEESetter<std::string> set) {
    return Add({std::move(get), std::move(set)});
  }

private:
  using TEEEEingang::TEEEEingang;
};
