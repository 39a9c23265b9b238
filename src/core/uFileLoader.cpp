// The record format: entry values as text, record sets, reading and writing project files.
#include "core/uFileLoader.h"

#include "core/uFileIO.h"
#include "core/uSystemError.h"
#include "protocol/uDebugLog.h"
#include "protocol/uLists.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

// The one registry: TFLSet::SaveSet and LoadSet write and read through this object's Out and In,
// whichever TFileLoad called them, so a set only produces or consumes lines while FileLoad itself
// is saving or loading.
TFileLoad FileLoad;

namespace {

// Every byte from 0 to 32 counts, blank included; the unsigned cast keeps bytes of 128 and above
// from counting as control characters.
bool IsControlOrBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

// "abc \r\n" becomes "abc"; written lines and values pass through this, so the file never carries
// trailing blanks.
std::string StripTrailing(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && IsControlOrBlank(text[n - 1]))
    --n;
  return std::string(text.substr(0, n));
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// Only ASCII A to Z are lowered, so the result does not depend on the locale.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Declared here so that ReadProjectText can use it before its definition in the file's last
// section.
TFileResult ReadProjectFile(const std::string& name, std::string& text);

/// Position (0-based) of the first non-digit at or after from, or the size.
size_t DigitsEnd(const std::string& s, size_t from) {
  while (from < s.size() && s[from] >= '0' && s[from] <= '9')
    ++from;
  return from;
}

} // namespace

// ---------------------------------------------------------------- entries

namespace {

/// The text after the key and its blank.
std::string ValueOf(const TPropEntry& e, const std::string& line) {
  // For key "Size" the value starts at position 5: "Size 12" gives "12"; "Size " gives an empty
  // value.
  const size_t start = e.Key.size() + 1;
  return start <= line.size() ? line.substr(start) : std::string();
}

template <class T> T Get(const TAccess& a, TFLObject o) {
  return AccessOf<T>(a).Get(o);
}

template <class T> void Set(const TAccess& a, TFLObject o, T value) {
  AccessOf<T>(a).Set(o, std::move(value));
}

// Reads source and writes target through the same accessor, so both objects must be of the class
// the entry was made for.
template <class T> void Copy(const TAccess& a, TFLObject target, TFLObject source) {
  const TFLAccessor<T>& access = AccessOf<T>(a);
  access.Set(target, access.Get(source));
}

/// "x=" digits, one separator, "y", one more character, digits; anything after is ignored.
bool ParseXY(const std::string& v, int32_t& x, int32_t& y) {
  if (v.empty() || v[0] != 'x') return false;
  const size_t xEnd = DigitsEnd(v, 2);
  if (xEnd <= 2 || xEnd + 1 >= v.size() || v[xEnd + 1] != 'y') return false;
  const size_t yStart = xEnd + 3;
  const size_t yEnd = DigitsEnd(v, yStart);
  if (yStart >= v.size() || yEnd == yStart) return false;
  return StrToIntDigits(std::string_view(v).substr(2, xEnd - 2), x) &&
         StrToIntDigits(std::string_view(v).substr(yStart, yEnd - yStart), y);
}

} // namespace

// Key "Size" matches "Size 12" but neither "SizeX 1" nor a bare "Size"; an entry with an empty key
// never matches.
bool EntryMatches(const TPropEntry& e, const std::string& line) {
  return !e.Key.empty() && line.size() > e.Key.size() && StartsWith(line, e.Key) &&
         line[e.Key.size()] == ' ';
}

// Produces only the value; WriteEntryLine adds the key. Each kind's text is the form ReadEntry
// parses back.
std::string EntryText(const TPropEntry& e, TFLObject o) {
  switch (e.Kind) {
  case TEntryKind::Integer:
    return std::to_string(Get<int32_t>(e.Access, o));
  case TEntryKind::Real:
    return FloatToStr(Get<double>(e.Access, o));
  case TEntryKind::Bool:
    return BoolToText(Get<bool>(e.Access, o));
  case TEntryKind::Color:
    return ColorToText(Get<int32_t>(e.Access, o));
  case TEntryKind::IntXY: {
    const int32_t x = Get<int32_t>(e.Access, o);
    const int32_t y = Get<int32_t>(e.Access2, o);
    return "x=" + std::to_string(x) + " y=" + std::to_string(y);
  }
  case TEntryKind::String:
    // A text holding a double quote is written like any other: the reader takes everything
    // between the first and the last character, so it reads back unchanged.
    return "\"" + StripTrailing(Get<std::string>(e.Access, o)) + "\"";
  case TEntryKind::Font:
    return FontToText(Get<TFontDesc>(e.Access, o));
  case TEntryKind::Enum: {
    const int32_t i = Get<int32_t>(e.Access, o);
    // An index outside Names gives an empty value, which WriteEntryLine writes as the key alone.
    return i >= 0 && i < static_cast<int32_t>(e.Names.size()) ? e.Names[static_cast<size_t>(i)]
                                                              : std::string();
  }
  case TEntryKind::None:
    break;
  }
  return {};
}

// Each case sets the property only when the value parses, so a bad or missing value leaves what
// the factory gave the object.
void ReadEntry(const TPropEntry& e, TFLObject o, const std::string& line) {
  const std::string v = ValueOf(e, line);
  switch (e.Kind) {
  case TEntryKind::Integer: {
    int32_t i;
    if (StrToIntDigits(v, i)) Set(e.Access, o, i);
    return;
  }
  case TEntryKind::Real: {
    // A number too large for a double ("1e309") would be taken as infinity, which no property
    // holds and which would not read back.
    double d;
    if (StrToFloatOk(v, d) && std::isfinite(d)) Set(e.Access, o, d);
    return;
  }
  case TEntryKind::Bool: {
    bool b;
    if (TextToBool(v, b)) Set(e.Access, o, b);
    return;
  }
  case TEntryKind::Color: {
    int32_t c;
    if (StrToIntOk(v, c)) Set(e.Access, o, c);
    return;
  }
  case TEntryKind::IntXY: {
    int32_t x, y;
    if (!ParseXY(v, x, y)) return;
    Set(e.Access, o, x);
    Set(e.Access2, o, y);
    return;
  }
  case TEntryKind::String:
    // Everything between the first and last character is taken: "\"a\"b\"" reads as a"b. A lone
    // quote is too short and is ignored.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
      Set(e.Access, o, v.substr(1, v.size() - 2));
    return;
  case TEntryKind::Font:
    Set(e.Access, o, TextToFont(v));
    return;
  case TEntryKind::Enum: {
    // Names are compared case-insensitively, and the stored value is the position in Names; an
    // unknown word changes nothing.
    const std::string word = Lower(v);
    for (size_t i = 0; i < e.Names.size(); ++i)
      if (Lower(e.Names[i]) == word) {
        Set(e.Access, o, static_cast<int32_t>(i));
        return;
      }
    return;
  }
  case TEntryKind::None:
    return;
  }
}

void CopyEntry(const TPropEntry& e, TFLObject target, TFLObject source) {
  switch (e.Kind) {
  // Color and Enum are held as int32_t like Integer, so one copy serves all three.
  case TEntryKind::Integer:
  case TEntryKind::Color:
  case TEntryKind::Enum:
    Copy<int32_t>(e.Access, target, source);
    return;
  case TEntryKind::IntXY:
    Copy<int32_t>(e.Access, target, source);
    Copy<int32_t>(e.Access2, target, source);
    return;
  case TEntryKind::Real:
    Copy<double>(e.Access, target, source);
    return;
  case TEntryKind::Bool:
    Copy<bool>(e.Access, target, source);
    return;
  case TEntryKind::String:
    Copy<std::string>(e.Access, target, source);
    return;
  case TEntryKind::Font:
    Copy<TFontDesc>(e.Access, target, source);
    return;
  case TEntryKind::None:
    return;
  }
}

// A bold, italic Arial of size 10 gives name="Arial" size=10 color=... style=bold,italic; with no
// style on, the style part is left out. The size is always followed by a blank, which TextToFont
// requires.
std::string FontToText(const TFontDesc& f) {
  std::string s =
      "name=\"" + f.Name + "\" size=" + std::to_string(f.Size) + " color=" + ColorToText(f.Color);
  const std::pair<bool, const char*> styles[] = {{f.Bold, "bold"},
                                                 {f.Italic, "italic"},
                                                 {f.StrikeOut, "strikeout"},
                                                 {f.Underline, "underline"}};
  bool first = true;
  for (const auto& [on, word] : styles) {
    if (!on) continue;
    s += first ? " style=" : ",";
    s += word;
    first = false;
  }
  return s;
}

TFontDesc TextToFont(const std::string& v) {
  TFontDesc f;
  // The other parts are looked for outside the quoted name, so that a name holding "size=",
  // "color=" or "style=" is not read as them (a bold font named "Mystyle=x" lost its bold).
  size_t nameBegin = std::string::npos, nameEnd = std::string::npos;
  // The name ends at the first quote after name=", and an empty name keeps the default.
  size_t p = v.find("name=\"");
  if (p != std::string::npos) {
    const size_t start = p + 6;
    const size_t close = v.find('"', start);
    if (close != std::string::npos) {
      if (close > start) f.Name = v.substr(start, close - start);
      nameBegin = p;
      nameEnd = close + 1;
    }
  }
  // When a key's first occurrence lies inside the quoted name, it is searched for again from after
  // the closing quote: in name="Mystyle=x" ... style=bold the style found is the last one. With no
  // name found, nameBegin is npos and the first occurrence stands.
  const auto part = [&](const char* key) {
    const size_t at = v.find(key);
    return at != std::string::npos && at >= nameBegin && at < nameEnd ? v.find(key, nameEnd) : at;
  };
  p = part("size=");
  if (p != std::string::npos) {
    // The size must be followed by a blank; a size that ends the value is not taken.
    const size_t start = p + 5;
    const size_t blank = v.find(' ', start);
    int32_t size;
    if (blank != std::string::npos &&
        StrToIntDigits(std::string_view(v).substr(start, blank - start), size))
      f.Size = size;
  }
  p = part("color=");
  if (p != std::string::npos) {
    const size_t start = p + 6;
    const size_t blank = v.find(' ', start);
    int32_t color;
    // The color runs to the next blank or to the end of the value.
    if (StrToIntOk(v.substr(start, blank == std::string::npos ? std::string::npos : blank - start),
                   color))
      f.Color = color;
  }
  p = part("style=");
  if (p != std::string::npos) {
    const size_t start = p + 6;
    const size_t blank = v.find(' ', start);
    // The four flags are matched as substrings of the words up to the next blank; when a style
    // part is present, flags not named in it are cleared.
    const std::string words =
        v.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    f.Bold = words.find("bold") != std::string::npos;
    f.Italic = words.find("italic") != std::string::npos;
    f.StrikeOut = words.find("strikeout") != std::string::npos;
    f.Underline = words.find("underline") != std::string::npos;
  }
  return f;
}

// ---------------------------------------------------------------- sets

TFLSet::TFLSet(const std::string& tag, const TPropertyTable& table,
               std::function<TFLObject()> factory)
    : Tag(tag.substr(0, 16)), Table(table), Factory(std::move(factory)) {
  // Entries without a key are neither written, read nor copied by this set.
  for (const TPropEntry& e : table.Entries())
    if (!e.Key.empty()) Entries.push_back(&e);
}

// The tag line comes first, then one line per entry that Written reports as in use for this
// object.
void TFLSet::SaveSet(TFLObject object) const {
  FileLoad.WriteLine(Tag);
  for (const TPropEntry* e : Entries)
    if (e->Written(object)) FileLoad.WriteEntryLine(e->Key, EntryText(*e, object));
}

// Without a factory, or when it returns nullptr, no line is consumed; LoadText then skips the
// record's lines because they do not start with 'P'.
TFLObject TFLSet::LoadSet() const {
  TFLObject object = Factory ? Factory() : nullptr;
  if (!object) return nullptr;
  size_t expected = 0;
  std::string line;
  while (FileLoad.ReadLine(line)) {
    if (line.empty()) continue;
    // A line starting with 'P' begins the next record: it is pushed back so the caller reads it
    // next.
    if (line[0] == 'P') {
      FileLoad.PushBackLine(line);
      break;
    }
    // The lines usually come in the set's order: the next entry is tried first.
    if (expected < Entries.size() && EntryMatches(*Entries[expected], line)) {
      ReadEntry(*Entries[expected], object, line);
      ++expected;
      continue;
    }
    for (size_t i = 0; i < Entries.size(); ++i)
      if (EntryMatches(*Entries[i], line)) {
        ReadEntry(*Entries[i], object, line);
        expected = i + 1;
        break;
      }
  }
  return object;
}

void TFLSet::ValueCopy(TFLObject target, TFLObject source) const {
  for (const TPropEntry* e : Entries)
    CopyEntry(*e, target, source);
}

// ---------------------------------------------------------------- registry and files

TFLSet* TFileLoad::CreateSet(const std::string& tag, std::function<TFLObject()> factory,
                             const TPropertyTable& table) {
  // Sets are held by unique_ptr, so the returned pointer stays valid as SetList grows.
  SetList.push_back(std::make_unique<TFLSet>(tag, table, std::move(factory)));
  return SetList.back().get();
}

TFLSet* TFileLoad::FindSet(const std::string& line) const {
  for (const auto& set : SetList) {
    const std::string tag = StripTrailing(set->Tag);
    // The first registered set whose tag begins the line wins, so a tag that is a prefix of a
    // later one also takes that one's records.
    if (!tag.empty() && StartsWith(line, tag)) return set.get();
  }
  return nullptr;
}

void TFileLoad::WriteLine(std::string_view text) {
  if (!Out) return;
  // A line break inside a value would end the record there: it is written as a blank.
  *Out += SingleLine(StripTrailing(text));
  *Out += '\n';
}

void TFileLoad::WriteEntryLine(const std::string& key, const std::string& value) {
  if (!Out) return;
  const std::string v = SingleLine(StripTrailing(value));
  *Out += key;
  // A line of the key alone is longer than no key, so EntryMatches rejects it on reading and the
  // property keeps its factory value.
  if (!v.empty()) { // an empty value leaves no trailing blank
    *Out += ' ';
    *Out += v;
  }
  *Out += '\n';
}

bool TFileLoad::ReadLine(std::string& line) {
  // There is a single push-back slot: a second push back before a read replaces the first.
  if (HasPushedBack) {
    HasPushedBack = false;
    line = std::move(PushedBack);
    return true;
  }
  if (InPos >= In.size()) return false;
  line = In[InPos++];
  return true;
}

void TFileLoad::PushBackLine(const std::string& line) {
  PushedBack = line;
  HasPushedBack = true;
}

TFileResult TFileLoad::SaveAll(const std::string& fileName) {
  return WriteFileAtomic(fileName, SaveText());
}

// Out points at the local text only for the duration of the save, so stray writes afterwards go
// nowhere.
std::string TFileLoad::SaveText() {
  std::vector<TFLSaveItem> items;
  if (ProjectItems) ProjectItems(items);
  std::string text;
  Out = &text;
  // Records kept unread go back behind the record they followed; where that object is gone,
  // to the end of their section.
  std::vector<bool> done(UnknownRecords.size(), false);
  const auto writeUnknown = [&](TFLObject section, bool onlyAfter, TFLObject after) {
    for (size_t i = 0; i < UnknownRecords.size(); ++i) {
      const TUnknownRecord& r = UnknownRecords[i];
      if (done[i] || r.Section != section || (onlyAfter && r.After != after)) continue;
      WriteUnknown(r);
      done[i] = true;
    }
  };
  TFLObject section = nullptr;
  // Unknown records read before any known record have neither section nor predecessor and go
  // first.
  writeUnknown(nullptr, true, nullptr);
  for (const TFLSaveItem& item : items) {
    // An item without a set is reported and its object is not written; unknown records that
    // followed it still come out at the end of their section.
    if (!item.Set) {
      const std::string msg = "PXFileLoadSet not assigned in Unit uInit!";
      if (ShowMessage)
        ShowMessage(msg);
      else
        DebugTrace(msg);
      continue;
    }
    // Before a new section begins, the previous section's unknown records whose predecessor was
    // not saved are written, so they stay within that section.
    if (item.Set->StartsSection) {
      writeUnknown(section, false, nullptr);
      section = item.Object;
    }
    item.Set->SaveSet(item.Object);
    // Records that followed this object in the file go right behind its record.
    writeUnknown(section, true, item.Object);
  }
  writeUnknown(section, false, nullptr);
  Out = nullptr;
  return text;
}

// The text already ends each line with a line end.
void TFileLoad::WriteUnknown(const TUnknownRecord& record) {
  if (Out) *Out += record.Text;
}

// Only the object's own record is written; unknown records are not part of it.
std::string TFileLoad::SaveRecord(TFLSet* set, TFLObject object) {
  std::string text;
  Out = &text;
  set->SaveSet(object);
  Out = nullptr;
  return text;
}

TFLObject TFileLoad::LoadRecord(TFLSet* set, const std::string& text) {
  // The previous reading state is discarded, so this must not run during a LoadText.
  In.clear();
  InPos = 0;
  HasPushedBack = false;
  std::istringstream lines(text);
  std::string line;
  // LoadSet starts after the tag line, so the first line is dropped whatever it holds.
  std::getline(lines, line); // the tag line
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    In.push_back(std::move(line));
  }
  Loading = true;
  TFLObject object = set->LoadSet();
  Loading = false;
  In.clear();
  HasPushedBack = false;
  return object;
}

bool TFileLoad::LoadAll(const std::string& fileName) {
  // BeforeLoad runs even when the file then turns out unreadable.
  if (BeforeLoad) BeforeLoad();
  std::string text;
  if (!ReadProjectText(fileName, text)) return false;
  LoadText(text);
  return true;
}

TFileResult TFileLoad::ReadProjectText(const std::string& fileName, std::string& text) {
  // On every failure the text is left empty, so no caller sees a partial file.
  text.clear();
  if (TFileResult r = ReadProjectFile(fileName, text); !r) return r;
  if (!IsProjectText(text)) {
    text.clear();
    return {errNotProject};
  }
  return {};
}

// UnknownRecords is emptied here, so records kept from an earlier load do not survive a new one.
void TFileLoad::LoadText(const std::string& text) {
  In.clear();
  InPos = 0;
  HasPushedBack = false;
  UnknownRecords.clear();
  // "PXa\r\nK 1\n" gives the lines "PXa" and "K 1"; a final line end adds no empty line, since the
  // loop stops when start reaches the size.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t n = end - start;
    if (n > 0 && text[end - 1] == '\r') --n; // CR LF
    In.emplace_back(text, start, n);
    start = end + 1;
  }
  if (OnLoading) OnLoading(true);
  Loading = true;
  std::string line;
  TFLObject last = nullptr;    // the object of the record read last
  TFLObject section = nullptr; // the object of the section being read
  while (ReadLine(line)) {
    // Lines before the first record, or between records that LoadSet did not consume, are skipped.
    if (line.empty() || line[0] != 'P') continue;
    TFLSet* set = FindSet(line);
    if (!set) {
      KeepUnknownRecord(line, last, section);
      continue;
    }
    // last and section move only when an object was made, so an unknown record after a failed one
    // attaches to the object before it.
    if (TFLObject object = set->LoadSet()) {
      last = object;
      if (set->StartsSection) section = object;
    }
  }
  Loading = false;
  if (OnLoading) OnLoading(false);
  In.clear();
  HasPushedBack = false;
}

void TFileLoad::KeepUnknownRecord(const std::string& tagLine, TFLObject after, TFLObject section) {
  // The tag is the first line up to its first blank, and the stored text keeps that line whole.
  TUnknownRecord record{tagLine.substr(0, tagLine.find(' ')), tagLine + '\n', after, section};
  // Its lines as they stand, up to the next record; empty lines at its end are the file's
  // spacing, not part of it.
  size_t blanks = 0;
  std::string line;
  while (ReadLine(line)) {
    if (!line.empty() && line[0] == 'P') {
      PushBackLine(line);
      break;
    }
    if (line.empty()) {
      ++blanks;
      continue;
    }
    // Empty lines are held back and written only when a further line follows: "a", "", "b", "", ""
    // keep "a\n\nb\n".
    record.Text.append(blanks, '\n');
    blanks = 0;
    record.Text += line;
    record.Text += '\n';
  }
  UnknownRecords.push_back(std::move(record));
}

std::vector<std::string> TFileLoad::UnknownTags() const {
  std::vector<std::string> tags;
  for (const TUnknownRecord& r : UnknownRecords) {
    // Tags are cut before comparing, so two tags equal in their first 32 characters count once.
    const std::string tag = r.Tag.substr(0, 32);
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
  }
  return tags;
}

bool IsProjectText(std::string_view text) {
  bool lineStart = true;
  bool blank = true; // nothing but blanks and line ends so far
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Only bytes before the first "PX" at a line start are checked; "  PX" after a line end does
    // not count, since the blank ends the line start.
    if (lineStart && c == 'P' && i + 1 < text.size() && text[i + 1] == 'X') return true;
    if (c < 32 && c != '\t' && c != '\r' && c != '\n') return false;
    if (c == 127) return false;
    if (c > ' ') blank = false;
    lineStart = c == '\n';
  }
  // Text holding only blanks, tabs and line ends counts as an empty project; bytes of 128 and
  // above are allowed.
  return blank;
}

// ---------------------------------------------------------------- files

namespace {

/// Reads a whole file that may be a project; the outcome says why not (see ReadProjectText).
TFileResult ReadProjectFile(const std::string& name, std::string& text) {
  struct stat st;
  // The type is checked before opening so a pipe or device is reported as errNotRegularFile rather
  // than as a failed open.
  if (stat(name.c_str(), &st) != 0) return {errno};
  if (!S_ISREG(st.st_mode)) return {errNotRegularFile};
  const int fd = OpenRegularFile(name);
  // A refusal that left errno at 0 is reported as errNotRegularFile.
  if (fd < 0) return {errno != 0 ? errno : errNotRegularFile};
  TFileResult result;
  // When fstat fails or the size is too large, result is already a failure and the read loop never
  // runs.
  if (fstat(fd, &st) != 0)
    result = {errno};
  else if (st.st_size > MaxProjectSize)
    result = {errFileTooLarge};
  else
    text.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  while (result) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = {errno};
    // Zero bytes read is the end of the file; a failed read stops the loop too, after setting the
    // outcome.
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // It may grow while it is read.
    if (text.size() > static_cast<size_t>(MaxProjectSize)) result = {errFileTooLarge};
  }
  close(fd);
  // A failure part way clears what was read, so the caller gets all of the file or nothing.
  if (!result) text.clear();
  return result;
}

} // namespace
