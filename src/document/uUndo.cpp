// The undo history of the document: steps that keep the records they changed.
#include "document/uUndo.h"

#include "core/uFileLoader.h"
#include "document/uPXControls.h"
#include "document/uSheet.h"

#include <QUndoCommand>

#include <algorithm>
#include <memory>
#include <sstream>

TUndoHistory* UndoHistory = nullptr;

namespace {

TFLSet* SheetSet() {
  for (const auto& set : FileLoad.SetList)
    if (set->Tag == "PXSHEET") return set.get();
  return nullptr;
}

std::vector<TPXElement*> InstrumentsOf(TSheet* sheet) {
  std::vector<TPXElement*> all;
  for (TPXElement* e : sheet->Elements)
    if (!e->IsSubElement) all.push_back(e);
  return all;
}

/// Makes sheet index the current one, through the tab bar when one is bound: a step is undone
/// where the user can see it, and new instruments are made on the current sheet.
void ShowSheet(int index) {
  if (SheetTabs.SelectTab)
    SheetTabs.SelectTab(index);
  else
    SheetChange(index);
}

/// Reads the lines of a sheet record into an existing sheet (name, colours, picture).
void ReadSheetRecord(TSheet* sheet, const std::string& text) {
  TFLSet* set = SheetSet();
  if (!set || text.empty()) return;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line); // the tag line
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const TPropEntry* e : set->Entries)
      if (EntryMatches(*e, line)) {
        ReadEntry(*e, static_cast<TFLObject>(sheet), line);
        break;
      }
  }
}

/// A new instrument made from its record on the current sheet; nullptr for a record of no
/// instrument class.
TPXElement* MakeInstrument(const std::string& record) {
  TFLSet* set = FileLoad.FindSet(record);
  if (!set) return nullptr;
  TPXElement* e = TPXElement::FromObject(FileLoad.LoadRecord(set, record));
  if (e) e->CreateEditComp();
  return e;
}

/// On sheet index: the remove instruments from position at go, and instruments made from
/// records take their place in the list and in the stacking order; then the sheet's own record
/// is read when one is given.
void ReplaceInstruments(int sheetIndex, size_t at, size_t remove,
                        const std::vector<std::string>& records, const std::string& sheetRecord) {
  if (sheetIndex < 0 || sheetIndex >= SheetList.Count()) return;
  ShowSheet(sheetIndex);
  if (ClosePanelAndSelection) ClosePanelAndSelection();
  TSheet* sheet = SheetList[sheetIndex];
  const std::vector<TPXElement*> before = InstrumentsOf(sheet);
  at = std::min(at, before.size());
  remove = std::min(remove, before.size() - at);
  TPXElement* anchor = at + remove < before.size() ? before[at + remove] : nullptr;
  for (size_t i = at; i < at + remove; ++i)
    DestroyElement(before[i]);
  for (const std::string& record : records) {
    auto& items = sheet->Elements.Items;
    const size_t first = items.size();
    TPXElement* e = MakeInstrument(record);
    if (!e || !anchor) continue; // without an anchor it belongs at the end, where it is
    // The instrument and its sub-elements go before the anchor, in the list and on screen.
    std::vector<TPXElement*> made(items.begin() + static_cast<long>(first), items.end());
    items.resize(first);
    items.insert(std::find(items.begin(), items.end(), anchor), made.begin(), made.end());
    e->stackUnder(anchor);
    if (e->EditComp && anchor->EditComp) e->EditComp->stackUnder(anchor->EditComp);
  }
  ReadSheetRecord(sheet, sheetRecord);
  sheet->UpdateExtent();
}

/// Adds a sheet at index with the records of its background and instruments.
void InsertSheet(int index, const TSheetRecords& records) {
  if (SheetTabs.NewTab)
    SheetTabs.NewTab();
  else
    AddSheet();
  const int last = SheetList.Count() - 1;
  for (int i = last; i > index; --i) {
    if (SheetTabs.ExchangeTabs)
      SheetTabs.ExchangeTabs(i - 1);
    else
      MoveSheet(i - 1, i);
  }
  ReplaceInstruments(index, 0, 0, records.Elements, records.Sheet);
}

void RemoveSheet(int index) {
  if (index < 0 || index >= SheetList.Count() || SheetList.Count() < 2) return;
  if (SheetTabs.DeleteTab)
    SheetTabs.DeleteTab(index);
  else
    SheetDelete(index);
}

void ExchangeSheets(int lower) {
  if (lower < 0 || lower + 1 >= SheetList.Count()) return;
  if (SheetTabs.ExchangeTabs)
    SheetTabs.ExchangeTabs(lower);
  else
    MoveSheet(lower, lower + 1);
}

/// Runs f with the history replaying, so that what f causes is not recorded.
template <class F> void Replay(F f) {
  const bool was = UndoHistory && UndoHistory->Replaying;
  if (UndoHistory) UndoHistory->Replaying = true;
  f();
  if (UndoHistory) UndoHistory->Replaying = was;
}

/// A step that was made before it was pushed: its first redo does nothing.
class TStep : public QUndoCommand {
public:
  explicit TStep(const QString& text) { setText(text); }
  void undo() override {
    Replay([this] { Undo(); });
  }
  void redo() override {
    if (FirstRedo) {
      FirstRedo = false;
      return;
    }
    Replay([this] { Redo(); });
  }

protected:
  virtual void Undo() = 0;
  virtual void Redo() = 0;

private:
  bool FirstRedo = true;
};

/// A change of one sheet's instruments or background: the instruments from Prefix on that
/// differ, as they were and as they became (records), and the sheet's record when it changed.
class TSheetStep : public TStep {
public:
  TSheetStep(const QString& text, int sheetIndex, TSheetRecords before, TSheetRecords after,
             TUndoMerge merge, int mergeRun)
      : TStep(text), SheetIndex(sheetIndex), MergeRun(mergeRun), Merge(merge) {
    SetStates(std::move(before), std::move(after));
  }
  bool Empty() const {
    return Removed.empty() && Inserted.empty() && SheetBefore.empty() && SheetAfter.empty();
  }
  int id() const override { return Merge; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = dynamic_cast<const TSheetStep*>(other);
    if (!next || next->MergeRun != MergeRun || next->SheetIndex != SheetIndex || !KeepsStates)
      return false;
    SetStates(std::move(FullBefore), next->FullAfter);
    setObsolete(Empty()); // a run that ends where it began is no step
    return true;
  }
  /// Only the last step of a run can be joined: the others need not keep whole sheets.
  void EndRun() {
    KeepsStates = false;
    FullBefore = {};
    FullAfter = {};
  }
  const int SheetIndex;
  const int MergeRun;

protected:
  void Undo() override {
    ReplaceInstruments(SheetIndex, Prefix, Inserted.size(), Removed, SheetBefore);
  }
  void Redo() override {
    ReplaceInstruments(SheetIndex, Prefix, Removed.size(), Inserted, SheetAfter);
  }

private:
  /// Keeps only what differs: the common start and end of the instrument lists stay out.
  void SetStates(TSheetRecords before, TSheetRecords after) {
    const auto& b = before.Elements;
    const auto& a = after.Elements;
    size_t p = 0;
    while (p < b.size() && p < a.size() && b[p] == a[p])
      ++p;
    size_t s = 0;
    while (s < b.size() - p && s < a.size() - p && b[b.size() - 1 - s] == a[a.size() - 1 - s])
      ++s;
    Prefix = p;
    Removed.assign(b.begin() + static_cast<long>(p), b.end() - static_cast<long>(s));
    Inserted.assign(a.begin() + static_cast<long>(p), a.end() - static_cast<long>(s));
    SheetBefore.clear();
    SheetAfter.clear();
    if (before.Sheet != after.Sheet) {
      SheetBefore = before.Sheet;
      SheetAfter = after.Sheet;
    }
    KeepsStates = Merge != umNone;
    if (KeepsStates) {
      FullBefore = std::move(before);
      FullAfter = std::move(after);
    }
  }

  TUndoMerge Merge;
  size_t Prefix = 0;
  std::vector<std::string> Removed, Inserted;
  std::string SheetBefore, SheetAfter;
  bool KeepsStates = false;
  TSheetRecords FullBefore, FullAfter;
};

class TSheetAddStep : public TStep {
public:
  TSheetAddStep(int index, TSheetRecords records)
      : TStep(QStringLiteral("Blatt hinzufügen")), Index(index), Records(std::move(records)) {}

protected:
  void Undo() override { RemoveSheet(Index); }
  void Redo() override { InsertSheet(Index, Records); }

private:
  int Index;
  TSheetRecords Records;
};

class TSheetDeleteStep : public TStep {
public:
  TSheetDeleteStep(int index, TSheetRecords records)
      : TStep(QStringLiteral("Blatt löschen")), Index(index), Records(std::move(records)) {}

protected:
  void Undo() override { InsertSheet(Index, Records); }
  void Redo() override { RemoveSheet(Index); }

private:
  int Index;
  TSheetRecords Records;
};

class TSheetMoveStep : public TStep {
public:
  explicit TSheetMoveStep(int lower) : TStep(QStringLiteral("Blatt verschieben")), Lower(lower) {}

protected:
  void Undo() override { ExchangeSheets(Lower); }
  void Redo() override { ExchangeSheets(Lower); }

private:
  int Lower;
};

class TSheetRenameStep : public TStep {
public:
  TSheetRenameStep(int index, std::string before, std::string after)
      : TStep(QStringLiteral("Blatt umbenennen")), Index(index), Before(std::move(before)),
        After(std::move(after)) {}

protected:
  void Undo() override { SetSheetName(Index, Before); }
  void Redo() override { SetSheetName(Index, After); }

private:
  int Index;
  std::string Before, After;
};

/// Pushes a step made already; a run that it does not join ends.
void Push(QUndoStack& stack, std::unique_ptr<QUndoCommand> step) {
  if (stack.index() > 0)
    if (auto* top = dynamic_cast<TSheetStep*>(
            const_cast<QUndoCommand*>(stack.command(stack.index() - 1)))) {
      const auto* next = dynamic_cast<const TSheetStep*>(step.get());
      if (!next || next->id() != top->id() || next->MergeRun != top->MergeRun) top->EndRun();
    }
  stack.push(step.release()); // the stack owns it
}

} // namespace

TSheetRecords RecordsOf(TSheet* sheet) {
  TSheetRecords r;
  if (TFLSet* set = SheetSet()) r.Sheet = FileLoad.SaveRecord(set, static_cast<TFLObject>(sheet));
  for (TPXElement* e : InstrumentsOf(sheet))
    r.Elements.push_back(e->FileLoadSet ? FileLoad.SaveRecord(e->FileLoadSet, e->AsObject())
                                        : std::string());
  return r;
}

TSheet* SheetOfObject(void* object) {
  for (TSheet* sheet : SheetList) {
    if (static_cast<TFLObject>(sheet) == object) return sheet;
    for (TPXElement* e : sheet->Elements)
      if (e->AsObject() == object) return sheet;
  }
  return nullptr;
}

TUndoHistory::TUndoHistory() {
  Stack.setUndoLimit(UndoLimit);
}

bool TUndoHistory::Quiet() const {
  return Replaying || FileLoad.Loading;
}

void TUndoHistory::BeginChange(TSheet* sheet, const QString& text, TUndoMerge merge, int mergeRun) {
  if (Depth++ > 0) return;
  Changing = sheet;
  if (!sheet) return;
  ChangeText = text;
  Merge = merge;
  MergeRun = mergeRun;
  Before = RecordsOf(sheet);
}

void TUndoHistory::EndChange() {
  if (Depth == 0 || --Depth > 0) return;
  TSheet* sheet = Changing;
  Changing = nullptr;
  if (!sheet) return;
  const int index = sheet->Index();
  if (index < 0) return; // the sheet went meanwhile
  auto step = std::make_unique<TSheetStep>(ChangeText, index, std::move(Before), RecordsOf(sheet),
                                           Merge, MergeRun);
  Before = {};
  if (step->Empty()) return;
  Push(Stack, std::move(step));
}

void TUndoHistory::SheetAdded(int index) {
  if (Quiet() || index < 0 || index >= SheetList.Count()) return;
  Push(Stack, std::make_unique<TSheetAddStep>(index, RecordsOf(SheetList[index])));
}

void TUndoHistory::SheetDeleting(int index) {
  if (Quiet() || index < 0 || index >= SheetList.Count()) return;
  Push(Stack, std::make_unique<TSheetDeleteStep>(index, RecordsOf(SheetList[index])));
}

void TUndoHistory::SheetsExchanged(int lower) {
  if (Quiet()) return;
  Push(Stack, std::make_unique<TSheetMoveStep>(lower));
}

void TUndoHistory::SheetRenamed(int index, const std::string& before, const std::string& after) {
  if (Quiet() || before == after) return;
  Push(Stack, std::make_unique<TSheetRenameStep>(index, before, after));
}

void TUndoHistory::Undo() {
  if (Replaying || Depth > 0) return;
  if (ClosePanelAndSelection) ClosePanelAndSelection();
  Stack.undo();
}

void TUndoHistory::Redo() {
  if (Replaying || Depth > 0) return;
  if (ClosePanelAndSelection) ClosePanelAndSelection();
  Stack.redo();
}

void TUndoHistory::Clear() {
  Stack.clear();
}

TUndoChange::TUndoChange(TSheet* sheet, const QString& text, TUndoMerge merge, int mergeRun) {
  if (!UndoHistory || UndoHistory->Quiet()) return;
  UndoHistory->BeginChange(sheet, text, merge, mergeRun);
  Open = true;
}

TUndoChange::~TUndoChange() {
  if (Open) UndoHistory->EndChange();
}
