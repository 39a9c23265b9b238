// Property panel: showing listings, committing edits to the right target, the per-kind rules.
#include "PanelFixture.h"

#include "TestSupport.h"
#include "protocol/uLists.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// Each accessor takes the edited object on every call and casts it with Tg, so one listing can
// serve any number of TTarget objects without holding on to any of them.
TEEGetter<std::string> GetText = [](TFLObject o) { return Tg(o)->Text; };
TEESetter<std::string> SetText = [](TFLObject o, std::string v) { Tg(o)->Text = v; };
TEEGetter<int32_t> GetA = [](TFLObject o) { return Tg(o)->A; };
TEESetter<int32_t> SetA = [](TFLObject o, int32_t v) { Tg(o)->A = v; };
TEEGetter<int32_t> GetB = [](TFLObject o) { return Tg(o)->B; };
TEESetter<int32_t> SetB = [](TFLObject o, int32_t v) { Tg(o)->B = v; };
TEEGetter<double> GetX = [](TFLObject o) { return Tg(o)->X; };
TEESetter<double> SetX = [](TFLObject o, double v) { Tg(o)->X = v; };
TEEGetter<double> GetY = [](TFLObject o) { return Tg(o)->Y; };
TEESetter<double> SetY = [](TFLObject o, double v) { Tg(o)->Y = v; };
TEEGetter<int32_t> GetColor = [](TFLObject o) { return Tg(o)->Color; };
TEESetter<int32_t> SetColor = [](TFLObject o, int32_t v) { Tg(o)->Color = v; };
TEEGetter<TFontDesc> GetFont = [](TFLObject o) { return Tg(o)->Font; };
TEESetter<TFontDesc> SetFont = [](TFLObject o, TFontDesc v) { Tg(o)->Font = v; };

/// Types text into a field (replacing it) and presses Enter.
void Enter(QLineEdit* edit, const QString& text) {
  // setText replaces the whole text without key events; the Return key then ends editing, which
  // makes the field commit its text or reject it.
  edit->setText(text);
  QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

// A typed but unended edit must reach the object that was shown when it was typed, not the one
// shown next.
TEST_F(PanelTest, PendingTextGoesToThePreviousTargetOnShowAndOnHide) {
  Activate();
  auto* listing = new TEEListing;
  auto* field = TEEEZeichenfeld::Add("Name", GetText, SetText);
  TTarget a{"alpha"}, b{"beta"};

  // Showing a listing loads every field from the given target through its getter.
  TPropertyEditor::ShowListing(listing, &a);
  EXPECT_EQ(field->Edit->text(), "alpha");
  field->Edit->setFocus();
  QTest::keyClicks(field->Edit, "X");
  EXPECT_EQ(a.Text, "alpha") << "typing alone changes nothing";

  // Order matters here: the pending "alphaX" is first written to a, and only then are the fields
  // reloaded from b, so b never sees the typed X.
  TPropertyEditor::ShowListing(listing, &b);
  EXPECT_EQ(a.Text, "alphaX");
  EXPECT_EQ(b.Text, "beta");
  EXPECT_EQ(field->Edit->text(), "beta");

  field->Edit->setFocus();
  QTest::keyClicks(field->Edit, "Y");
  // Hiding commits the pending "betaY" to b before the panel drops its target.
  TPropertyEditor::HidePanel();
  EXPECT_EQ(b.Text, "betaY");
  EXPECT_FALSE(TPropertyEditor::PanelVisible());

  TPropertyEditor::ShowListing(listing, &a);
  // With the panel shown again for a, Enter commits at once, without a focus change or another
  // show.
  Enter(field->Edit, "gamma");
  EXPECT_EQ(a.Text, "gamma");
}

// A closed panel has no target: the instrument it showed may be deleted right after, so a late
// end of editing (a focus change long after the panel closed) writes nowhere.
TEST_F(PanelTest, ClosedPanelWritesNoLateEdit) {
  Activate();
  auto* listing = new TEEListing;
  auto* field = TEEEZeichenfeld::Add("Name", GetText, SetText);
  TTarget a{"alpha"};
  TPropertyEditor::ShowListing(listing, &a);
  TPropertyEditor::HidePanel();
  // HidePanel clears the target, so a later commit has no object to write to.
  EXPECT_EQ(TPropertyEditor::TargetObject, nullptr);
  field->Edit->setText(QStringLiteral("late"));
  // Calling OnEditingDone directly stands in for the end of editing, without needing the field to
  // hold focus.
  field->Edit->OnEditingDone(); // as the field's focus-out or Enter would
  EXPECT_EQ(a.Text, "alpha");
}

// Moving focus inside the same window ends editing in the field that loses it.
TEST_F(PanelTest, FocusMovedToAnotherControlOfTheWindowCommits) {
  Activate();
  auto* listing = new TEEListing;
  auto* field = TEEEZeichenfeld::Add("Name", GetText, SetText);
  auto* other = TEEEZeichenfeld::Add("Other", GetText, [](TFLObject, std::string) {});
  TTarget a{"a"};
  TPropertyEditor::ShowListing(listing, &a);
  field->Edit->setFocus();
  // Focus changes only once the window is active, so the test waits; without focus the field would
  // get no focus-out and nothing would be committed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->Edit->hasFocus(); }));
  QTest::keyClicks(field->Edit, "b");
  // The other field's setter discards its value, so only the first field's commit can change
  // a.Text.
  other->Edit->setFocus();
  EXPECT_EQ(a.Text, "ab");
}

// A pasted text with line breaks would break the record it is saved in: every text field of
// the panel takes one line.
TEST_F(PanelTest, TextFieldsTakeOneLine) {
  Activate();
  auto* listing = new TEEListing;
  TEEGetter<bool> getOn = [](TFLObject o) { return Tg(o)->On; };
  TEESetter<bool> setOn = [](TFLObject o, bool v) { Tg(o)->On = v; };
  // Four row kinds are paired with a name for the failure message; each exposes its line edit as
  // Edit.
  const std::pair<const char*, TEEEdit*> fields[] = {
      {"text", TEEEZeichenfeld::Add("Name", GetText, SetText)->Edit},
      {"text with switch",
       TEEEZeichenUAuswahl::Add("Name", "Zeigen", GetText, SetText, getOn, setOn)->Edit},
      {"rule", TEEEEingang::Add(GetText, SetText)->Edit},
      {"file name", TEEEDateiauswahl::Add("Datei", GetText, SetText)->Edit}};
  for (const auto& [kind, edit] : fields) {
    TTarget t{"alt"};
    TPropertyEditor::ShowListing(listing, &t);
    // The clipboard holds an LF and a CRLF; the expected text shows that each line end, CRLF
    // counted as one, becomes a single space.
    QApplication::clipboard()->setText(QStringLiteral("Kessel\nPXSHEET\r\nname \"x\""));
    edit->setFocus();
    // Selecting everything makes the paste replace "alt" instead of inserting into it.
    edit->selectAll();
    QTest::keySequence(edit, QKeySequence::Paste);
    EXPECT_EQ(edit->text().toStdString(), "Kessel PXSHEET name \"x\"") << kind;
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(t.Text, "Kessel PXSHEET name \"x\"") << kind;
    // A text set by the program (a name read from a file) is shown on one line as well.
    edit->setText(QStringLiteral("a\rb"));
    EXPECT_EQ(edit->text().toStdString(), "a b") << kind;
    // The panel must let go of t before t leaves the loop body, or a later commit would write to a
    // destroyed object.
    TPropertyEditor::HidePanel(); // before t goes
  }
}

// Re-showing one listing for another target reloads the values but leaves the scroll position
// alone.
TEST_F(PanelTest, SameListingForTwoTargetsKeepsScrollPosition) {
  auto* listing = new TEEListing;
  TEEEZeichenfeld* first = TEEEZeichenfeld::Add("Name", GetText, SetText);
  // Twenty extra rows make the listing taller than the scroll area, so the scroll bar gets a
  // range.
  for (int i = 0; i < 20; ++i)
    TEEEIntFeld::Add("Zahl", GetA, SetA);
  TTarget a{"one"}, b{"two"};
  TPropertyEditor::ShowListing(listing, &a);
  QScrollBar* bar = listing->ScrollArea->verticalScrollBar();
  // The range appears only after layout has run, so the test waits for it before scrolling.
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }));
  bar->setValue(100);
  TPropertyEditor::ShowListing(listing, &b);
  EXPECT_EQ(bar->value(), 100);
  EXPECT_EQ(first->Edit->text(), "two");
}

TEST_F(PanelTest, MissingListingShowsTheMessageAndAnEmptyPanel) {
  auto* listing = new TEEListing;
  TEEETitel::Add("T");
  TTarget a;
  TPropertyEditor::ShowListing(listing, &a);
  // A null listing reports through ShowMessage, which SetUp routes into Messages, and hides the
  // listing shown before.
  TPropertyEditor::ShowListing(nullptr, &a);
  EXPECT_EQ(Messages, "EEList nicht initialisiert! Fehlender Aufruf von EEInit in uInit?");
  EXPECT_TRUE(listing->ScrollArea->isHidden());
}

TEST_F(PanelTest, EntriesStackAndRelayoutSkipsHiddenOnes) {
  auto* listing = new TEEListing;
  TEEETitel* title = TEEETitel::Add("Titel");
  TEEELinie* line = TEEELinie::Add();
  TEEEBeschreibung* text = TEEEBeschreibung::Add(200, "Hilfe");
  TEEEIntFeld* after = TEEEIntFeld::Add("Zahl", GetA, SetA);
  EXPECT_EQ(title->geometry(), QRect(0, 0, 380, 40));
  EXPECT_EQ(line->geometry(), QRect(0, 40, 380, 1));
  EXPECT_EQ(text->geometry(), QRect(0, 41, 380, 200));
  EXPECT_EQ(after->y(), 241);

  TTarget a;
  TPropertyEditor::ShowListing(listing, &a);
  text->hide();
  // Relayout leaves out the hidden help text, so the number row moves up to 41; showing it again
  // restores 241.
  TPropertyEditor::RelayoutListing();
  EXPECT_EQ(after->y(), 41);
  text->show();
  TPropertyEditor::RelayoutListing();
  EXPECT_EQ(after->y(), 241);
}

// A help text breaks its line wherever the text has a line end, whichever it is: CR LF, LF or a
// lone CR. The row keeps the text as it was given.
TEST_F(PanelTest, HelpTextBreaksAtEveryLineEnd) {
  new TEEListing;
  // The heights at width 360 of a one-line and a two-line text are the reference for the cases
  // below.
  const int oneLine = TEEEBeschreibung::Add(100, "Erster Absatz")->TextBox->heightForWidth(360);
  const int twoLines =
      TEEEBeschreibung::Add(100, "Erster Absatz\nZweiter Absatz")->TextBox->heightForWidth(360);
  ASSERT_GT(twoLines, oneLine);
  // CR LF, LF and a lone CR must each give the same displayed text with one LF and the same
  // two-line height, while Text keeps the original line end.
  for (const char* end : {"\r\n", "\n", "\r"}) {
    const std::string text = std::string("Erster Absatz") + end + "Zweiter Absatz";
    TEEEBeschreibung* help = TEEEBeschreibung::Add(100, text);
    EXPECT_EQ(help->TextBox->text(), QStringLiteral("Erster Absatz\nZweiter Absatz"));
    EXPECT_EQ(help->TextBox->heightForWidth(360), twoLines) << "two lines";
    EXPECT_EQ(help->Text.toStdString(), text);
  }
}

TEST_F(PanelTest, CaptionsAreCutToTheirLengths) {
  new TEEListing;
  const std::string longText(40, 'x');
  auto* pair = TEEEIntPaar::Add(longText, "Breite1234567", "Höhe", GetA, SetA, GetB, SetB);
  auto* twin = TEEERealDoppel::Add(longText, longText, GetX, SetX, GetY, SetY);
  // The 40-character captions are cut to 32; the sub-caption "Breite1234567" of 13 characters is
  // cut to 10, giving "Breite1234", and the shorter "Höhe" stays whole.
  EXPECT_EQ(pair->Caption.size(), 32);
  EXPECT_EQ(pair->SubLabel1->text(), "Breite1234");
  EXPECT_EQ(pair->SubLabel2->text(), "Höhe");
  EXPECT_EQ(twin->Caption2.size(), 32);
}

// Integer fields take decimal digits only; a rejected text stays and never reaches the target.
TEST_F(PanelTest, IntegerFieldRules) {
  // Only plain decimal digits up to INT32_MAX are accepted: a sign, a blank, a letter or an empty
  // text fails, 2147483648 is one past the limit and fails, and "007" is taken as 7.
  struct Case {
    const char* text;
    bool accepted;
    int32_t value;
  } cases[] = {{"12", true, 12},
               {"-5", false, 0},
               {"+5", false, 0},
               {" 5", false, 0},
               {"5a", false, 0},
               {"", false, 0},
               {"2147483647", true, INT32_MAX},
               {"2147483648", false, 0},
               {"007", true, 7}};
  auto* listing = new TEEListing;
  auto* field = TEEEIntFeld::Add("Zahl", GetA, SetA);
  for (const Case& c : cases) {
    TTarget t;
    // 99 marks the untouched value, so any write by a rejected text would show.
    t.A = 99;
    TPropertyEditor::ShowListing(listing, &t);
    Enter(field->Edit, c.text);
    EXPECT_EQ(t.A, c.accepted ? c.value : 99) << c.text;
    // An accepted text is shown again as the stored number ("007" becomes "7"); a rejected one
    // stays as typed.
    EXPECT_EQ(field->Edit->text().toStdString(), c.accepted ? std::to_string(c.value) : c.text)
        << c.text;
  }
}

// Number fields accept one "," or "." and an exponent; after a valid value the field shows
// the value as the target keeps it.
TEST_F(PanelTest, NumberFieldRules) {
  struct Case {
    const char* text;
    bool accepted;
    double value;
  } cases[] = {{"1,5", true, 1.5},  {"1.5", true, 1.5}, {"-2", true, -2}, {"1e3", true, 1000},
               {"1,5,3", false, 0}, {"abc", false, 0},  {"", false, 0}};
  auto* listing = new TEEListing;
  // The setter clamps at 100, so the field must show what the target kept, not what was typed.
  auto* field = TEEERealFeld::Add("Zahl", GetX, [](TFLObject o, double v) {
    Tg(o)->X = v > 100 ? 100 : v; // the target clamps
  });
  for (const Case& c : cases) {
    TTarget t;
    t.X = 7;
    TPropertyEditor::ShowListing(listing, &t);
    Enter(field->Edit, c.text);
    // For "1e3" the parsed 1000 is clamped to 100, so both the target and the field show 100; a
    // rejected text leaves 7.
    const double kept = c.accepted ? (c.value > 100 ? 100 : c.value) : 7;
    EXPECT_EQ(t.X, kept) << c.text;
    EXPECT_EQ(field->Edit->text().toStdString(),
              c.accepted ? FloatToStr(kept) : std::string(c.text))
        << c.text;
  }
}

TEST_F(PanelTest, PairsCommitOneFieldAndDifferInReload) {
  auto* listing = new TEEListing;
  auto* ints = TEEEIntPaar::Add("Abmaße", "Breite", "Höhe", GetA, SetA, GetB, SetB);
  auto* reals = TEEERealPaar::Add("Bereich", "min", "max", GetX, SetX, GetY, SetY);
  TTarget t;
  t.A = 10, t.B = 20, t.X = 1, t.Y = 2;
  TPropertyEditor::ShowListing(listing, &t);

  // Edit2 gets "77" without ending its editing, to show that ending Edit1 does not parse Edit2.
  ints->Edit2->setText("77");
  Enter(ints->Edit1, "abc");
  EXPECT_EQ(t.A, 10);
  EXPECT_EQ(t.B, 20) << "only the ended field is parsed";
  EXPECT_EQ(ints->Edit1->text(), "abc");
  Enter(ints->Edit2, "30");
  EXPECT_EQ(t.B, 30);

  // Unlike the integer pair, which keeps the rejected "abc", the real pair reloads the stored 1
  // into the field after a rejection.
  Enter(reals->Edit1, "abc");
  EXPECT_EQ(t.X, 1);
  EXPECT_EQ(reals->Edit1->text().toStdString(), FloatToStr(1));
  // A comma works as the decimal separator: "2,5" is stored as 2.5.
  Enter(reals->Edit2, "2,5");
  EXPECT_EQ(t.Y, 2.5);
}

TEST_F(PanelTest, TwoNumberEntrySendsBothFields) {
  auto* listing = new TEEListing;
  std::vector<std::string> calls;
  // Ending either field of this entry calls both setters in order, first and second; A is written
  // again with its unchanged 4.
  auto* twin = TEEEIntDoppel::Add(
      "Anzahl", "Stellen", GetA,
      [&](TFLObject o, int32_t v) { calls.push_back("1"), Tg(o)->A = v; }, GetB,
      [&](TFLObject o, int32_t v) { calls.push_back("2"), Tg(o)->B = v; });
  TTarget t;
  t.A = 4, t.B = 5;
  TPropertyEditor::ShowListing(listing, &t);
  Enter(twin->Edit2, "9");
  EXPECT_EQ(calls, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(t.A, 4);
  EXPECT_EQ(t.B, 9);
}

TEST_F(PanelTest, ColourFieldTakesDecimalAndHexadecimal) {
  auto* listing = new TEEListing;
  auto* colour = TEEEFarbe::Add("Farbe", GetColor, SetColor);
  // The decimal "255" and the hexadecimal "$000000FF" give the same value; on a fresh show the
  // field displays it as "$" with eight hex digits.
  for (const char* text : {"255", "$000000FF"}) {
    TTarget t;
    TPropertyEditor::ShowListing(listing, &t);
    Enter(colour->Edit, text);
    EXPECT_EQ(t.Color, 255) << text;
    EXPECT_EQ(colour->Swatch->Color(), 255);
    TPropertyEditor::ShowListing(listing, &t);
    EXPECT_EQ(colour->Edit->text(), "$000000FF");
  }
  TTarget t;
  t.Color = 7;
  TPropertyEditor::ShowListing(listing, &t);
  // A text that is neither form is rejected and the colour stays 7.
  Enter(colour->Edit, "rot");
  EXPECT_EQ(t.Color, 7);
}

TEST_F(PanelTest, ColourDialogOkWritesSwatchFieldAndTarget) {
  auto* listing = new TEEListing;
  auto* colour = TEEEFarbe::Add("Farbe", GetColor, SetColor);
  TTarget t;
  TPropertyEditor::ShowListing(listing, &t);
  // The dialog is armed before the click because the click runs the modal dialog and returns only
  // once it has closed.
  AcceptNextDialog(
      [](QDialog* d) { static_cast<QColorDialog*>(d)->setCurrentColor(QColor(0x11, 0x22, 0x33)); });
  QTest::mouseClick(colour->Button, Qt::LeftButton);
  // QColor(0x11, 0x22, 0x33) is stored with red in the low byte and blue in the third, giving
  // 0x00332211.
  EXPECT_EQ(t.Color, 0x00332211);
  EXPECT_EQ(colour->Edit->text(), "$00332211");
  EXPECT_EQ(colour->Swatch->Color(), 0x00332211);
}

// The rows of a numbered family each edit their own member: the member number is part of the
// row's accessors, and the object is handed to them on every call.
TEST_F(PanelTest, FamilyRowsEditTheirOwnMember) {
  // Built once; each pass of the loop captures i by value, so row 3's accessors use Colors[3] and
  // row 5's use Colors[5].
  static const TPropertyTable table = [] {
    TPropertyTable t;
    for (int i : {3, 5})
      t.Color("color" + std::to_string(i), {[i](TFLObject o) { return Tg(o)->Colors[i]; },
                                            [i](TFLObject o, int32_t v) { Tg(o)->Colors[i] = v; }})
          .Row(ColorRow("Farbe " + std::to_string(i)));
    return t;
  }();
  // BuildPage makes one entry for each row of the table, here the two colour rows in table order.
  TEEListing* listing = BuildPage(table);
  ASSERT_EQ(listing->Entries.size(), 2u);
  auto* c3 = static_cast<TEEEFarbe*>(listing->Entries[0]);
  auto* c5 = static_cast<TEEEFarbe*>(listing->Entries[1]);
  TTarget t;
  t.Colors[3] = 0x30, t.Colors[5] = 0x50;
  TPropertyEditor::ShowListing(listing, &t);
  EXPECT_EQ(c3->Edit->text().toStdString(), ColorToText(0x30));
  EXPECT_EQ(c5->Edit->text().toStdString(), ColorToText(0x50));
  // Writing 81 through the row of member 5 must leave member 3 at 0x30.
  Enter(c5->Edit, "81");
  EXPECT_EQ(t.Colors[5], 81);
  EXPECT_EQ(t.Colors[3], 0x30);
}

TEST_F(PanelTest, FontSizeFallsBackAndTheNameIsStillSent) {
  auto* listing = new TEEListing;
  auto* font = TEEEFont::Add("Schrift", GetFont, SetFont);
  TTarget t;
  t.Font.Name = "Sans";
  t.Font.Size = 10;
  // 0x20000000 is the value the test uses for the platform's default colour; the swatch shows it
  // as 0.
  t.Font.Color = 0x20000000; // the platform's default colour
  TPropertyEditor::ShowListing(listing, &t);
  EXPECT_EQ(font->Swatch->Color(), 0) << "default colour shown as black";
  // The name is changed without a commit of its own; ending the size field sends the whole font,
  // so "Serif" arrives although the size "12a" is rejected.
  font->NameEdit->setText("Serif");
  Enter(font->SizeEdit, "12a");
  EXPECT_EQ(t.Font.Name, "Serif");
  EXPECT_EQ(t.Font.Size, 10);
  // After the rejected size, the field falls back to the stored 10.
  EXPECT_EQ(font->SizeEdit->text(), "10");
  Enter(font->SizeEdit, "14");
  EXPECT_EQ(t.Font.Size, 14);
}

TEST_F(PanelTest, FontDialogOkSendsTheChosenFont) {
  auto* listing = new TEEListing;
  auto* font = TEEEFont::Add("Schrift", GetFont, SetFont);
  TTarget t;
  TPropertyEditor::ShowListing(listing, &t);
  // Only the size and the underline are checked exactly; the name is checked only for not being
  // empty, since the font the dialog reports may differ from the one set.
  AcceptNextDialog([](QDialog* d) {
    QFont f(QStringLiteral("Serif"), 17);
    f.setUnderline(true);
    static_cast<QFontDialog*>(d)->setCurrentFont(f);
  });
  // The click opens the font dialog; on OK the chosen size 17 also appears in the size field.
  QTest::mouseClick(font->Button, Qt::LeftButton);
  EXPECT_FALSE(t.Font.Name.empty());
  EXPECT_EQ(t.Font.Size, 17);
  EXPECT_TRUE(t.Font.Underline);
  EXPECT_EQ(font->SizeEdit->text(), "17");
}

// A switch click and a pick in the drop-down list reach the target at once, without Enter or a
// focus change.
TEST_F(PanelTest, SwitchAndChoiceAreWrittenAtOnce) {
  auto* listing = new TEEListing;
  auto* sw = TEEEAuswahlFeld::Add(
      "Rahmen", "an", [](TFLObject o) { return Tg(o)->On; },
      [](TFLObject o, bool v) { Tg(o)->On = v; });
  auto* box = TEEEAuswahlbox::Add(
      "Modus", {"Strecken", "Feste Breite", "Feste Höhe"},
      [](TFLObject o) { return Tg(o)->Choice; }, [](TFLObject o, int32_t v) { Tg(o)->Choice = v; });
  TTarget t;
  t.Choice = 1;
  TPropertyEditor::ShowListing(listing, &t);
  EXPECT_EQ(box->Box->currentIndex(), 1);
  EXPECT_EQ(box->Box->count(), 3);
  // Clicking at a point inside the switch toggles it and writes true through the setter.
  QTest::mouseClick(sw->Switch, Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_TRUE(t.On);
  // setCurrentIndex alone would not emit activated, so the signal is raised directly.
  box->Box->activated(2); // what a user's pick in the drop-down list emits
  EXPECT_EQ(t.Choice, 2);
}

TEST_F(PanelTest, RuleEntriesHaveTheirCaptionsSignsAndColours) {
  new TEEListing;
  auto* in = TEEEEingang::Add(GetText, SetText);
  auto* out = TEEEAusgang::Add(GetText, SetText);
  auto* inSw = TEEEEingangUAuswahl::Add(
      GetText, SetText, [](TFLObject) { return true; }, [](TFLObject, bool) {});
  auto* outSw = TEEEAusgangUAuswahl::Add(
      GetText, SetText, [](TFLObject) { return true; }, [](TFLObject, bool) {});
  // Input rows show "=" on a light blue background, output rows show "=>" on a light green one;
  // the plain output row's sign sits at x 118.
  EXPECT_EQ(in->Caption, "Signaleingang");
  EXPECT_EQ(in->SignLabel->text(), "=");
  EXPECT_EQ(in->palette().color(QPalette::Window), QColor(220, 237, 254));
  EXPECT_EQ(out->Caption, "Ausgang");
  EXPECT_EQ(out->SignLabel->text(), "=>");
  EXPECT_EQ(out->SignLabel->x(), 118);
  EXPECT_EQ(out->palette().color(QPalette::Window), QColor(223, 254, 220));
  EXPECT_EQ(inSw->Caption, "Eingang");
  EXPECT_EQ(inSw->Switch->text(), "Zeigen");
  EXPECT_EQ(outSw->Caption, "Signalausgang");
  EXPECT_EQ(outSw->palette().color(QPalette::Window), QColor(223, 254, 220));
}

// The rows as a user sees them: background colours of the rule rows, the silver line, the grey
// listing background. The picture is also written for a look by eye.
TEST_F(PanelTest, ScreenshotShowsRowColours) {
  auto* listing = new TEEListing;
  TEEETitel::Add("Numerische Anzeige");
  TEEELinie::Add();
  TEEEZeichenfeld::Add("Name", GetText, SetText);
  TEEEEingang::Add(GetText, SetText);
  TEEEAusgangUAuswahl::Add(
      GetText, SetText, [](TFLObject) { return true; }, [](TFLObject, bool) {});
  TEEEIntPaar::Add("Abmaße", "Breite", "Höhe", GetA, SetA, GetB, SetB);
  TEEERealDoppel::Add("Minimum", "Maximum", GetX, SetX, GetY, SetY);
  TEEEFarbe::Add("Hintergrundfarbe", GetColor, SetColor);
  TEEEFont::Add("Schrift", GetFont, SetFont);
  TEEEAuswahlbox::Add(
      "Bildmodus", {"Strecken"}, [](TFLObject) { return 0; }, [](TFLObject, int32_t) {});
  TEEELinie::Add();
  TEEEBeschreibung::Add(60, "Zeigt den Wert einer Regel als Zahl an.");
  TTarget t("Anzeige 1");
  t.Color = 0x0000FF;
  TPropertyEditor::ShowListing(listing, &t);
  // The host is grabbed with the listing at the top, so pixel positions follow the stacking rule:
  // title 0 to 39, line at 40, then rows 40 high from 41.
  const QImage shot = PropertyForm->Host()->grab().toImage();
  // A picture to look at only when asked for: PEXARO_SCREENSHOT_DIR names the folder.
  if (const QByteArray dir = qgetenv("PEXARO_SCREENSHOT_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("pexaro-panel.png")));
  // y = 41 + 40 + 20 is the middle of the second row after the line (the input row), sampled at x
  // 370 near the right edge.
  EXPECT_EQ(shot.pixelColor(370, 41 + 40 + 20), QColor(220, 237, 254)); // Signaleingang
  // One row further down lies the output row with switch, so its green is sampled at 41 + 80 + 20.
  EXPECT_EQ(shot.pixelColor(370, 41 + 80 + 20), QColor(223, 254, 220)); // Signalausgang
  EXPECT_EQ(shot.pixelColor(100, 40), QColor(192, 192, 192));           // line
  // x 5, y 20 lies within the title row, where the listing's grey background shows.
  EXPECT_EQ(shot.pixelColor(5, 20), QColor(240, 240, 240));             // listing background
}
