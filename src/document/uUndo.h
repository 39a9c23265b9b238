// The undo history of the document: each change a user makes to the sheets and their
// instruments is one step that keeps the project records it changed, as they were and as they
// became, and puts them back by records as a project file would.
#pragma once

#include <QString>
#include <QUndoStack>

#include <string>
#include <vector>

class TSheet;

/// At most this many steps are kept; the oldest go first. A step holds the records of the
/// instruments it changed (a move of three instruments: their three records twice), a sheet step
/// the records of the whole sheet.
constexpr int UndoLimit = 100;

/// Steps that join the step before them while they come in one run (the grid keys).
enum TUndoMerge { umNone = -1, umGridKeys = 1 };

/// The records of one sheet: the sheet's own and those of its instruments in list order.
struct TSheetRecords {
  std::string Sheet;
  std::vector<std::string> Elements;
};

/// The history and the brackets the commands put around their changes.
class TUndoHistory {
public:
  TUndoHistory();
  QUndoStack Stack;

  /// Starts a change of sheet (its instruments, their order, its background); a change started
  /// within another joins the outer one. mergeRun: steps of the same merge kind and run join.
  void BeginChange(TSheet* sheet, const QString& text, TUndoMerge merge = umNone, int mergeRun = 0);
  /// Ends the change: when the sheet's records differ from those at its start, a step is added.
  void EndChange();

  /// The tab bar's sheet commands, recorded when the user makes them.
  void SheetAdded(int index);
  /// Before sheet index is deleted (its records are kept for the undo).
  void SheetDeleting(int index);
  /// The sheets at lower and lower + 1 were exchanged.
  void SheetsExchanged(int lower);
  void SheetRenamed(int index, const std::string& before, const std::string& after);

  /// Undoes / redoes one step; the panel's pending edit is committed and the selection cleared
  /// first, so that it is no part of the step.
  void Undo();
  void Redo();
  /// Forgets every step (a new or opened project).
  void Clear();
  /// True while a step is undone or redone, a project loads, or nothing is recorded.
  bool Quiet() const;
  /// Set while a step is undone or redone: the sheet and tab events it causes are not steps.
  bool Replaying = false;

private:
  int Depth = 0;
  TSheet* Changing = nullptr;
  QString ChangeText;
  TUndoMerge Merge = umNone;
  int MergeRun = 0;
  TSheetRecords Before;
};

/// The program's undo history (created at start-up; nullptr in tools without one).
extern TUndoHistory* UndoHistory;

/// Brackets a change of a sheet as one undo step (nothing without a history).
class TUndoChange {
public:
  TUndoChange(TSheet* sheet, const QString& text, TUndoMerge merge = umNone, int mergeRun = 0);
  ~TUndoChange();
  TUndoChange(const TUndoChange&) = delete;
  TUndoChange& operator=(const TUndoChange&) = delete;

private:
  bool Open = false;
};

/// The records of sheet as a project file holds them.
TSheetRecords RecordsOf(TSheet* sheet);
/// The sheet of an object the panel shows: the sheet itself, or the sheet of an instrument;
/// nullptr for anything else.
TSheet* SheetOfObject(void* object);
