// The property registry: every persistent class describes its properties once as typed entries;
// the project file, reading it back and copying objects are all driven from these entries.
#pragma once

#include "core/uFileIO.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TFLSet;

/// Larger files are no project: they are refused before they are read.
constexpr int64_t MaxProjectSize = 64 << 20;

/// A font as the project file describes it. Plain value type: the GUI converts it to its font.
struct TFontDesc {
  std::string Name = "Sans";
  int32_t Size = 10;
  int32_t Color = 0; ///< $00BBGGRR
  bool Bold = false;
  bool Italic = false;
  bool StrikeOut = false;
  bool Underline = false;
  bool operator==(const TFontDesc& o) const {
    return Name == o.Name && Size == o.Size && Color == o.Color && Bold == o.Bold &&
           Italic == o.Italic && StrikeOut == o.StrikeOut && Underline == o.Underline;
  }
};

/// The object a set's accessors work on. Each class casts it back to the type it registered
/// (instruments: TPXElement*), so callers must pass exactly that pointer.
using TFLObject = void*;

/// Accessors of one property, called with the object they serve.
template <class T> using TFLGetter = std::function<T(TFLObject)>;
template <class T> using TFLSetter = std::function<void(TFLObject, T)>;
/// A getter and setter pair, as a property description (uProperty.h) binds them; entries and
/// panel rows take it in place of the two accessors.
template <class T> struct TFLAccessor {
  TFLGetter<T> Get;
  TFLSetter<T> Set;
};

/// Base of the eight entry kinds: a key and the accessors of one property.
class TFLEintrag {
public:
  /// Entries are created through TFileLoad::Add, which appends them to RegisteringSet.
  explicit TFLEintrag(std::string key) : Key(std::move(key)) {}
  virtual ~TFLEintrag() = default;
  TFLEintrag(const TFLEintrag&) = delete;
  TFLEintrag& operator=(const TFLEintrag&) = delete;

  /// Value text of the property of CurrentObject.
  virtual std::string Save() = 0;
  /// Parses the value of a whole record line and sets it on CurrentObject when valid.
  virtual void Load(const std::string& line) = 0;
  /// Reads from CopySource, writes to CopyTarget.
  virtual void ValueCopy() = 0;

  /// True when the line starts with the key followed by a blank.
  bool Matches(const std::string& line) const;

  std::string Key;
  int32_t Index = 0;
  bool Written = true;

protected:
  /// The text after the key and its blank.
  std::string ValueOf(const std::string& line) const;
  /// Publishes Index into CurrentIndex before an accessor runs.
  void PublishIndex() const;
};

/// An entry whose accessors exchange one value of type T.
template <class T> class TFLETyped : public TFLEintrag {
public:
  using TGetter = TFLGetter<T>;
  using TSetter = TFLSetter<T>;
  TFLETyped(std::string key, TGetter getter, TSetter setter)
      : TFLEintrag(std::move(key)), Getter(std::move(getter)), Setter(std::move(setter)) {}
  TFLETyped(std::string key, TFLAccessor<T> accessor)
      : TFLETyped(std::move(key), std::move(accessor.Get), std::move(accessor.Set)) {}
  void ValueCopy() override;
  TGetter Getter;
  TSetter Setter;

protected:
  T Get() const;
  void Set(T value) const;
};

class TFLEInteger : public TFLETyped<int32_t> {
public:
  using TFLETyped::TFLETyped;
  std::string Save() override;
  void Load(const std::string& line) override;
};

class TFLEReal : public TFLETyped<double> {
public:
  using TFLETyped::TFLETyped;
  std::string Save() override;
  void Load(const std::string& line) override;
};

class TFLEBool : public TFLETyped<bool> {
public:
  using TFLETyped::TFLETyped;
  std::string Save() override;
  void Load(const std::string& line) override;
};

class TFLEColor : public TFLETyped<int32_t> {
public:
  using TFLETyped::TFLETyped;
  std::string Save() override;
  void Load(const std::string& line) override;
};

/// Two integers; the first accessor pair serves x (width), the second y (height).
class TFLEIntXY : public TFLETyped<int32_t> {
public:
  TFLEIntXY(std::string key, TGetter getX, TSetter setX, TGetter getY, TSetter setY)
      : TFLETyped(std::move(key), std::move(getX), std::move(setX)), Getter2(std::move(getY)),
        Setter2(std::move(setY)) {}
  TFLEIntXY(std::string key, TFLAccessor<int32_t> x, TFLAccessor<int32_t> y)
      : TFLEIntXY(std::move(key), std::move(x.Get), std::move(x.Set), std::move(y.Get),
                  std::move(y.Set)) {}
  std::string Save() override;
  void Load(const std::string& line) override;
  void ValueCopy() override;
  TGetter Getter2;
  TSetter Setter2;
};

class TFLEString : public TFLETyped<std::string> {
public:
  using TFLETyped::TFLETyped;
  std::string Save() override;
  void Load(const std::string& line) override;
};

class TFLEFont : public TFLETyped<TFontDesc> {
public:
  using TFLETyped::TFLETyped;
  std::string Save() override;
  void Load(const std::string& line) override;
  /// The font text of a description, as written after the key.
  static std::string FontToText(const TFontDesc& font);
  /// Parses a font text part by part; missing or bad parts keep the fresh defaults.
  static TFontDesc TextToFont(const std::string& value);
};

/// An integer written as one of the words of Names (looked up ignoring case).
class TFLEEnum : public TFLETyped<int32_t> {
public:
  TFLEEnum(std::string key, std::vector<std::string> names, TGetter getter, TSetter setter)
      : TFLETyped(std::move(key), std::move(getter), std::move(setter)), Names(std::move(names)) {}
  TFLEEnum(std::string key, std::vector<std::string> names, TFLAccessor<int32_t> accessor)
      : TFLEEnum(std::move(key), std::move(names), std::move(accessor.Get),
                 std::move(accessor.Set)) {}
  std::string Save() override;
  void Load(const std::string& line) override;
  std::vector<std::string> Names;
};

/// One class's set: its record tag, its entries in line order and its factory.
class TFLSet {
public:
  /// Writes one record for CurrentObject.
  void SaveSet();
  /// Reads one record into the object that Factory returns.
  void LoadSet();
  /// Copies every registered property (Written or not) from source to target.
  void ValueCopy(TFLObject target, TFLObject source);

  std::string Tag;
  std::vector<std::unique_ptr<TFLEintrag>> Entries;
  std::function<TFLObject()> Factory;
};

/// What SaveAll writes after nothing else: the objects of the project in file order.
struct TFLSaveItem {
  TFLSet* Set; ///< nullptr: the object's class registered no set (reported, skipped)
  TFLObject Object;
};

/// The class-level registry state: every set, the file of a running load or save.
class TFileLoad {
public:
  /// Creates a set, appends it to SetList and makes it RegisteringSet.
  TFLSet* CreateSet(const std::string& tag, std::function<TFLObject()> factory);
  /// Creates an entry of kind E, appends it to RegisteringSet (which owns it) and returns it
  /// for further setup (Index, Written).
  template <class E, class... A> E* Add(A&&... args) {
    auto entry = std::make_unique<E>(std::forward<A>(args)...);
    E* e = entry.get();
    RegisteringSet->Entries.push_back(std::move(entry));
    return e;
  }
  /// The first set whose tag (without trailing blanks) begins the line; nullptr if none.
  TFLSet* FindSet(const std::string& line) const;

  /// Writes the project (ProjectItems) to fileName as WriteFileAtomic does; the outcome says why
  /// the file was not written (it is read-only, the disk is full, ...).
  TFileResult SaveAll(const std::string& fileName);
  /// The whole project text SaveAll writes.
  std::string SaveText();
  /// Reads fileName record by record. False when it cannot be opened or is no project file at
  /// all (not a regular file, or larger than MaxProjectSize); nothing is read then.
  bool LoadAll(const std::string& fileName);
  /// Reads the records of a project text (everything LoadAll does once the file is read).
  void LoadText(const std::string& text);

  /// The record of one object exactly as the project file holds it (the clipboard carries it).
  std::string SaveRecord(TFLSet* set, TFLObject object);
  /// Reads one record (its tag line first) into a new object of set, created by its Factory;
  /// returns that object, nullptr when the factory made none.
  TFLObject LoadRecord(TFLSet* set, const std::string& text);

  /// Writes text without trailing characters of code <= 32, then a line end.
  void WriteLine(std::string_view text);
  /// Next line (CR LF accepted), or the pushed-back one. False at end of file.
  bool ReadLine(std::string& line);
  void PushBackLine(const std::string& line);

  std::vector<std::unique_ptr<TFLSet>> SetList;
  TFLSet* RegisteringSet = nullptr;
  TFLObject CurrentObject = nullptr;
  TFLObject CopySource = nullptr;
  TFLObject CopyTarget = nullptr;
  int32_t CurrentIndex = 0;
  bool Loading = false;

  /// Installed by the document: appends the objects to save, settings first, then ports, then
  /// each sheet followed by its instruments.
  std::function<void(std::vector<TFLSaveItem>&)> ProjectItems;
  /// Runs before a load starts (the property panel closes).
  std::function<void()> BeforeLoad;
  /// Runs with true before the first record of a load is read and with false after the last
  /// (the sheet tab bar lays its tabs out once, not once per sheet).
  std::function<void(bool)> OnLoading;
  /// Shows a message the user must see; the default writes it to the diagnostic trace.
  std::function<void(const std::string&)> ShowMessage;

private:
  std::string* Out = nullptr;  // the text being saved
  std::vector<std::string> In; // the lines being read
  size_t InPos = 0;
  std::string PushedBack;
  bool HasPushedBack = false;
};

/// The program's one registry.
extern TFileLoad FileLoad;
