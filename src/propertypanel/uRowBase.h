// The base of the property panel's rows, the edit field and colour swatch they are made of, and
// the rows that only lay the page out: title, separator line and help text.
#pragma once

#include "core/uPropertyTable.h"

#include <QFrame>
#include <QLineEdit>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QToolButton;

/// Size of a row unless its kind says otherwise.
constexpr int EntryWidth = 380;
constexpr int EntryHeight = 40;
/// Captions are cut to this many characters.
constexpr int CaptionLength = 32;

/// Accessors of a row. The page is built once per class; the panel passes the object it shows
/// to every call. Every Add that takes a getter and setter also takes them as one TFLAccessor,
/// which a property description gives.
template <class T> using TEEGetter = TFLGetter<T>;
template <class T> using TEESetter = TFLSetter<T>;

/// Edit field that reports the end of editing: Enter, or focus lost while the window stays active;
/// Escape reports that the typed text is dropped.
/// It holds one line: a line break pasted or set becomes a blank (it would break the record the
/// text is saved in).
class TEEEdit : public QLineEdit {
public:
  explicit TEEEdit(QWidget* parent);
  std::function<void()> OnEditingDone;
  std::function<void()> OnEditingCancelled;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

/// A rectangle filled with a colour; a click opens the row's colour dialog.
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

/// Base of every row kind: a borderless panel 380 wide, 40 high unless the kind says otherwise,
/// stacked below the previous row of the page being built.
class TEEEintrag : public QFrame {
public:
  TEEEintrag();
  /// Shows the values of target.
  virtual void LoadValue(TFLObject target);
  /// Parses the controls and writes valid values to target (number and switch kinds).
  virtual void CommitValue(TFLObject target);
  /// Shows or hides the row and enables its fields as its table entry says for target (a row
  /// built without an entry stays as it is).
  void ApplyState(TFLObject target);
  /// Sets the background colour ($00BBGGRR).
  void SetBackground(int32_t color);
  /// Shows text in dark red beneath the row's fields, the row growing by its height, and stacks
  /// the page's rows again; empty text takes it away and gives the row its height back.
  void SetNote(const QString& text);
  /// The text SetNote shows (empty: none).
  QString Note() const;

  /// The table entry the row was built from (nullptr for a row built directly).
  const TPropEntry* Entry = nullptr;
  QString Caption;
  QLabel* CaptionLabel = nullptr;
  /// The label of SetNote (nullptr until a note was first shown).
  QLabel* NoteLabel = nullptr;

protected:
  QLabel* MakeLabel(const QString& text, int left, int top, int width, int height);
  /// The caption label at (10, 10, 130 x 20), the caption cut to 32 characters.
  void MakeCaption(const std::string& caption);
  /// An edit field whose end of editing calls onDone with the object the panel shows (none
  /// once the panel is closed: then nothing is written).
  TEEEdit* MakeEdit(int left, int top, int width, std::function<void(TFLObject)> onDone);
  QCheckBox* MakeCheck(const std::string& caption, int left,
                       std::function<void(TFLObject)> onChange);
  QToolButton* MakeDialogButton(std::function<void(TFLObject)> onClick);
  TEESwatch* MakeSwatch(int left, int width, std::function<void(TFLObject)> onClick);
  /// Height other than 40; the next row follows directly below.
  void SetEntryHeight(int height);
  /// Enables field 1 or 2 as enabled says; rows of one field enable themselves as a whole.
  virtual void EnableFields(const TFieldCondition& enabled, TFLObject target);
  /// Runs f with the object the panel shows, if it shows one.
  static void WithShown(const std::function<void(TFLObject)>& f);
  /// target is still the object the panel shows (after a modal dialog, before it is written).
  static bool StillShown(TFLObject target);

private:
  int HeightWithoutNote = 0;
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

/// A read-only, word-wrapping help text of the given height. A line break of the text, whatever
/// its line end (CR LF, LF or a lone CR), shows as one.
class TEEEBeschreibung : public TEEEintrag {
public:
  static TEEEBeschreibung* Add(int height, const std::string& text);
  /// The help text as the page gives it.
  QString Text;
  QLabel* TextBox = nullptr;
};
