// Record format of the property registry: every entry kind's text, the reading rules for odd
// input, record routing, copying and indexed families, through real files.
#include "core/uFileLoader.h"
#include "protocol/uLists.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// A persistent test class with one property of every kind and an indexed family.
struct TThing {
  int32_t Count = 7;
  double Real = 1.5;
  bool Flag = false;
  int32_t Color = 0x00C0C0C0;
  int32_t X = 3, Y = 4;
  std::string Name = "start";
  std::string Source1 = "a";
  std::string Source1Active = "b";
  TFontDesc Font;
  int32_t Mode = 1;
  int32_t Used = 2; // members of Captions in use
  std::string Captions[4] = {"c0", "c1", "c2", "c3"};
};

// Owns every object the PXTEST factory makes; LoadText clears it before each load, so the first
// record of that load is always index 0 and earlier objects are destroyed.
std::vector<std::unique_ptr<TThing>> Created;
// Returns nullptr past the end, so a record that made no object fails an ASSERT_NE with the line
// in question instead of crashing.
TThing* Loaded(size_t i) {
  return i < Created.size() ? Created[i].get() : nullptr;
}
// Every accessor goes through this cast, so PXTEST's accessors must only ever be handed objects
// that really are TThing.
TThing* T(TFLObject o) {
  return static_cast<TThing*>(o);
}

// Stays null until RegisterOnce has run; its value is also the guard against registering twice.
TFLSet* ThingSet = nullptr;

/// A field of TThing as a property.
template <class V> TFLAccessor<V> Of(V TThing::*field) {
  // The field pointer is captured by value; the getter copies the field and the setter moves the
  // read value into it.
  return {[field](TFLObject o) { return T(o)->*field; },
          [field](TFLObject o, V v) { T(o)->*field = std::move(v); }};
}

/// Registers "PXTEST" (and an unrelated "PXOTHER" before it) once for the whole program.
void RegisterOnce() {
  // FileLoad is one registry for the whole program and SetUp calls this before every test, so the
  // sets are created on the first call only.
  if (ThingSet) return;
  static const TPropertyTable none;
  // PXOTHER's factory makes no object; RecordsAreRoutedByTagAndKey relies on this to show that
  // such a record's lines are skipped.
  FileLoad.CreateSet(
      "PXOTHER", [] { return nullptr; }, none);
  // Built once by an immediately invoked lambda and kept static, so the table lives as long as the
  // program.
  static const TPropertyTable table = [] {
    TPropertyTable t;
    t.Title("Ding"); // a row only the page has: no record line
    t.Integer("count", Of(&TThing::Count));
    t.Real("real", Of(&TThing::Real));
    t.Bool("flag", Of(&TThing::Flag));
    t.Color("color", Of(&TThing::Color));
    // Written as "position x=24 y=16"; OddValuesFollowTheReadingRules shows that it is read only
    // in this order, with both parts and no sign.
    t.IntXY("position", Of(&TThing::X), Of(&TThing::Y));
    t.String("name", Of(&TThing::Name));
    t.String("source1", Of(&TThing::Source1));
    t.String("source1Active", Of(&TThing::Source1Active));
    t.Font("font", Of(&TThing::Font));
    // The word at index Mode is written, so Mode 2 becomes "fixHeight"; reading ignores case, so
    // "ORIG" gives 3.
    t.Enum("mode", {"stretch", "fixWidth", "fixHeight", "orig"}, Of(&TThing::Mode));
    // Registered before the caption family so that a file gives the count before the members it
    // governs.
    t.Integer("used", Of(&TThing::Used));
    // The members of the family below that this object uses are written.
    for (int i = 0; i < 4; ++i)
      t.String("caption" + std::to_string(i),
               {[i](TFLObject o) { return T(o)->Captions[i]; },
                [i](TFLObject o, std::string v) { T(o)->Captions[i] = v; }})
          .WrittenIf([i](TFLObject o) { return i < T(o)->Used; });
    return t;
  }();
  // The factory keeps ownership in Created and gives the registry only the raw pointer.
  ThingSet = FileLoad.CreateSet(
      "PXTEST",
      [] {
        Created.push_back(std::make_unique<TThing>());
        return static_cast<TFLObject>(Created.back().get());
      },
      table);
}

// Binary mode keeps CR bytes, so the checks can see whether a line break reached the file.
std::string ReadFile(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteFile(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

/// Saves the given objects as the whole project.
bool SaveThings(const std::string& file, std::vector<TThing*> things) {
  // The guard puts the project list back when it goes out of scope; the same object given twice is
  // written as two records.
  const TSwapGuard items(FileLoad.ProjectItems, [things](std::vector<TFLSaveItem>& out) {
    for (TThing* t : things)
      out.push_back({ThingSet, t});
  });
  // Only success is reported; why a save failed is not looked at here.
  return FileLoad.SaveAll(file).Ok();
}

class FileLoaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Runs before every test, because any test of this suite may be the first one the filter
    // selects.
    RegisterOnce();
    FileLoad.UnknownRecords.clear(); // kept from another test's text, they would be saved here
  }
  /// A file name in the test's own temporary directory.
  std::string TempName(const std::string& name) const { return TempDir.File(name); }
  /// Loads a project text; the objects the factory made are in Created.
  void LoadText(const std::string& text) {
    // Destroys the objects of the previous load, so Loaded(0) always belongs to this text.
    Created.clear();
    const std::string file = TempName("load.pexa");
    WriteFile(file, text);
    // An ASSERT in a void helper leaves only the helper; the callers then check Loaded(0)
    // themselves.
    ASSERT_TRUE(FileLoad.LoadAll(file));
  }
  TTempDir TempDir;
};

/// The names in a directory, sorted.
std::vector<std::string> NamesIn(const TTempDir& dir) {
  // Used to prove that a save leaves no temporary file behind; "." and ".." are dropped and the
  // names are sorted so the vectors compare in a fixed order.
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.Path().c_str())) {
    while (const dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct stat StatOf(const std::string& name) {
  struct stat st {};
  // EXPECT rather than ASSERT, so the helper can be used inside an expression; on failure it
  // returns a zeroed stat.
  EXPECT_EQ(stat(name.c_str(), &st), 0) << name;
  return st;
}

TEST_F(FileLoaderTest, WritesEveryKindAndReadsItBack) {
  TThing t;
  t.Count = -12;
  t.Real = 12.5;
  t.Flag = true;
  // A value with the top bit set is written as eight hex digits after "$" and read back unchanged.
  t.Color = static_cast<int32_t>(0x8000000F); // a system colour
  t.X = 24;
  t.Y = 16;
  // The inner quotes and the trailing blank are written inside the outer quotes; on reading the
  // quotes survive but the trailing blank does not.
  t.Name = "Blatt \"1\" ";
  t.Font = {"DejaVu Sans", 12, 0x000000FF, true, true, false, true};
  t.Mode = 2;
  // With Used 3, caption0 to caption2 are written and caption3 is not, so Captions[3] keeps "c3"
  // after the read.
  t.Used = 3;
  t.Captions[2] = "zwei";
  const std::string file = TempName("kinds.pexa");
  ASSERT_TRUE(SaveThings(file, {&t}));
  // A real is written with the decimal separator of the current locale, so the expected text is
  // built from it.
  const std::string sep(1, DecimalSeparator());
  EXPECT_EQ(ReadFile(file), "PXTEST\n"
                            "count -12\n"
                            "real 12" +
                                sep +
                                "5\n"
                                "flag true\n"
                                "color $8000000F\n"
                                "position x=24 y=16\n"
                                "name \"Blatt \"1\"\"\n"
                                "source1 \"a\"\n"
                                "source1Active \"b\"\n"
                                "font name=\"DejaVu Sans\" size=12 color=$000000FF "
                                "style=bold,italic,underline\n"
                                "mode fixHeight\n"
                                "used 3\n"
                                "caption0 \"c0\"\n"
                                "caption1 \"c1\"\n"
                                "caption2 \"zwei\"\n");

  Created.clear();
  ASSERT_TRUE(FileLoad.LoadAll(file));
  ASSERT_EQ(Created.size(), 1u);
  const TThing& r = *Created[0];
  EXPECT_EQ(r.Count, 7) << "a negative integer is not read back (digits only)";
  EXPECT_EQ(r.Real, 12.5);
  EXPECT_TRUE(r.Flag);
  EXPECT_EQ(r.Color, t.Color);
  EXPECT_EQ(r.X, 24);
  EXPECT_EQ(r.Y, 16);
  EXPECT_EQ(r.Name, "Blatt \"1\"") << "quotes survive, trailing blanks do not";
  EXPECT_EQ(r.Font, t.Font);
  EXPECT_EQ(r.Mode, 2);
  EXPECT_EQ(r.Used, 3);
  EXPECT_EQ(r.Captions[2], "zwei");
  EXPECT_EQ(r.Captions[3], "c3");
  // LoadAll clears Loading once it returns.
  EXPECT_FALSE(FileLoad.Loading);
}

TEST_F(FileLoaderTest, RealsReadWithEitherSeparator) {
  // Comma or point as separator, and an exponent, all give 0.25.
  for (const char* line : {"real 0,25", "real 0.25", "real 2,5E-1"}) {
    LoadText(std::string("PXTEST\n") + line + "\n");
    ASSERT_NE(Loaded(0), nullptr);
    EXPECT_EQ(Loaded(0)->Real, 0.25) << line;
  }
}

/// One line of a record and what it must leave in a fresh object.
struct OddLine {
  const char* line;
  // Receives the loaded object; it returns true when the line had the expected effect, so a
  // rejected line compares equal to fresh.
  std::function<bool(const TThing&)> expect;
  const char* why;
};

TEST_F(FileLoaderTest, OddValuesFollowTheReadingRules) {
  // A default TThing; where a line must be ignored, the expectation compares with it rather than
  // with a literal.
  const TThing fresh;
  const TFontDesc freshFont;
  const OddLine cases[] = {
      {"count 42", [](const TThing& t) { return t.Count == 42; }, "plain digits"},
      {"count -5", [&](const TThing& t) { return t.Count == fresh.Count; }, "no sign"},
      {"count 42 ", [&](const TThing& t) { return t.Count == fresh.Count; }, "trailing blank"},
      {"count  42", [&](const TThing& t) { return t.Count == fresh.Count; }, "leading blank"},
      {"count", [&](const TThing& t) { return t.Count == fresh.Count; }, "key only"},
      {"count 99999999999", [&](const TThing& t) { return t.Count == fresh.Count; }, "overflow"},
      {"real abc", [&](const TThing& t) { return t.Real == fresh.Real; }, "not a number"},
      // Found by the record fuzzer (tests/data/fuzz/real-beyond-double-range.pexa): such a
      // number was taken as infinite, saved as "-Inf" and lost on the next read.
      {"real -0,2e5003043", [&](const TThing& t) { return t.Real == fresh.Real; },
       "beyond the range of a double"},
      {"real 1E400", [&](const TThing& t) { return t.Real == fresh.Real; }, "overflowing"},
      {"real 1E-400", [](const TThing& t) { return t.Real == 0; }, "underflow reads as zero"},
      {"flag TRUE", [](const TThing& t) { return !t.Flag; }, "case-sensitive"},
      {"flag trueish", [](const TThing& t) { return t.Flag; }, "begins with true"},
      {"color $000000FF", [](const TThing& t) { return t.Color == 0xFF; }, "hex colour"},
      {"color 255", [](const TThing& t) { return t.Color == 255; }, "decimal colour"},
      {"color red", [&](const TThing& t) { return t.Color == fresh.Color; }, "bad colour"},
      {"position x=9 y=8 z", [](const TThing& t) { return t.X == 9 && t.Y == 8; }, "tail ignored"},
      {"position x=-9 y=8", [&](const TThing& t) { return t.X == fresh.X && t.Y == fresh.Y; },
       "negative x"},
      {"position x=9 z=8", [&](const TThing& t) { return t.X == fresh.X; }, "no y"},
      {"position x=9 y=", [&](const TThing& t) { return t.X == fresh.X; }, "empty y"},
      {"position y=9 x=8", [&](const TThing& t) { return t.X == fresh.X; }, "wrong order"},
      {"name \"\"", [](const TThing& t) { return t.Name.empty(); }, "empty text"},
      {"name \"a\"b\"", [](const TThing& t) { return t.Name == "a\"b"; }, "inner quote"},
      {"name abc", [&](const TThing& t) { return t.Name == fresh.Name; }, "unquoted"},
      {"name \"abc", [&](const TThing& t) { return t.Name == fresh.Name; }, "unterminated"},
      {"name \"", [&](const TThing& t) { return t.Name == fresh.Name; }, "lone quote"},
      {"source1Active \"x\"",
       [](const TThing& t) { return t.Source1Active == "x" && t.Source1 == "a"; },
       "key that a shorter key prefixes"},
      {"mode ORIG", [](const TThing& t) { return t.Mode == 3; }, "enum in capitals"},
      {"mode FixWidth", [](const TThing& t) { return t.Mode == 1; }, "enum mixed case"},
      {"mode zoom", [&](const TThing& t) { return t.Mode == fresh.Mode; }, "unknown word"},
      {"unknown 5", [&](const TThing& t) { return t.Count == fresh.Count; }, "unknown key"},
      {"font name=\"Mono\" color=$000000FF style=italic",
       [&](const TThing& t) {
         // Without a size part, the size stays at the default of a fresh TFontDesc while the other
         // parts are taken.
         return t.Font.Name == "Mono" && t.Font.Size == freshFont.Size && t.Font.Color == 0xFF &&
                t.Font.Italic && !t.Font.Bold;
       },
       "font without size"},
      {"font name=\"Mono\" size=14",
       [&](const TThing& t) { return t.Font.Name == "Mono" && t.Font.Size == freshFont.Size; },
       "size last in the value is not taken"},
      {"font name=\"\" size=x color=nope", [&](const TThing& t) { return t.Font == freshFont; },
       "every part bad"},
      // Found by the record fuzzer (tests/data/fuzz/font-name-holding-a-part-key.pexa): the
      // parts were looked for inside the name too, so a bold font named "Sanstyle=f" was read
      // without its bold once its name came first, as it is written.
      {"font name=\"Sanstyle=f\" size=10 color=$00000000 style=bold",
       [](const TThing& t) { return t.Font.Name == "Sanstyle=f" && t.Font.Bold; },
       "name holding style="},
      {"font name=\"A size=20 color=$FF style=italic\" size=12 color=$00000010",
       [](const TThing& t) {
         // The quoted name is read first, so the keys inside it are not taken as parts; italic
         // stays off because no style part follows the name.
         return t.Font.Name == "A size=20 color=$FF style=italic" && t.Font.Size == 12 &&
                t.Font.Color == 0x10 && !t.Font.Italic;
       },
       "name holding every part key"},
      {"font style=italic size=9 name=\"Mystyle=x\" color=$00000010",
       [](const TThing& t) {
         // Parts may come before the name and are still taken.
         return t.Font.Name == "Mystyle=x" && t.Font.Size == 9 && t.Font.Italic &&
                t.Font.Color == 0x10;
       },
       "parts before the name"},
      {"font style=strikeout,bold",
       [](const TThing& t) { return t.Font.StrikeOut && t.Font.Bold && !t.Font.Underline; },
       "style order free"},
  };
  // Each line is loaded as the only line of a one-record file, so every case starts from a fresh
  // object.
  for (const OddLine& c : cases) {
    LoadText(std::string("PXTEST\n") + c.line + "\n");
    // A null here means the line stopped the record from making an object at all.
    ASSERT_NE(Loaded(0), nullptr) << c.line;
    EXPECT_TRUE(c.expect(*Loaded(0))) << c.why << ": " << c.line;
  }
}

TEST_F(FileLoaderTest, RecordsAreRoutedByTagAndKey) {
  // Text before the first tag and the lines of the unknown PXUNKNOWN record are ignored; blank
  // lines and CR LF are accepted, and each PXTEST tag starts a new object.
  LoadText("junk before any record\n"
           "PXUNKNOWN\n"
           "count 1\n"
           "\r\n"
           "PXTEST\r\n"
           "flag true\r\n"
           "\n"
           "count 11\r\n"
           "PXOTHER\n"
           "count 3\n"
           "PXTEST\n"
           "name \"second\"\n"
           "count 22\n");
  ASSERT_EQ(Created.size(), 2u) << "PXOTHER's factory makes nothing; its lines are skipped";
  EXPECT_TRUE(Created[0]->Flag);
  EXPECT_EQ(Created[0]->Count, 11) << "keys in any order, CR LF accepted";
  EXPECT_EQ(Created[1]->Count, 22);
  EXPECT_EQ(Created[1]->Name, "second");
}

TEST(ProjectText, WhatBeginsAsAProject) {
  const struct {
    std::string Text;
    bool Project;
  } cases[] = {
      {"", true},
      {" \r\n\n", true},
      {"PXSHEET\n", true},
      {"notiz\r\nPXGENERAL\n", true},
      {"\xEF\xBB\xBFPXGENERAL\nPXSHEET\n", true}, // a byte order mark hides only its line
      {"Einkaufsliste\nMilch\n", false},
      {"xPXSHEET\n", false},
      {"P\nX\n", false},
      {std::string("ab\0\nPXSHEET\n", 11), false},
      {"\x01\x7f\nPXSHEET", false},
      {"Kopf\x1b[0m\nPXSHEET", false},
  };
  // A file counts as a project when its first line that is not blank is a tag; a byte order mark
  // is ignored, and a control character anywhere in the head refuses the file.
  for (const auto& c : cases)
    EXPECT_EQ(IsProjectText(c.Text), c.Project) << c.Text;
}

TEST_F(FileLoaderTest, EmptyOrMissingFiles) {
  // An empty file loads successfully and makes no object.
  LoadText("");
  EXPECT_TRUE(Created.empty());
  // A missing file makes LoadAll fail.
  EXPECT_FALSE(FileLoad.LoadAll(TempName("does-not-exist.pexa")));
}

TEST_F(FileLoaderTest, ValueCopyCopiesEveryEntryEvenUnwritten) {
  TThing a, b;
  a.Count = 5;
  a.Name = "copy";
  a.X = 100;
  a.Y = 200;
  a.Font.Name = "Serif";
  a.Captions[3] = "hidden member";
  // ValueCopy copies from the second argument into the first, entry by entry, including caption3,
  // which is never written because Used is 2.
  ThingSet->ValueCopy(&b, &a);
  EXPECT_EQ(b.Count, 5);
  EXPECT_EQ(b.Name, "copy");
  EXPECT_EQ(b.X, 100);
  EXPECT_EQ(b.Y, 200);
  EXPECT_EQ(b.Font.Name, "Serif");
  EXPECT_EQ(b.Captions[3], "hidden member");
}

TEST_F(FileLoaderTest, SaveReplacesTheFileOnlyWhenItCanWrite) {
  TThing t;
  // A missing directory makes the save fail before anything is written.
  EXPECT_FALSE(SaveThings(TempName("no-such-dir/x.pexa"), {&t}));

  const std::string file = TempName("atomic.pexa");
  WriteFile(file, "old\n");
  // The save must keep this mode, whatever the umask would give a new file.
  chmod(file.c_str(), 0640);
  ASSERT_TRUE(SaveThings(file, {&t, &t}));
  // rfind with position 0 tests whether the text begins with the given record.
  EXPECT_EQ(ReadFile(file).rfind("PXTEST\ncount 7\n", 0), 0u);
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file keeps its permissions";

  // A path that is a directory cannot be replaced: the save fails and the directory stays.
  const std::string dir = TempName("atomic-dir.pexa");
  mkdir(dir.c_str(), 0755);
  // Saving onto a directory fails, and the directory is still there afterwards.
  EXPECT_FALSE(SaveThings(dir, {&t}));
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(FileLoaderTest, NoLineBreakReachesARecord) {
  TThing t;
  // Each line break, "\n" and "\r\n" alike, becomes one blank on writing:
  // "Kessel\nPXSHEET\r\nname" is written as "Kessel PXSHEET name".
  t.Name = "Kessel\nPXSHEET\r\nname \"x\"";
  t.Font.Name = "Sans\rSerif";
  const std::string file = TempDir.File("umbruch.pexa");
  ASSERT_TRUE(SaveThings(file, {&t}));
  const std::string text = ReadFile(file);
  // PXSHEET inside the quoted name must not start a line, or a loader would see a phantom record.
  EXPECT_NE(text.find("\nname \"Kessel PXSHEET name \"x\"\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("font name=\"Sans Serif\""), std::string::npos) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
  Created.clear();
  ASSERT_TRUE(FileLoad.LoadAll(file));
  ASSERT_EQ(Created.size(), 1u) << "one record, no phantom";
  EXPECT_EQ(Created[0]->Name, "Kessel PXSHEET name \"x\"");
  // Count still has its default of 7 because no count line was written, but the check shows that
  // reading did not stop at the name.
  EXPECT_EQ(Created[0]->Count, t.Count) << "the lines after the name still belong to the record";
}

// Tests run as root here, and root may write anything: saving goes by the permission bits, so
// it behaves the same for every user.
TEST_F(FileLoaderTest, SaveIntoAReadOnlyFolderWritesInPlace) {
  const std::string file = TempDir.File("anlage.pexa");
  WriteFile(file, "old\n");
  chmod(file.c_str(), 0640);
  // Comparing the inode after the save tells apart a file that was written in place from one that
  // was replaced by a new file.
  const ino_t inode = StatOf(file).st_ino;
  // A 0555 folder forbids creating names in it, so no temporary file can be made beside the
  // project.
  chmod(TempDir.Path().c_str(), 0555);
  const TScopeExit writable([&] { chmod(TempDir.Path().c_str(), 0700); }); // so it can be removed
  TThing t;
  EXPECT_TRUE(SaveThings(file, {&t}));
  EXPECT_EQ(ReadFile(file).rfind("PXTEST\ncount 7\n", 0), 0u);
  EXPECT_EQ(StatOf(file).st_ino, inode) << "the file itself was written";
  EXPECT_EQ(StatOf(file).st_mode & 07777, 0640u);
  // Nothing but the project is left in the folder: no temporary file and no backup.
  EXPECT_EQ(NamesIn(TempDir), std::vector<std::string>{"anlage.pexa"});
  // A file that is not there cannot be made in a read-only folder.
  EXPECT_FALSE(SaveThings(TempDir.File("neu.pexa"), {&t}));
  EXPECT_EQ(NamesIn(TempDir), std::vector<std::string>{"anlage.pexa"});
}

TEST_F(FileLoaderTest, ReadOnlyOrSpecialFilesAreNotReplaced) {
  const std::string readOnly = TempDir.File("geschuetzt.pexa");
  WriteFile(readOnly, "old\n");
  chmod(readOnly.c_str(), 0444);
  const std::string pipe = TempDir.File("leitung.pexa"); // nobody reads it: opening it would block
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  TThing t;
  // The read-only file is refused, keeps its content and mode, and no temporary file is left
  // beside it.
  EXPECT_FALSE(SaveThings(readOnly, {&t}));
  EXPECT_EQ(ReadFile(readOnly), "old\n");
  EXPECT_EQ(StatOf(readOnly).st_mode & 07777, 0444u);
  // The FIFO is refused and stays a FIFO; the save does not put a regular file in its place.
  EXPECT_FALSE(SaveThings(pipe, {&t}));
  EXPECT_TRUE(S_ISFIFO(StatOf(pipe).st_mode));
  EXPECT_EQ(NamesIn(TempDir), (std::vector<std::string>{"geschuetzt.pexa", "leitung.pexa"}));
}

TEST_F(FileLoaderTest, TemporaryFileOfAnInterruptedSaveIsRemovedByTheNextSave) {
  const std::string file = TempDir.File("anlage.pexa");
  WriteFile(file, "old\n");
  // A save killed while it writes its temporary file.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child makes the temporary file of a save, writes part of a record and kills itself
    // before it can finish or clean up.
    std::string temp;
    const int fd = CreateSaveTemp(file, temp);
    if (fd >= 0 && write(fd, "PXTE", 4) == 4) raise(SIGKILL);
    // Reached only if creating or writing failed; _exit skips the test framework's exit handlers,
    // and the WIFSIGNALED check then fails.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // The project and the temporary file of the killed save.
  ASSERT_EQ(NamesIn(TempDir).size(), 2u) << "the killed save left its temporary file";
  // A save still running in another process keeps its own.
  std::string running;
  // This descriptor stays open across the save below; its file must survive while the orphan of
  // the killed child is removed.
  const int fd = CreateSaveTemp(file, running);
  ASSERT_GE(fd, 0);

  TThing t;
  ASSERT_TRUE(SaveThings(file, {&t}));
  EXPECT_EQ(ReadFile(file).rfind("PXTEST\n", 0), 0u);
  const std::string runningName = running.substr(running.find_last_of('/') + 1);
  // Only the project and the temporary file of the running save are left.
  EXPECT_EQ(NamesIn(TempDir), (std::vector<std::string>{"anlage.pexa", runningName}));
  // Closed only after the check, so the temporary file counts as in use for the whole save.
  close(fd);
}

TEST_F(FileLoaderTest, SaveKeepsTheOwnerWhereItMay) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const std::string file = TempDir.File("fremd.pexa");
  WriteFile(file, "old\n");
  // An owner and group that are not the current user; root may hand the file to them.
  ASSERT_EQ(chown(file.c_str(), 4321, 4321), 0);
  // 0666 lets others write the file, so the save goes by the permission bits as the note above
  // FileLoaderTest's read-only folder test describes.
  chmod(file.c_str(), 0666); // others (root here) may write it
  TThing t;
  ASSERT_TRUE(SaveThings(file, {&t}));
  EXPECT_EQ(StatOf(file).st_uid, 4321u);
  EXPECT_EQ(StatOf(file).st_gid, 4321u);
  // The owner, group and mode of the old file all carry over to the saved one.
  EXPECT_EQ(StatOf(file).st_mode & 07777, 0666u);
}

TEST_F(FileLoaderTest, MissingSetIsReportedAndSkipped) {
  std::string shown;
  const TSwapGuard message(FileLoad.ShowMessage, [&](const std::string& m) { shown = m; });
  TThing t;
  const TSwapGuard items(FileLoad.ProjectItems, [&](std::vector<TFLSaveItem>& out) {
    // An item without a set is reported through ShowMessage and skipped; the save still succeeds
    // and the file begins with the next record.
    out.push_back({nullptr, &t});
    out.push_back({ThingSet, &t});
  });
  const std::string file = TempName("noset.pexa");
  ASSERT_TRUE(FileLoad.SaveAll(file));
  EXPECT_EQ(shown, "PXFileLoadSet not assigned in Unit uInit!");
  EXPECT_EQ(ReadFile(file).rfind("PXTEST\n", 0), 0u);
}

} // namespace
