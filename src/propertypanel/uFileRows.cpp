// The file rows of the property panel.
#include "propertypanel/uFileRows.h"

#include "document/uProjectPath.h"
#include "propertypanel/uPropertyForm.h"

#include <QDir>
#include <QFileDialog>
#include <QToolButton>

TEEEDateiauswahl::TEEEDateiauswahl(const std::string& caption, TFLAccessor<std::string> name)
    : Name(std::move(name)) {
  MakeCaption(caption);
  // The field sits at x 140, y 7 and is 187 wide. Ending the edit stores the typed text exactly as
  // written; it does not go through RelativeName the way ChooseFile does.
  Edit = MakeEdit(140, 7, 187, [this](TFLObject o) { Name.Set(o, Edit->text().toStdString()); });
  Button = MakeDialogButton([this](TFLObject o) { ChooseFile(o); });
}

TEEEDateiauswahl* TEEEDateiauswahl::Add(const std::string& caption, TFLAccessor<std::string> name) {
  return new TEEEDateiauswahl(caption, std::move(name));
}

QFileDialog* TEEEDateiauswahl::Dialog() {
  // The save dialog is created on the first call and kept for reuse. It is parented to the row, so
  // Qt deletes it together with the row.
  if (!SaveDialog) {
    SaveDialog = new QFileDialog(this, QStringLiteral("Dateiname"), QDir::currentPath());
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
    // With this option, picking an existing file asks no overwrite question. Only the name is
    // written to the target.
    SaveDialog->setOption(QFileDialog::DontConfirmOverwrite);
  }
  return SaveDialog;
}

void TEEEDateiauswahl::LoadValue(TFLObject target) {
  Edit->setText(QString::fromStdString(Name.Get(target)));
}

void TEEEDateiauswahl::ChooseFile(TFLObject target) {
  QFileDialog* dialog = Dialog();
  // When ProjectPath is set, each opening starts there. Otherwise the dialog keeps the directory
  // it was last in, starting from the current path.
  if (!ProjectPath.empty()) dialog->setDirectory(QString::fromStdString(ProjectPath));
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
  // exec() runs a nested event loop, and the panel may change during it. The choice is dropped
  // when StillShown(target) is false.
  if (!StillShown(target)) return;
  // Of several selected files, only the first is used.
  const std::string name = RelativeName(dialog->selectedFiles().first().toStdString());
  Edit->setText(QString::fromStdString(name));
  Name.Set(target, name);
}

QFileDialog* TEEEBildDatei::PictureDialog = nullptr;

TEEEBildDatei* TEEEBildDatei::Add(const std::string& caption, TFLAccessor<std::string> name) {
  auto* e = new TEEEBildDatei(caption, std::move(name));
  // The first picture row creates the one shared dialog, parented to PropertyForm rather than to a
  // row. Every later row reuses it.
  if (!PictureDialog) {
    PictureDialog =
        new QFileDialog(PropertyForm, QStringLiteral("Bilddatei auswählen"), QDir::currentPath(),
                        QStringLiteral("Bildformate (*.png *.bmp *.jpg *.jpeg)"));
    // ExistingFile: only a file that exists can be accepted.
    PictureDialog->setFileMode(QFileDialog::ExistingFile);
    PictureDialog->setOption(QFileDialog::HideNameFilterDetails); // the filter reads "Bildformate"
    PictureDialog->setOption(QFileDialog::DontUseNativeDialog);
    // The form may go away before the program ends (tests): forget the dialog with it.
    QObject::connect(PictureDialog, &QObject::destroyed, [] { PictureDialog = nullptr; });
  }
  return e;
}

QFileDialog* TEEEBildDatei::Dialog() {
  // This override makes ChooseFile of a picture row open the shared open dialog instead of a
  // per-row save dialog.
  return PictureDialog;
}
