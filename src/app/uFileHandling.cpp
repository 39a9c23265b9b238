// The project file commands.
#include "app/uFileHandling.h"

#include "app/uSettings.h"
#include "core/uSystemError.h"
#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "document/uUndo.h"
#include "ports/uPorts.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

TFileHandling* FileHandling = nullptr;

const QString TFileHandling::OpenErrorText = QStringLiteral("Fehler beim Öffnen der Datei.");
const QString TFileHandling::SaveChangesText = QStringLiteral("Änderungen speichern?");
QString TFileHandling::SaveErrorText(const TFileResult& result) {
  return QStringLiteral("Fehler beim Speichern: ") + QString::fromStdString(result.Reason());
}

QString TFileHandling::NotProjectText(const QString& fileName) {
  return QStringLiteral("Keine gültige Projektdatei: ") + fileName;
}

QString TFileHandling::UnknownRecordsText(const std::vector<std::string>& tags) {
  constexpr size_t MaxListed = 10; // a hostile file may hold thousands
  QStringList names;
  for (size_t i = 0; i < tags.size() && i < MaxListed; ++i)
    names << QString::fromStdString(tags[i]);
  if (tags.size() > MaxListed) names << QStringLiteral("…");
  return QStringLiteral("Die Projektdatei enthält Datensätze, die dieses Programm nicht kennt: ") +
         names.join(QStringLiteral(", ")) +
         QStringLiteral(".\nSie bleiben unverändert erhalten und werden beim Speichern an ihrer "
                        "Stelle zurückgeschrieben.");
}

namespace {
constexpr int CaptionLength = 32;
const QString FilterText = QStringLiteral("Pexaro Projekt (*.pexa)");

std::string RunDialog(QFileDialog* dialog) {
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return dialog->selectedFiles().first().toStdString();
}

TFileHandling::TSaveAnswer AskSaveChangesBox(QWidget* parent) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Pexaro"), TFileHandling::SaveChangesText,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  box.setObjectName(QStringLiteral("SaveChangesBox"));
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Nein"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
  case QMessageBox::Yes:
    return TFileHandling::saSave;
  case QMessageBox::No:
    return TFileHandling::saDiscard;
  default:
    return TFileHandling::saCancel;
  }
}
} // namespace

// ---------------------------------------------------------------- commands

TFileHandling::TFileHandling(QWidget* mainWindow, QWidget* panel1, bool withDialogs)
    : QObject(mainWindow), MainWindow(mainWindow) {
  if (withDialogs) {
    const QString startDir = QDir::currentPath();
    OpenDialog = new QFileDialog(mainWindow, QStringLiteral("Öffnen"), startDir, FilterText);
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    SaveDialog =
        new QFileDialog(mainWindow, QStringLiteral("Speichern unter"), startDir, FilterText);
    SaveDialog->setFileMode(QFileDialog::AnyFile);
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setDefaultSuffix(QStringLiteral("pexa"));
    AskOpenFile = [this] { return RunDialog(OpenDialog); };
    AskSaveFile = [this] { return RunDialog(SaveDialog); };
    AskSaveChanges = [this] { return AskSaveChangesBox(MainWindow); };
  }
  if (panel1) {
    LoadingPanel = new QLabel(QStringLiteral("..."), panel1);
    LoadingPanel->setAlignment(Qt::AlignCenter);
    LoadingPanel->setAutoFillBackground(true);
    QPalette pal = LoadingPanel->palette();
    pal.setColor(QPalette::Window, ColorToQColor(0x00D2EAEC));
    LoadingPanel->setPalette(pal);
    LoadingPanel->hide();
  }
  ClearPorts = [] { PortList.FreeAll(); };
  PortItems = [](std::vector<TFLSaveItem>& items) { CollectPortItems(items); };
  // Every message here is something that went wrong or was not understood.
  ShowMessage = [this](const QString& text) {
    QMessageBox::warning(MainWindow, QStringLiteral("Pexaro"), text);
  };
  FileLoad.ProjectItems = [this](std::vector<TFLSaveItem>& items) { CollectProjectItems(items); };
  FileLoad.ShowMessage = [this](const std::string& text) {
    if (ShowMessage) ShowMessage(QString::fromStdString(text));
  };
  FileLoad.BeforeLoad = [this] {
    if (ClosePropertyPanel) ClosePropertyPanel();
  };
  // A project of many sheets adds a tab per sheet: the bar lays them out once, at the end.
  FileLoad.OnLoading = [](bool loading) {
    if (SheetTabs.Batch) SheetTabs.Batch(loading);
  };
}

void TFileHandling::CollectProjectItems(std::vector<TFLSaveItem>& items) const {
  TFLSet* general = nullptr;
  TFLSet* sheetSet = nullptr;
  for (const auto& set : FileLoad.SetList) {
    if (set->Tag == "PXGENERAL") general = set.get();
    if (set->Tag == "PXSHEET") sheetSet = set.get();
  }
  // The settings record's factory returns the program's one settings object.
  if (general && general->Factory) items.push_back({general, general->Factory()});
  if (PortItems) PortItems(items);
  if (!sheetSet) return;
  for (TSheet* sheet : SheetList) {
    items.push_back({sheetSet, static_cast<TFLObject>(sheet)});
    for (TPXElement* e : sheet->Elements)
      if (!e->IsSubElement) items.push_back({e->FileLoadSet, e->AsObject()});
  }
}

void TFileHandling::NewProject() {
  if (CommitEdit) CommitEdit();
  if (Disconnect) Disconnect();
  if (ClosePanelAndSelection) ClosePanelAndSelection();
  if (ClosePropertyPanel) ClosePropertyPanel();
  if (CurrentSheet) CurrentSheet->setVisible(false);
  if (ClearPorts) ClearPorts();
  if (Settings) Settings->ResetLinkSettings();
  for (int i = SheetList.Count() - 1; i >= 1; --i)
    SheetDelete(i);
  if (SheetList.Count() > 0) {
    TSheet* first = SheetList[0];
    first->ClearElements();
    if (SheetTabs.ResetTabs) SheetTabs.ResetTabs();
    first->UnboundName = "Blatt 1";
    CurrentSheet = first;
    first->Background->ResetBackground();
    first->setVisible(true);
  }
  FirstSheetFree = true;
  FileLoad.UnknownRecords.clear();
  ProjectFile.clear();
  if (UndoHistory) UndoHistory->Clear(); // the steps belong to the project that went
  if (SelectEditPage) SelectEditPage();
  MarkSaved();
  UpdateCaption(false);
}

void TFileHandling::OpenProject() {
  if (CommitEdit) CommitEdit();
  if (!MayDiscardChanges()) return;
  const std::string name = AskOpenFile ? AskOpenFile() : std::string();
  if (name.empty()) return;
  OpenProjectFile(name);
}

bool TFileHandling::OpenProjectFile(const std::string& fileName) {
  return LoadProjectFile(fileName, OpenErrorText, ShowMessage);
}

bool TFileHandling::LoadProjectFile(const std::string& fileName, const QString& openError,
                                    const std::function<void(const QString&)>& tell) {
  // Read and judged before anything is reset: a file that is no project never replaces the
  // work on the screen and never becomes the file that Save writes to.
  std::string text;
  const TFileResult read = TFileLoad::ReadProjectText(fileName, text);
  if (!read) {
    QString failure;
    if (read.Error == errNotProject) {
      failure = NotProjectText(QString::fromStdString(fileName));
    } else {
      QString reason = QString::fromStdString(read.Reason());
      if (!reason.isEmpty()) reason[0] = reason[0].toUpper();
      failure = openError + QLatin1Char('\n') + reason;
    }
    if (tell) tell(failure);
    return false;
  }
  NewProject();
  ProjectFile = fileName;
  ProjectPath = ExtractPath(ProjectFile);
  ShowLoadingPanel(true);
  FileLoad.LoadText(text);
  ShowLoadingPanel(false);
  if (SelectEditPage) SelectEditPage();
  if (SheetTabs.SelectTab)
    SheetTabs.SelectTab(0);
  else
    SheetChange(0);
  MarkSaved();
  UpdateCaption(true);
  const std::vector<std::string> unknown = FileLoad.UnknownTags();
  if (!unknown.empty() && tell) tell(UnknownRecordsText(unknown));
  return true;
}

void TFileHandling::SaveProjectAs() {
  // The text still being typed belongs to the project that is written (the dialog takes the
  // focus from the window, which does not end an edit).
  if (CommitEdit) CommitEdit();
  const std::string name = AskSaveFile ? AskSaveFile() : std::string();
  if (!name.empty()) {
    SaveProjectAsFile(name);
    return;
  }
  if (ClosePropertyPanel) ClosePropertyPanel();
}

bool TFileHandling::SaveProjectAsFile(const std::string& fileName) {
  const TFileResult written = WriteProject(fileName);
  if (written) {
    MarkSaved();
    UpdateCaption(true);
  }
  if (!written && ShowMessage) ShowMessage(SaveErrorText(written));
  if (ClosePropertyPanel) ClosePropertyPanel();
  return written.Ok();
}

void TFileHandling::SaveProject() {
  // The save icon takes no focus: the text still being typed is committed here.
  if (CommitEdit) CommitEdit();
  if (ProjectFile.empty()) {
    SaveProjectAs();
    return;
  }
  const TFileResult written = WriteProject(ProjectFile);
  if (written) MarkSaved();
  if (!written && ShowMessage) ShowMessage(SaveErrorText(written));
  if (ClosePropertyPanel) ClosePropertyPanel();
}

TFileResult TFileHandling::WriteProject(const std::string& fileName) {
  // The names are rewritten first, so that the file holds them as the new folder reads them,
  // and ProjectPath moves with them, so that every picture still finds its file.
  const std::string to = ExtractPath(fileName);
  // A project that was never saved has no folder yet: its relative names mean the folder it is
  // saved in, as they do once it is.
  const std::string from = ProjectFile.empty() ? to : ProjectPath;
  ProjectPath = to;
  const std::vector<TNameChange> changes = MoveFileNames(from, to);
  const TFileResult written = FileLoad.SaveAll(fileName);
  if (!written) {
    // The project stays where it was: its folder, its file and the names as they were.
    ProjectPath = from;
    for (auto c = changes.rbegin(); c != changes.rend(); ++c)
      AccessOf<std::string>(c->Entry->Access).Set(c->Object, c->Before);
    return written;
  }
  ProjectFile = fileName;
  return written;
}

std::vector<TFileHandling::TNameChange> TFileHandling::MoveFileNames(const std::string& from,
                                                                     const std::string& to) const {
  std::vector<TFLSaveItem> items;
  CollectProjectItems(items);
  std::vector<TNameChange> changes;
  for (const TFLSaveItem& item : items) {
    if (!item.Set) continue;
    // Every member of a family, also those not in use now: they come back with a larger count.
    for (const TPropEntry* e : item.Set->Entries) {
      const bool fileName = e->Page.Kind == TRowKind::File || e->Page.Kind == TRowKind::Picture;
      if (e->Kind != TEntryKind::String || !fileName) continue;
      const TFLAccessor<std::string>& name = AccessOf<std::string>(e->Access);
      std::string before = name.Get(item.Object);
      const std::string after = NameForFolder(before, from, to);
      if (after == before) continue;
      name.Set(item.Object, after);
      changes.push_back({e, item.Object, std::move(before)});
    }
  }
  return changes;
}

void TFileHandling::UpdateCaption(bool withFile) {
  CaptionWithFile = withFile;
  const QString star = Modified ? QStringLiteral("*") : QString();
  QString title = QStringLiteral("Pexaro");
  if (withFile) {
    const QString name = QString::fromStdString(StripExtension(RelativeName(ProjectFile)));
    title = name.left(CaptionLength) + star + QStringLiteral(" - ") + title;
  } else {
    title += star;
  }
  if (MainWindow) MainWindow->setWindowTitle(title);
}

void TFileHandling::MarkSaved() {
  SavedText = FileLoad.SaveText();
  if (!Modified) return;
  Modified = false;
  UpdateCaption(CaptionWithFile);
}

bool TFileHandling::ProjectModified() {
  // The written text is what the user would lose: comparing it catches every kind of change
  // (instruments, sheets, ports, settings) and an edit undone again counts as none. A project
  // being read is compared once it is complete.
  if (FileLoad.Loading) return Modified;
  const bool modified = FileLoad.SaveText() != SavedText;
  if (modified != Modified) {
    Modified = modified;
    UpdateCaption(CaptionWithFile);
  }
  return modified;
}

bool TFileHandling::MayDiscardChanges() {
  if (CommitEdit) CommitEdit();
  if (!ProjectModified()) return true;
  switch (AskSaveChanges ? AskSaveChanges() : saCancel) {
  case saSave:
    SaveProject();
    return !ProjectModified(); // a cancelled name or a failed write keeps the project
  case saDiscard:
    return true;
  case saCancel:
    break;
  }
  return false;
}

void TFileHandling::ShowLoadingPanel(bool visible) {
  if (!LoadingPanel) return;
  if (visible) {
    LoadingPanel->setGeometry(LoadingPanel->parentWidget()->rect());
    LoadingPanel->raise();
    LoadingPanel->show();
    LoadingPanel->repaint(); // the load blocks the event loop: paint the panel now
  } else {
    LoadingPanel->hide();
  }
}
