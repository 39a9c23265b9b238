// The project file commands: new, open, save, save as, their dialogs and messages, and the
// window caption.
#pragma once

#include "core/uFileLoader.h"
#include "document/uProjectPath.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QFileDialog;
class QLabel;
class QWidget;

class TFileHandling : public QObject {
public:
  /// mainWindow gets the caption and parents the dialogs; panel1 holds the loading panel.
  /// A headless tool has no dialogs (they would keep their history in the user's settings).
  TFileHandling(QWidget* mainWindow, QWidget* panel1, bool withDialogs = true);

  /// Empties the project: one empty sheet, no ports, edit page, caption "Pexaro".
  void NewProject();
  /// Asks for a file and opens it; cancelling changes nothing.
  void OpenProject();
  /// Writes to ProjectFile, or asks for a name when there is none.
  void SaveProject();
  /// Asks for a name and writes the project there.
  void SaveProjectAs();
  /// Opens a chosen file (everything of OpenProject after the dialog). False: it cannot be
  /// read or is no project; the current project then stays as it is and a message says why.
  bool OpenProjectFile(const std::string& fileName);
  /// Reads fileName and, only when it is a project, replaces the current project with it.
  /// tell gets the failure (openError, then the reason; a file that is no project: "Keine
  /// gültige Projektdatei: " and its name) or the tags of records kept unread.
  bool LoadProjectFile(const std::string& fileName, const QString& openError,
                       const std::function<void(const QString&)>& tell);
  /// Saves under a chosen name (everything of SaveProjectAs after the dialog). False: not written.
  bool SaveProjectAsFile(const std::string& fileName);
  /// Caption of the main window: project name + " - Pexaro", or "Pexaro"; a "*" after the
  /// name (or after "Pexaro") while the project has changes that are not saved.
  void UpdateCaption(bool withFile);
  /// The project as it is now is the one in its file (after new, open, a save).
  void MarkSaved();
  /// True when the project would be written differently from what was opened or last saved;
  /// the caption's "*" follows.
  bool ProjectModified();
  /// Before a command discards the project: true when nothing changed, or the user answered
  /// "Nein", or "Ja" and the project was saved; false on "Abbrechen" or a save that failed.
  bool MayDiscardChanges();
  void ShowLoadingPanel(bool visible);

  QFileDialog* OpenDialog = nullptr;
  QFileDialog* SaveDialog = nullptr;
  QLabel* LoadingPanel = nullptr;

  /// Asks for a file to open / a name to save; empty when cancelled. Default: the dialogs.
  std::function<std::string()> AskOpenFile;
  std::function<std::string()> AskSaveFile;
  /// Shows a message the user must act on. Default: a modal message box.
  std::function<void(const QString&)> ShowMessage;
  /// The answers to "Änderungen speichern?".
  enum TSaveAnswer { saSave, saDiscard, saCancel };
  /// Asks whether to save the changes first. Default: a modal message box Ja / Nein / Abbrechen;
  /// without dialogs (a headless tool) changes are never asked about and kept: Abbrechen.
  std::function<TSaveAnswer()> AskSaveChanges;
  static const QString SaveChangesText;

  // Installed by the other areas at start-up; each may stay empty.
  std::function<void()> Disconnect; ///< close the link
  std::function<void()> ClearPorts; ///< destroy all ports; default: PortList.FreeAll
  /// Appends a save item for every port in list order; default: CollectPortItems.
  std::function<void(std::vector<TFLSaveItem>&)> PortItems;
  std::function<void()> SelectEditPage; ///< page tab bar to "Bearbeiten" (edit mode)
  std::function<void()> ClosePropertyPanel;
  /// Commits the text being typed in the property panel (before any save, new or open).
  std::function<void()> CommitEdit;

  static const QString OpenErrorText;
  /// "Keine gültige Projektdatei: " and the file's name.
  static QString NotProjectText(const QString& fileName);
  /// The notice about records of the listed tags that were kept unread.
  static QString UnknownRecordsText(const std::vector<std::string>& tags);
  /// "Fehler beim Speichern: " and the reason why the file was not written.
  static QString SaveErrorText(const TFileResult& result);

private:
  /// A file name property of one object as it was before a save rewrote it.
  struct TNameChange {
    const TPropEntry* Entry;
    TFLObject Object;
    std::string Before;
  };
  void CollectProjectItems(std::vector<TFLSaveItem>& items) const;
  /// Writes the project to fileName, which becomes ProjectFile only when it was written; the
  /// file names in the project are rewritten for its folder (see NameForFolder) and put back
  /// when the write failed.
  TFileResult WriteProject(const std::string& fileName);
  /// Rewrites every picture, background and recorder file name for the folder to.
  std::vector<TNameChange> MoveFileNames(const std::string& from, const std::string& to) const;
  QWidget* MainWindow;
  /// What the project's file holds (as written now), to tell whether anything changed since.
  std::string SavedText;
  bool Modified = false;
  bool CaptionWithFile = false;
};

/// The program's file handling (created at start-up after the registry sets).
extern TFileHandling* FileHandling;
