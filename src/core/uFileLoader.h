// The record format and the registry of record sets: every persistent class's set is made from its
// property table; the project file, reading it back and copying objects are driven from it.
#pragma once

#include "core/uFileIO.h"
#include "core/uPropertyTable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// Larger files are no project: they are refused before they are read.
constexpr int64_t MaxProjectSize = 64 << 20;

/// The record line of one entry: the value text of e for o (what follows the key and a blank).
std::string EntryText(const TPropEntry& e, TFLObject o);
/// True when the line starts with the key of e followed by a blank.
bool EntryMatches(const TPropEntry& e, const std::string& line);
/// Parses the value of a whole record line of e and sets it on o when it is valid.
void ReadEntry(const TPropEntry& e, TFLObject o, const std::string& line);
/// Reads the property of e from source and writes it to target.
void CopyEntry(const TPropEntry& e, TFLObject target, TFLObject source);

/// The font text of a description, as written after the key.
std::string FontToText(const TFontDesc& font);
/// Parses a font text part by part; missing or bad parts keep the fresh defaults.
TFontDesc TextToFont(const std::string& value);

/// One class's record set, made from its property table: its tag, the table's record entries in
/// line order and its factory.
class TFLSet {
public:
  TFLSet(const std::string& tag, const TPropertyTable& table, std::function<TFLObject()> factory);
  /// Writes one record for object; the entries not in use by it are left out.
  void SaveSet(TFLObject object) const;
  /// Reads one record into the object that Factory returns and returns it (nullptr: none).
  TFLObject LoadSet() const;
  /// Copies every record entry (in use or not) from source to target.
  void ValueCopy(TFLObject target, TFLObject source) const;

  std::string Tag;
  /// The table the set was made from (the class keeps it for the life of the program).
  const TPropertyTable& Table;
  /// The entries with a key, in line order.
  std::vector<const TPropEntry*> Entries;
  std::function<TFLObject()> Factory;
  /// The records that follow one of this set belong to its object (a sheet and its
  /// instruments): records kept unread stay with that object when the project is saved.
  bool StartsSection = false;
};

/// What SaveAll writes after nothing else: the objects of the project in file order.
struct TFLSaveItem {
  TFLSet* Set; ///< nullptr: the object's class registered no set (reported, skipped)
  TFLObject Object;
};

/// A record whose tag no set knows (written by a newer program, say): kept as it was read and
/// written back at its place, which is the record before it within the same section.
struct TUnknownRecord {
  std::string Tag;   ///< the tag as it stands in its first line
  std::string Text;  ///< every line of the record, each ended by a line end
  TFLObject After;   ///< the object of the record read before it; nullptr: none
  TFLObject Section; ///< the object of the section it lies in (a sheet); nullptr: none yet
};

/// True when text begins as a project file does: empty, or a record tag ("PX...") at the start
/// of a line before any byte that no project text holds (a control character other than tab and
/// line ends). Random bytes or another program's file are refused by this.
bool IsProjectText(std::string_view text);

/// The class-level registry state: every set, the file of a running load or save.
class TFileLoad {
public:
  /// Creates the record set of a class from its table (which must outlive it) and appends it to
  /// SetList.
  TFLSet* CreateSet(const std::string& tag, std::function<TFLObject()> factory,
                    const TPropertyTable& table);
  /// The first set whose tag (without trailing blanks) begins the line; nullptr if none.
  TFLSet* FindSet(const std::string& line) const;

  /// Writes the project (ProjectItems) to fileName as WriteFileAtomic does; the outcome says why
  /// the file was not written (it is read-only, the disk is full, ...).
  TFileResult SaveAll(const std::string& fileName);
  /// The whole project text SaveAll writes.
  std::string SaveText();
  /// Reads fileName record by record. False when it cannot be opened or is no project file at
  /// all; nothing is read then.
  bool LoadAll(const std::string& fileName);
  /// Reads the whole of a project file without reading its records; the outcome says why it
  /// cannot be opened (the system's reason), or that it is no project: not a regular file
  /// (errNotRegularFile), larger than MaxProjectSize (errFileTooLarge), not a project text
  /// (errNotProject). Nothing changes in the program.
  static TFileResult ReadProjectText(const std::string& fileName, std::string& text);
  /// Reads the records of a project text (everything LoadAll does once the file is read);
  /// records of unknown tags are kept in UnknownRecords.
  void LoadText(const std::string& text);
  /// The distinct tags of UnknownRecords in file order, each cut to 32 characters.
  std::vector<std::string> UnknownTags() const;

  /// The record of one object exactly as the project file holds it (the clipboard carries it).
  std::string SaveRecord(TFLSet* set, TFLObject object);
  /// Reads one record (its tag line first) into a new object of set, created by its Factory;
  /// returns that object, nullptr when the factory made none.
  TFLObject LoadRecord(TFLSet* set, const std::string& text);

  /// Writes text without trailing characters of code <= 32, then a line end.
  void WriteLine(std::string_view text);
  /// Writes key, a blank and value as WriteLine does.
  void WriteEntryLine(const std::string& key, const std::string& value);
  /// Next line (CR LF accepted), or the pushed-back one. False at end of file.
  bool ReadLine(std::string& line);
  void PushBackLine(const std::string& line);

  std::vector<std::unique_ptr<TFLSet>> SetList;
  bool Loading = false;
  /// The records of the project last read that no set knows, in file order. They are written
  /// back by SaveText; a record whose section is no longer saved (its sheet was deleted) goes
  /// with it. A new project empties the list. Bounded by the file they came from
  /// (MaxProjectSize).
  std::vector<TUnknownRecord> UnknownRecords;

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
  void KeepUnknownRecord(const std::string& tagLine, TFLObject after, TFLObject section);
  void WriteUnknown(const TUnknownRecord& record);
  std::string* Out = nullptr;  // the text being saved
  std::vector<std::string> In; // the lines being read
  size_t InPos = 0;
  std::string PushedBack;
  bool HasPushedBack = false;
};

/// The program's one registry.
extern TFileLoad FileLoad;
