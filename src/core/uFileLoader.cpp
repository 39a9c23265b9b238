// The property registry: entry kinds, record writing and reading, copying, project files.
#include "core/uFileLoader.h"

#include "core/uFileIO.h"
#include "protocol/uDebugLog.h"
#include "protocol/uLists.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

TFileLoad FileLoad;

namespace {

bool IsControlOrBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

std::string StripTrailing(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && IsControlOrBlank(text[n - 1]))
    --n;
  return std::string(text.substr(0, n));
}

std::string TrimKey(const std::string& key) {
  size_t n = key.size();
  while (n > 0 && IsBlank(key[n - 1]))
    --n;
  return key.substr(0, n);
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool ReadProjectFile(const std::string& name, std::string& text);

/// Position (0-based) of the first non-digit at or after from, or the size.
size_t DigitsEnd(const std::string& s, size_t from) {
  while (from < s.size() && s[from] >= '0' && s[from] <= '9')
    ++from;
  return from;
}

} // namespace

// ---------------------------------------------------------------- entries

bool TFLEintrag::Matches(const std::string& line) const {
  const std::string key = TrimKey(Key);
  return line.size() > key.size() && StartsWith(line, key) && line[key.size()] == ' ';
}

std::string TFLEintrag::ValueOf(const std::string& line) const {
  const size_t start = TrimKey(Key).size() + 1;
  return start <= line.size() ? line.substr(start) : std::string();
}

void TFLEintrag::PublishIndex() const {
  FileLoad.CurrentIndex = Index;
}

template <class T> T TFLETyped<T>::Get() const {
  PublishIndex();
  return Getter(FileLoad.CurrentObject);
}

template <class T> void TFLETyped<T>::Set(T value) const {
  PublishIndex();
  Setter(FileLoad.CurrentObject, std::move(value));
}

template <class T> void TFLETyped<T>::ValueCopy() {
  PublishIndex();
  T value = Getter(FileLoad.CopySource);
  PublishIndex();
  Setter(FileLoad.CopyTarget, std::move(value));
}

template class TFLETyped<int32_t>;
template class TFLETyped<double>;
template class TFLETyped<bool>;
template class TFLETyped<std::string>;
template class TFLETyped<TFontDesc>;

std::string TFLEInteger::Save() {
  return std::to_string(Get());
}

void TFLEInteger::Load(const std::string& line) {
  int32_t v;
  if (StrToIntDigits(ValueOf(line), v)) Set(v);
}

std::string TFLEReal::Save() {
  return FloatToStr(Get());
}

void TFLEReal::Load(const std::string& line) {
  double v;
  if (StrToFloatOk(ValueOf(line), v)) Set(v);
}

std::string TFLEBool::Save() {
  return BoolToText(Get());
}

void TFLEBool::Load(const std::string& line) {
  bool v;
  if (TextToBool(ValueOf(line), v)) Set(v);
}

std::string TFLEColor::Save() {
  return ColorToText(Get());
}

void TFLEColor::Load(const std::string& line) {
  int32_t v;
  if (StrToIntOk(ValueOf(line), v)) Set(v);
}

std::string TFLEIntXY::Save() {
  const int32_t x = Get();
  PublishIndex();
  const int32_t y = Getter2(FileLoad.CurrentObject);
  return "x=" + std::to_string(x) + " y=" + std::to_string(y);
}

void TFLEIntXY::Load(const std::string& line) {
  // "x=" digits, one separator, "y", one more character, digits; anything after is ignored.
  const std::string v = ValueOf(line);
  if (v.empty() || v[0] != 'x') return;
  const size_t xEnd = DigitsEnd(v, 2);
  if (xEnd <= 2 || xEnd + 1 >= v.size() || v[xEnd + 1] != 'y') return;
  const size_t yStart = xEnd + 3;
  const size_t yEnd = DigitsEnd(v, yStart);
  if (yStart >= v.size() || yEnd == yStart) return;
  int32_t x, y;
  if (!StrToIntDigits(std::string_view(v).substr(2, xEnd - 2), x) ||
      !StrToIntDigits(std::string_view(v).substr(yStart, yEnd - yStart), y))
    return;
  Set(x);
  PublishIndex();
  Setter2(FileLoad.CurrentObject, y);
}

void TFLEIntXY::ValueCopy() {
  TFLETyped::ValueCopy();
  PublishIndex();
  const int32_t y = Getter2(FileLoad.CopySource);
  Setter2(FileLoad.CopyTarget, y);
}

// A text holding a double quote is written like any other: the reader takes everything between
// the first and the last character, so it reads back unchanged.
std::string TFLEString::Save() {
  return "\"" + StripTrailing(Get()) + "\"";
}

void TFLEString::Load(const std::string& line) {
  const std::string v = ValueOf(line);
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return;
  Set(v.substr(1, v.size() - 2));
}

std::string TFLEFont::FontToText(const TFontDesc& f) {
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

TFontDesc TFLEFont::TextToFont(const std::string& v) {
  TFontDesc f;
  size_t p = v.find("name=\"");
  if (p != std::string::npos) {
    const size_t start = p + 6;
    const size_t close = v.find('"', start);
    if (close != std::string::npos && close > start) f.Name = v.substr(start, close - start);
  }
  p = v.find("size=");
  if (p != std::string::npos) {
    // The size must be followed by a blank; a size that ends the value is not taken.
    const size_t start = p + 5;
    const size_t blank = v.find(' ', start);
    int32_t size;
    if (blank != std::string::npos &&
        StrToIntDigits(std::string_view(v).substr(start, blank - start), size))
      f.Size = size;
  }
  p = v.find("color=");
  if (p != std::string::npos) {
    const size_t start = p + 6;
    const size_t blank = v.find(' ', start);
    int32_t color;
    if (StrToIntOk(v.substr(start, blank == std::string::npos ? std::string::npos : blank - start),
                   color))
      f.Color = color;
  }
  p = v.find("style=");
  if (p != std::string::npos) {
    const size_t start = p + 6;
    const size_t blank = v.find(' ', start);
    const std::string words =
        v.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    f.Bold = words.find("bold") != std::string::npos;
    f.Italic = words.find("italic") != std::string::npos;
    f.StrikeOut = words.find("strikeout") != std::string::npos;
    f.Underline = words.find("underline") != std::string::npos;
  }
  return f;
}

std::string TFLEFont::Save() {
  return FontToText(Get());
}

void TFLEFont::Load(const std::string& line) {
  Set(TextToFont(ValueOf(line)));
}

std::string TFLEEnum::Save() {
  const int32_t i = Get();
  return i >= 0 && i < static_cast<int32_t>(Names.size()) ? Names[static_cast<size_t>(i)]
                                                          : std::string();
}

void TFLEEnum::Load(const std::string& line) {
  const std::string v = Lower(ValueOf(line));
  for (size_t i = 0; i < Names.size(); ++i)
    if (Lower(Names[i]) == v) {
      Set(static_cast<int32_t>(i));
      return;
    }
}

// ---------------------------------------------------------------- sets

void TFLSet::SaveSet() {
  FileLoad.WriteLine(Tag);
  for (const auto& e : Entries) {
    if (!e->Written) continue;
    // Save runs the getter first: a count getter may change the Written flags that follow.
    const std::string value = e->Save();
    FileLoad.WriteLine(TrimKey(e->Key) + " " + value);
  }
}

void TFLSet::LoadSet() {
  FileLoad.CurrentObject = Factory ? Factory() : nullptr;
  if (!FileLoad.CurrentObject) return;
  size_t expected = 0;
  std::string line;
  while (FileLoad.ReadLine(line)) {
    if (line.empty()) continue;
    if (line[0] == 'P') {
      FileLoad.PushBackLine(line);
      return;
    }
    if (expected < Entries.size() && Entries[expected]->Matches(line)) {
      Entries[expected]->Load(line);
      ++expected;
      continue;
    }
    for (size_t i = 0; i < Entries.size(); ++i)
      if (Entries[i]->Matches(line)) {
        Entries[i]->Load(line);
        expected = i + 1;
        break;
      }
  }
}

void TFLSet::ValueCopy(TFLObject target, TFLObject source) {
  FileLoad.CopyTarget = target;
  FileLoad.CopySource = source;
  for (const auto& e : Entries)
    e->ValueCopy();
}

// ---------------------------------------------------------------- registry and files

TFLSet* TFileLoad::CreateSet(const std::string& tag, std::function<TFLObject()> factory) {
  SetList.push_back(std::make_unique<TFLSet>());
  RegisteringSet = SetList.back().get();
  RegisteringSet->Tag = tag.substr(0, 16);
  RegisteringSet->Factory = std::move(factory);
  return RegisteringSet;
}

TFLSet* TFileLoad::FindSet(const std::string& line) const {
  for (const auto& set : SetList) {
    const std::string tag = StripTrailing(set->Tag);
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

bool TFileLoad::ReadLine(std::string& line) {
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

std::string TFileLoad::SaveText() {
  std::vector<TFLSaveItem> items;
  if (ProjectItems) ProjectItems(items);
  std::string text;
  Out = &text;
  for (const TFLSaveItem& item : items) {
    if (!item.Set) {
      const std::string msg = "PXFileLoadSet not assigned in Unit uInit!";
      if (ShowMessage)
        ShowMessage(msg);
      else
        DebugTrace(msg);
      continue;
    }
    CurrentObject = item.Object;
    item.Set->SaveSet();
  }
  Out = nullptr;
  CurrentObject = nullptr;
  return text;
}

std::string TFileLoad::SaveRecord(TFLSet* set, TFLObject object) {
  std::string text;
  Out = &text;
  CurrentObject = object;
  set->SaveSet();
  Out = nullptr;
  CurrentObject = nullptr;
  return text;
}

TFLObject TFileLoad::LoadRecord(TFLSet* set, const std::string& text) {
  In.clear();
  InPos = 0;
  HasPushedBack = false;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line); // the tag line
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    In.push_back(std::move(line));
  }
  Loading = true;
  set->LoadSet();
  Loading = false;
  In.clear();
  HasPushedBack = false;
  TFLObject object = CurrentObject;
  CurrentObject = nullptr;
  return object;
}

bool TFileLoad::LoadAll(const std::string& fileName) {
  if (BeforeLoad) BeforeLoad();
  std::string text;
  if (!ReadProjectFile(fileName, text)) return false;
  LoadText(text);
  return true;
}

void TFileLoad::LoadText(const std::string& text) {
  In.clear();
  InPos = 0;
  HasPushedBack = false;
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
  while (ReadLine(line)) {
    if (line.empty() || line[0] != 'P') continue;
    if (TFLSet* set = FindSet(line)) set->LoadSet();
  }
  Loading = false;
  if (OnLoading) OnLoading(false);
  In.clear();
  HasPushedBack = false;
  CurrentObject = nullptr;
}

// ---------------------------------------------------------------- files

namespace {

/// Reads a whole project file; false for anything that is no project (see LoadAll).
bool ReadProjectFile(const std::string& name, std::string& text) {
  const int fd = OpenRegularFile(name);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && st.st_size <= MaxProjectSize;
  if (ok) text.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  while (ok) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
    ok = text.size() <= static_cast<size_t>(MaxProjectSize); // it may grow while it is read
  }
  close(fd);
  return ok;
}

} // namespace
