// Arbitrary bytes through the record format alone (no widgets): read as a project, written,
// read again and written again. The second read must give the same records as the first (the
// same tags, and the same values as far as the format writes them): both writes give the same
// bytes. The records are plain objects with one table of every entry kind under some of the
// program's tags and keys, so project files seed it well.
#include "core/uFileLoader.h"
#include "protocol/uLists.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

/// One record's values, as the file sets them.
struct TRecord {
  int32_t Decimal = 2, FrameWidth = 1, ColorQty = 2;
  double MinScale = -20, MaxScale = 80;
  bool ShowName = true, Timestamp = false;
  int32_t BckColor = 0x00C0C0C0;
  int32_t LedColor[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FFFFFF};
  int32_t X = 10, Y = 20, Width = 100, Height = 50;
  std::string Name = "Name", Source = "#1", Unit = "", Caption[3] = {"a", "b", "c"};
  TFontDesc Font;
  int32_t PicMode = 0, Orientation = 0;
};

template <class V> TFLAccessor<V> Of(V TRecord::*field) {
  return Field(field);
}

const TPropertyTable& RecordTable() {
  static const TPropertyTable table = [] {
    TPropertyTable t;
    t.Title("Satz");
    t.String("name", Of(&TRecord::Name));
    t.IntXY("position", Of(&TRecord::X), Of(&TRecord::Y));
    t.IntXY("size", Of(&TRecord::Width), Of(&TRecord::Height));
    t.Integer("decimal", Of(&TRecord::Decimal));
    t.Integer("framewidth", Of(&TRecord::FrameWidth));
    t.Real("minScale", Of(&TRecord::MinScale));
    t.Real("maxScale", Of(&TRecord::MaxScale));
    t.Bool("showName", Of(&TRecord::ShowName));
    t.Bool("timestamp", Of(&TRecord::Timestamp));
    t.Color("bckColor", Of(&TRecord::BckColor));
    t.String("source", Of(&TRecord::Source));
    t.String("unit", Of(&TRecord::Unit));
    t.Font("font", Of(&TRecord::Font));
    t.Enum("picMode", {"stretch", "fixWidth", "fixHeight", "orig"}, Of(&TRecord::PicMode));
    t.Enum("orientation", {"horz", "vert"}, Of(&TRecord::Orientation));
    // A numbered family of which the record uses colorQty members.
    t.Integer("colorQty", Of(&TRecord::ColorQty));
    for (int i = 0; i < 4; ++i)
      t.Color("ledColor" + std::to_string(i + 1),
              {[i](TFLObject o) { return static_cast<TRecord*>(o)->LedColor[i]; },
               [i](TFLObject o, int32_t v) { static_cast<TRecord*>(o)->LedColor[i] = v; }})
          .WrittenIf([i](TFLObject o) { return i < static_cast<TRecord*>(o)->ColorQty; });
    for (int i = 0; i < 3; ++i)
      t.String("caption" + std::to_string(i),
               {[i](TFLObject o) { return static_cast<TRecord*>(o)->Caption[i]; },
                [i](TFLObject o, std::string v) { static_cast<TRecord*>(o)->Caption[i] = v; }});
    return t;
  }();
  return table;
}

/// The records of one read, with the set that made each.
struct TRead {
  std::vector<std::unique_ptr<TRecord>> Records;
  std::vector<TFLSet*> Sets;
};

/// Registers the sets once: some of the program's tags, among them one that begins another
/// (the first set whose tag begins a line takes it).
struct TRecordWorld {
  TRecordWorld() {
    for (const char* tag : {"PXGENERAL", "PXSHEET", "PXLED", "PXNUMERICDISP", "PXBarGraph",
                            "PXUDPPORT", "PXTIMECHART", "PXMULTITIMECHART", "PXSHEETTAB"}) {
      const size_t index = Sets.size();
      Sets.push_back(FileLoad.CreateSet(
          tag,
          [this, index] {
            Current->Records.push_back(std::make_unique<TRecord>());
            Current->Sets.push_back(Sets[index]);
            return static_cast<TFLObject>(Current->Records.back().get());
          },
          RecordTable()));
    }
    FileLoad.ShowMessage = [](const std::string&) {};
  }

  /// Reads text into a fresh set of records.
  TRead Read(const std::string& text) {
    TRead read;
    Current = &read;
    FileLoad.LoadText(text);
    Current = nullptr;
    return read;
  }

  /// Writes the records of a read as the whole project.
  std::string Write(const TRead& read) {
    FileLoad.ProjectItems = [&read](std::vector<TFLSaveItem>& items) {
      for (size_t i = 0; i < read.Records.size(); ++i)
        items.push_back({read.Sets[i], read.Records[i].get()});
    };
    std::string text = FileLoad.SaveText();
    FileLoad.ProjectItems = nullptr;
    return text;
  }

  std::vector<TFLSet*> Sets;
  TRead* Current = nullptr;
};

[[noreturn]] void Fail(const char* what, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "%s\n--- first write\n%s--- second write\n%s", what, first.c_str(),
               second.c_str());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TRecordWorld* world = new TRecordWorld; // lives until the process ends
  const TRead first = world->Read(std::string(reinterpret_cast<const char*>(data), size));
  const std::string written = world->Write(first);
  const TRead second = world->Read(written);
  const std::string rewritten = world->Write(second);
  if (second.Records.size() != first.Records.size())
    Fail("the second read gives another number of records", written, rewritten);
  for (size_t i = 0; i < first.Records.size(); ++i)
    if (second.Sets[i] != first.Sets[i]) Fail("a record changes its tag", written, rewritten);
  // The records are compared as they are written: the writer keeps every value it is given
  // except trailing blanks and line breaks of a text and digits of a real beyond the fifteenth.
  if (rewritten != written) Fail("the second write differs", written, rewritten);
  return 0;
}
