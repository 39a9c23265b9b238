// Every real and integer entry of every class's property table read from a record with extreme
// values (1e308, -1e308, 2e9, -2e9, NaN): the object opens, draws a refresh and saves, and every
// value that drives a loop or an allocation is kept within its bound by its setter (the file and
// the panel set it through the same table entry).
#include "InstrumentFixture.h"

#include "app/uFileHandling.h"
#include "core/uFileLoader.h"
#include "document/uSheet.h"
#include "instruments/uPXAnalogDisp.h"
#include "protocol/uLists.h"

#include <QApplication>

#include <cmath>
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const Extremes[] = {"1e308", "-1e308", "2000000000", "-2000000000", "NaN"};

/// A bound a setter keeps: class tag ("*": every class) and key.
struct TBound {
  const char* Tag;
  const char* Key;
  double Low, High;
};
const TBound Bounds[] = {
    {"*", "position", -9000, 9000},
    {"*", "size", 0, 9000},
    {"*", "framewidth", 0, 9000},
    {"*", "decimal", 0, MaxDecimals},
    {"PXANALOGDISP", "thickness", 0, TPXAnalogDisp::MaxThickness},
    {"PXANALOGDISP", "subThickness", 0, TPXAnalogDisp::MaxThickness},
    {"PXANALOGDISP", "spacing", 1, 1000},
    {"PXANALOGDISP", "subspacing", 1, 1000},
    {"PXBarGraph", "stepQty", 1, 1000},
    {"PXBarGraph", "stepClearance", -9000, 9000},
    {"PXBarGraph", "clearance", -9000, 9000},
    {"PXTIMECHART", "spacing", 1, 100},
    {"PXTIMECHART", "dutycycle", 0.01, 60},
    {"PXMULTITIMECHART", "spacing", 1, 100},
    {"PXMULTITIMECHART", "dutycycle", 0.01, 60},
    {"PXLED", "colorQty", 1, 10},
    {"PXPICTURE", "picQty", 1, 10},
    {"PXSWITCH", "switchQty", 1, 10},
    {"PXSHEET", "picWidth", -std::numeric_limits<double>::infinity(), 9000},
    {"PXSHEET", "picHeight", -std::numeric_limits<double>::infinity(), 9000},
};

const TBound* BoundOf(const std::string& tag, const std::string& key) {
  for (const TBound& b : Bounds)
    if ((b.Tag == tag || std::string(b.Tag) == "*") && b.Key == key) return &b;
  return nullptr;
}

/// The numbers of the line of key in a record ("key 5", "key x=1 y=2").
std::vector<double> NumbersOf(const std::string& record, const std::string& key) {
  std::vector<double> numbers;
  const std::regex line("(^|\n)" + key + " ([^\n]*)");
  std::smatch m;
  if (!std::regex_search(record, m, line)) return numbers;
  const std::string value = m[2];
  const std::regex number(R"([-+]?[0-9]+([.,][0-9]+)?([eE][-+]?[0-9]+)?)");
  for (auto it = std::sregex_iterator(value.begin(), value.end(), number);
       it != std::sregex_iterator(); ++it) {
    double v = 0;
    EXPECT_TRUE(StrToFloatOk(it->str(), v)) << it->str();
    numbers.push_back(v);
  }
  return numbers;
}

bool IsNumberEntry(const TPropEntry& e) {
  return e.Kind == TEntryKind::Integer || e.Kind == TEntryKind::Real || e.Kind == TEntryKind::IntXY;
}

} // namespace

TEST_F(InstrumentTest, ExtremeNumbersOfEveryKeyOpenDrawSaveAndStayBounded) {
  std::set<std::string> bounded; // bounds of the table that some case met
  int cases = 0;
  for (const auto& set : FileLoad.SetList) {
    const std::string tag = set->Tag;
    const bool sheet = tag == "PXSHEET", element = tag != "PXSHEET" && tag != "PXGENERAL" &&
                                                   tag != "PXCOMPORT" && tag != "PXUDPPORT" &&
                                                   tag != "PXMQTTPORT";
    for (const TPropEntry* entry : set->Entries) {
      if (!IsNumberEntry(*entry)) continue;
      const bool pair = entry->Kind == TEntryKind::IntXY;
      for (const char* extreme : Extremes) {
        SCOPED_TRACE(tag + " " + entry->Key + " " + extreme);
        ++cases;
        const std::string value =
            pair ? std::string("x=") + extreme + " y=" + extreme : std::string(extreme);
        // Opens: read as a project file holds it, through the setters.
        TFLObject object =
            FileLoad.LoadRecord(set.get(), tag + "\n" + entry->Key + " " + value + "\n");
        ASSERT_TRUE(object);
        if (element) {
          // Draws a refresh with a value, and paints.
          auto* e = TPXElement::FromObject(object);
          {
            const auto lock = LockDecoder();
            e->SetValue(42.5);
          }
          Terminal->RefreshTick();
          QApplication::processEvents();
          e->grab(); // every child painted
        }
        // Saves, every value bounded where it drives a loop or an allocation.
        const std::string record = FileLoad.SaveRecord(set.get(), object);
        EXPECT_EQ(record.rfind(tag, 0), 0u) << record;
        if (const TBound* b = BoundOf(tag, entry->Key)) {
          bounded.insert(std::string(b->Tag) + " " + b->Key);
          const std::vector<double> numbers = NumbersOf(record, entry->Key);
          ASSERT_FALSE(numbers.empty()) << record;
          for (double n : numbers) {
            EXPECT_GE(n, b->Low);
            EXPECT_LE(n, b->High);
          }
        }
        if (element) DestroyElement(TPXElement::FromObject(object));
        if (sheet) FileHandling->NewProject();
      }
    }
  }
  EXPECT_GT(cases, 100);
  for (const TBound& b : Bounds)
    EXPECT_TRUE(bounded.count(std::string(b.Tag) + " " + b.Key)) << b.Tag << " " << b.Key;
}
