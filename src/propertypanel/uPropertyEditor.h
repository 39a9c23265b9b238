// The property panel: per-class listings of typed entries that show and edit one object's values.
#pragma once

#include "core/uFileLoader.h"

#include <QFrame>
#include <QLineEdit>
#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QFileDialog;
class QFontDialog;
class QLabel;
class QScrollArea;
class QToolButton;
class TEEListing;
class TEEEintrag;

/// Accessors of an entry. The listing is built once per class; the panel passes the object it
/// shows (TargetObject) at call time, as the registry does with its objects. Every Add that takes
/// a getter and setter also takes them as one TFLAccessor, which a property description gives.
template <class T> using TEEGetter = TFLGetter<T>;
template <class T> using TEESetter = TFLSetter<T>;

/// The panel's class operations and the state they share.
class TPropertyEditor {
public:
  /// Resets the panel state; run once at start-up before any listing is built.
  static void EEInit();
  /// Shows listing with its values loaded from target; a pending edit goes to the old target.
  static void ShowListing(TEEListing* listing, TFLObject target);
  /// Commits a pending edit and hides the panel; the listing stays as it is.
  static void HidePanel();
  /// Ends the editing of the field being typed in, if any: its text goes to TargetObject.
  static void CommitEdit();
  /// While the panel is visible: reloads every entry of CurrentListing from TargetObject.
  static void RefreshListing();
  /// Stacks the visible entries of CurrentListing from the top; hidden ones take no space.
  static void RelayoutListing();
  /// The panel host is shown.
  static bool PanelVisible();

  static TEEListing* CurrentListing;
  static TFLObject TargetObject;
  static TEEListing* BuildingListing;
  static int NextEntryTop;
  /// Shows a message the user must see; the default is a modal message box.
  static std::function<void(const QString&)> ShowMessage;
  static const QString MissingListingText;
};

/// One class's page: its entries in screen order inside a scroll area that fills PropertyForm.
class TEEListing : public QObject, public TPropertyEditor {
public:
  /// A new, hidden listing on PropertyForm; it becomes BuildingListing and CurrentListing.
  TEEListing();
  ~TEEListing() override;

  /// Height of the scrolled area: the bottom of the lowest visible entry.
  void FitContent(int height);

  std::vector<TEEEintrag*> Entries;
  QScrollArea* ScrollArea;
  /// The scrolled widget; parent of every entry.
  QWidget* Content;
};

/// Edit field that reports the end of editing: Enter, or focus lost while the window stays active.
/// It holds one line: a line break pasted or set becomes a blank (it would break the record the
/// text is saved in).
class TEEEdit : public QLineEdit {
public:
  explicit TEEEdit(QWidget* parent);
  std::function<void()> OnEditingDone;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

/// A rectangle filled with a colour; a click opens the entry's colour dialog.
class TEESwatch : public QWidget {
public:
  explicit TEESwatch(QWidget* parent) : QWidget(parent) {}
  void SetColor(int32_t color);
  int32_t Color() const { return FColor; }
  std::function<void()> OnClick;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  int32_t FColor = 0;
};

/// Base of every entry kind: a borderless panel 380 wide, 40 high unless the kind says otherwise,
/// stacked below the previous entry of BuildingListing.
class TEEEintrag : public QFrame {
public:
  TEEEintrag();
  /// Shows the target's values.
  virtual void LoadValue(TFLObject target);
  /// Parses the controls and writes valid values to TargetObject (numeric and check kinds).
  virtual void CommitValue();

  /// Member number within a numbered family; published in CurrentIndex before index accessors.
  int32_t Index = 0;
  QString Caption;
  QLabel* CaptionLabel = nullptr;

protected:
  QLabel* MakeLabel(const QString& text, int left, int top, int width, int height);
  /// The caption label at (10, 10, 130 x 20), the caption cut to 32 characters.
  void MakeCaption(const std::string& caption);
  TEEEdit* MakeEdit(int left, int top, int width, std::function<void()> onDone);
  QCheckBox* MakeCheck(const std::string& caption, int left, std::function<void()> onChange);
  QToolButton* MakeDialogButton(std::function<void()> onClick);
  TEESwatch* MakeSwatch(int left, int width, std::function<void()> onClick);
  void SetBackground(int32_t color);
  /// Height other than 40; the next entry follows directly below.
  void SetEntryHeight(int height);
  void PublishIndex() const { FileLoad.CurrentIndex = Index; }
  static TFLObject Target() { return TPropertyEditor::TargetObject; }
};

/// Caption of a title row in bold.
class TEEETitel : public TEEEintrag {
public:
  static TEEETitel* Add(const std::string& caption);
};

/// A 1-pixel silver separator line.
class TEEELinie : public TEEEintrag {
public:
  static TEEELinie* Add();
};

/// A read-only, word-wrapping help text of the given height.
class TEEEBeschreibung : public TEEEintrag {
public:
  static TEEEBeschreibung* Add(int height, const std::string& text);
  QLabel* TextBox = nullptr;
};

/// A text, written back unchecked.
class TEEEZeichenfeld : public TEEEintrag {
public:
  static TEEEZeichenfeld* Add(const std::string& caption, TEEGetter<std::string> get,
                              TEESetter<std::string> set);
  static TEEEZeichenfeld* Add(const std::string& caption, TFLAccessor<std::string> a) {
    return Add(caption, std::move(a.Get), std::move(a.Set));
  }
  void LoadValue(TFLObject target) override;
  TEEEdit* Edit = nullptr;

private:
  TEEGetter<std::string> Get;
  TEESetter<std::string> Set;
};

/// A text with a switch beside it.
class TEEEZeichenUAuswahl : public TEEEintrag {
public:
  static TEEEZeichenUAuswahl* Add(const std::string& caption, const std::string& switchCaption,
                                  TEEGetter<std::string> getText, TEESetter<std::string> setText,
                                  TEEGetter<bool> getSwitch, TEESetter<bool> setSwitch);
  static TEEEZeichenUAuswahl* Add(const std::string& caption, const std::string& switchCaption,
                                  TFLAccessor<std::string> text, TFLAccessor<bool> shown) {
    return Add(caption, switchCaption, std::move(text.Get), std::move(text.Set),
               std::move(shown.Get), std::move(shown.Set));
  }
  void LoadValue(TFLObject target) override;
  TEEEdit* Edit = nullptr;
  /// Public so that a describe routine may rename it.
  QCheckBox* Switch = nullptr;

protected:
  TEEEZeichenUAuswahl(const std::string& caption, const std::string& switchCaption,
                      TEEGetter<std::string> getText, TEESetter<std::string> setText,
                      TEEGetter<bool> getSwitch, TEESetter<bool> setSwitch);
  TEEGetter<std::string> GetText;
  TEESetter<std::string> SetText;
  TEEGetter<bool> GetSwitch;
  TEESetter<bool> SetSwitch;
};

/// An input rule ("=") with a "Zeigen" switch, light blue.
class TEEEEingangUAuswahl : public TEEEZeichenUAuswahl {
public:
  static TEEEEingangUAuswahl* Add(TEEGetter<std::string> getText, TEESetter<std::string> setText,
                                  TEEGetter<bool> getSwitch, TEESetter<bool> setSwitch);
  static TEEEEingangUAuswahl* Add(TFLAccessor<std::string> text, TFLAccessor<bool> shown) {
    return Add(std::move(text.Get), std::move(text.Set), std::move(shown.Get),
               std::move(shown.Set));
  }

private:
  using TEEEZeichenUAuswahl::TEEEZeichenUAuswahl;
};

/// An output rule ("=>") with a "Zeigen" switch, light green.
class TEEEAusgangUAuswahl : public TEEEZeichenUAuswahl {
public:
  static TEEEAusgangUAuswahl* Add(TEEGetter<std::string> getText, TEESetter<std::string> setText,
                                  TEEGetter<bool> getSwitch, TEESetter<bool> setSwitch);
  static TEEEAusgangUAuswahl* Add(TFLAccessor<std::string> text, TFLAccessor<bool> shown) {
    return Add(std::move(text.Get), std::move(text.Set), std::move(shown.Get),
               std::move(shown.Set));
  }

private:
  using TEEEZeichenUAuswahl::TEEEZeichenUAuswahl;
};

/// An input rule ("Signaleingang", "="), light blue.
class TEEEEingang : public TEEEintrag {
public:
  static TEEEEingang* Add(TEEGetter<std::string> get, TEESetter<std::string> set);
  static TEEEEingang* Add(TFLAccessor<std::string> a) {
    return Add(std::move(a.Get), std::move(a.Set));
  }
  void LoadValue(TFLObject target) override;
  TEEEdit* Edit = nullptr;
  QLabel* SignLabel = nullptr;

protected:
  TEEEEingang(TEEGetter<std::string> get, TEESetter<std::string> set);
  TEEGetter<std::string> Get;
  TEESetter<std::string> Set;
};

/// An output rule: the input-rule entry with caption "Ausgang", sign "=>" and light green.
class TEEEAusgang : public TEEEEingang {
public:
  static TEEEAusgang* Add(TEEGetter<std::string> get, TEESetter<std::string> set);
  static TEEEAusgang* Add(TFLAccessor<std::string> a) {
    return Add(std::move(a.Get), std::move(a.Set));
  }

private:
  using TEEEEingang::TEEEEingang;
};

/// Parsing and showing the two value types of the number kinds.
template <class T> struct TEENumber;
template <> struct TEENumber<int32_t> {
  /// Decimal digits only: no sign, no blank, within 32 bits.
  static bool Parse(const QString& text, int32_t& value);
  static QString Format(int32_t value);
};
template <> struct TEENumber<double> {
  /// One "," or "." and an exponent allowed.
  static bool Parse(const QString& text, double& value);
  static QString Format(double value);
};

/// Two numbers with sub-captions; each field is committed on its own.
class TEEEPaarFeld : public TEEEintrag {
public:
  /// Public: an instrument may enable, disable or fill them while its page is shown.
  TEEEdit* Edit1 = nullptr;
  TEEEdit* Edit2 = nullptr;
  QLabel* SubLabel1 = nullptr;
  QLabel* SubLabel2 = nullptr;

protected:
  TEEEPaarFeld(const std::string& caption, const std::string& sub1, const std::string& sub2);
  /// Parses field which (1 or 2) and writes it when valid.
  virtual void CommitField(int which) = 0;
};

template <class T> class TEEEPaar : public TEEEPaarFeld {
public:
  void LoadValue(TFLObject target) override;
  void CommitValue() override;

protected:
  TEEEPaar(const std::string& caption, const std::string& sub1, const std::string& sub2,
           TEEGetter<T> get1, TEESetter<T> set1, TEEGetter<T> get2, TEESetter<T> set2, bool reload);
  void CommitField(int which) override;
  TEEGetter<T> Get1, Get2;
  TEESetter<T> Set1, Set2;
  /// Reload both fields after every commit (a rejected text is replaced).
  bool Reload;
};

/// Two integers; a rejected text stays in its field.
class TEEEIntPaar : public TEEEPaar<int32_t> {
public:
  static TEEEIntPaar* Add(const std::string& caption, const std::string& sub1,
                          const std::string& sub2, TEEGetter<int32_t> get1, TEESetter<int32_t> set1,
                          TEEGetter<int32_t> get2, TEESetter<int32_t> set2);
  static TEEEIntPaar* Add(const std::string& caption, const std::string& sub1,
                          const std::string& sub2, TFLAccessor<int32_t> a1,
                          TFLAccessor<int32_t> a2) {
    return Add(caption, sub1, sub2, std::move(a1.Get), std::move(a1.Set), std::move(a2.Get),
               std::move(a2.Set));
  }

private:
  using TEEEPaar::TEEEPaar;
};

/// Two numbers; both fields show the target's values again after every commit.
class TEEERealPaar : public TEEEPaar<double> {
public:
  static TEEERealPaar* Add(const std::string& caption, const std::string& sub1,
                           const std::string& sub2, TEEGetter<double> get1, TEESetter<double> set1,
                           TEEGetter<double> get2, TEESetter<double> set2);
  static TEEERealPaar* Add(const std::string& caption, const std::string& sub1,
                           const std::string& sub2, TFLAccessor<double> a1,
                           TFLAccessor<double> a2) {
    return Add(caption, sub1, sub2, std::move(a1.Get), std::move(a1.Set), std::move(a2.Get),
               std::move(a2.Set));
  }

private:
  using TEEEPaar::TEEEPaar;
};

/// One number.
class TEEEEinfachFeld : public TEEEintrag {
public:
  TEEEdit* Edit = nullptr;

protected:
  explicit TEEEEinfachFeld(const std::string& caption);
};

template <class T> class TEEEEinfach : public TEEEEinfachFeld {
public:
  void LoadValue(TFLObject target) override;
  /// A valid value goes to set and the field shows what the target keeps; else nothing.
  void CommitValue() override;

protected:
  TEEEEinfach(const std::string& caption, TEEGetter<T> get, TEESetter<T> set);
  TEEGetter<T> Get;
  TEESetter<T> Set;
};

class TEEEIntFeld : public TEEEEinfach<int32_t> {
public:
  static TEEEIntFeld* Add(const std::string& caption, TEEGetter<int32_t> get,
                          TEESetter<int32_t> set);
  static TEEEIntFeld* Add(const std::string& caption, TFLAccessor<int32_t> a) {
    return Add(caption, std::move(a.Get), std::move(a.Set));
  }

private:
  using TEEEEinfach::TEEEEinfach;
};

class TEEERealFeld : public TEEEEinfach<double> {
public:
  static TEEERealFeld* Add(const std::string& caption, TEEGetter<double> get,
                           TEESetter<double> set);
  static TEEERealFeld* Add(const std::string& caption, TFLAccessor<double> a) {
    return Add(caption, std::move(a.Get), std::move(a.Set));
  }

private:
  using TEEEEinfach::TEEEEinfach;
};

/// Two captioned numbers; ending either field writes both valid fields, without reload.
class TEEEDoppelFeld : public TEEEintrag {
public:
  TEEEdit* Edit1 = nullptr;
  TEEEdit* Edit2 = nullptr;
  QLabel* CaptionLabel2 = nullptr;
  QString Caption2;

protected:
  TEEEDoppelFeld(const std::string& caption1, const std::string& caption2);
};

template <class T> class TEEEDoppel : public TEEEDoppelFeld {
public:
  void LoadValue(TFLObject target) override;
  void CommitValue() override;

protected:
  TEEEDoppel(const std::string& caption1, const std::string& caption2, TEEGetter<T> get1,
             TEESetter<T> set1, TEEGetter<T> get2, TEESetter<T> set2);
  TEEGetter<T> Get1, Get2;
  TEESetter<T> Set1, Set2;
};

class TEEEIntDoppel : public TEEEDoppel<int32_t> {
public:
  static TEEEIntDoppel* Add(const std::string& caption1, const std::string& caption2,
                            TEEGetter<int32_t> get1, TEESetter<int32_t> set1,
                            TEEGetter<int32_t> get2, TEESetter<int32_t> set2);
  static TEEEIntDoppel* Add(const std::string& caption1, const std::string& caption2,
                            TFLAccessor<int32_t> a1, TFLAccessor<int32_t> a2) {
    return Add(caption1, caption2, std::move(a1.Get), std::move(a1.Set), std::move(a2.Get),
               std::move(a2.Set));
  }

private:
  using TEEEDoppel::TEEEDoppel;
};

class TEEERealDoppel : public TEEEDoppel<double> {
public:
  static TEEERealDoppel* Add(const std::string& caption1, const std::string& caption2,
                             TEEGetter<double> get1, TEESetter<double> set1, TEEGetter<double> get2,
                             TEESetter<double> set2);
  static TEEERealDoppel* Add(const std::string& caption1, const std::string& caption2,
                             TFLAccessor<double> a1, TFLAccessor<double> a2) {
    return Add(caption1, caption2, std::move(a1.Get), std::move(a1.Set), std::move(a2.Get),
               std::move(a2.Set));
  }

private:
  using TEEEDoppel::TEEEDoppel;
};

/// A colour ($00BBGGRR): text field, swatch and colour dialog.
class TEEEFarbe : public TEEEintrag {
public:
  static TEEEFarbe* Add(const std::string& caption, TEEGetter<int32_t> get, TEESetter<int32_t> set);
  static TEEEFarbe* Add(const std::string& caption, TFLAccessor<int32_t> a) {
    return Add(caption, std::move(a.Get), std::move(a.Set));
  }
  void LoadValue(TFLObject target) override;
  TEEEdit* Edit = nullptr;
  TEESwatch* Swatch = nullptr;
  QToolButton* Button = nullptr;
  QColorDialog* Dialog = nullptr;

private:
  TEEEFarbe(const std::string& caption, TEEGetter<int32_t> get, TEESetter<int32_t> set);
  void CommitText();
  void ChooseColor();
  TEEGetter<int32_t> Get;
  TEESetter<int32_t> Set;
};

/// A font: name, size, colour swatch, font dialog and colour dialog on a working font.
class TEEEFont : public TEEEintrag {
public:
  static TEEEFont* Add(const std::string& caption, TEEGetter<TFontDesc> get,
                       TEESetter<TFontDesc> set);
  static TEEEFont* Add(const std::string& caption, TFLAccessor<TFontDesc> a) {
    return Add(caption, std::move(a.Get), std::move(a.Set));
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
  TEEEFont(const std::string& caption, TEEGetter<TFontDesc> get, TEESetter<TFontDesc> set);
  void CommitFields();
  void ChooseFont();
  void ChooseColor();
  void ShowWorkFont();
  TEEGetter<TFontDesc> Get;
  TEESetter<TFontDesc> Set;
};

/// A switch, written at every change.
class TEEEAuswahlFeld : public TEEEintrag {
public:
  static TEEEAuswahlFeld* Add(const std::string& caption, const std::string& switchCaption,
                              TEEGetter<bool> get, TEESetter<bool> set);
  static TEEEAuswahlFeld* Add(const std::string& caption, const std::string& switchCaption,
                              TFLAccessor<bool> a) {
    return Add(caption, switchCaption, std::move(a.Get), std::move(a.Set));
  }
  void LoadValue(TFLObject target) override;
  void CommitValue() override;
  QCheckBox* Switch = nullptr;

private:
  TEEGetter<bool> Get;
  TEESetter<bool> Set;
};

/// A file name, typed or chosen in a save dialog; names in the project directory are bare.
class TEEEDateiauswahl : public TEEEintrag {
public:
  static TEEEDateiauswahl* Add(const std::string& caption, TEEGetter<std::string> get,
                               TEESetter<std::string> set);
  static TEEEDateiauswahl* Add(const std::string& caption, TFLAccessor<std::string> a) {
    return Add(caption, std::move(a.Get), std::move(a.Set));
  }
  void LoadValue(TFLObject target) override;
  TEEEdit* Edit = nullptr;
  QToolButton* Button = nullptr;

protected:
  TEEEDateiauswahl(const std::string& caption, TEEGetter<std::string> get,
                   TEESetter<std::string> set);
  /// The dialog the button opens.
  virtual QFileDialog* Dialog();
  void ChooseFile();
  TEEGetter<std::string> Get;
  TEESetter<std::string> Set;

private:
  QFileDialog* SaveDialog = nullptr;
};

/// A picture file name; every picture entry shares one open dialog.
class TEEEBildDatei : public TEEEDateiauswahl {
public:
  static TEEEBildDatei* Add(const std::string& caption, TEEGetter<std::string> get,
                            TEESetter<std::string> set);
  static TEEEBildDatei* Add(const std::string& caption, TFLAccessor<std::string> a) {
    return Add(caption, std::move(a.Get), std::move(a.Set));
  }
  /// The open dialog of all picture entries (created with the first one).
  static QFileDialog* PictureDialog;

protected:
  QFileDialog* Dialog() override;

private:
  using TEEEDateiauswahl::TEEEDateiauswahl;
};

/// A choice from a fixed list, written at once.
class TEEEAuswahlbox : public TEEEintrag {
public:
  static TEEEAuswahlbox* Add(const std::string& caption, const std::vector<std::string>& items,
                             TEEGetter<int32_t> get, TEESetter<int32_t> set);
  static TEEEAuswahlbox* Add(const std::string& caption, const std::vector<std::string>& items,
                             TFLAccessor<int32_t> a) {
    return Add(caption, items, std::move(a.Get), std::move(a.Set));
  }
  void LoadValue(TFLObject target) override;
  QComboBox* Box = nullptr;

private:
  TEEGetter<int32_t> Get;
  TEESetter<int32_t> Set;
};
