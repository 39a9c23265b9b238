// The terminal page's capture commands.
#include "monitor/uTermCapture.h"

#include "core/uCaptureFormat.h"
#include "ports/uPorts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

#include <ctime>
#include <vector>

// The dialog and message functions are std::function members, so other code can replace them.
// Capture is registered with PortList as its capture sink.
TTermCapture::TTermCapture(QWidget* dialogParent) : QObject(dialogParent) {
  AskFileName = [dialogParent](const std::string& offered) {
    return QFileDialog::getSaveFileName(dialogParent, QStringLiteral("Mitschnitt speichern"),
                                        QString::fromStdString(offered),
                                        QStringLiteral("Mitschnitt (*.txt)"))
        .toStdString();
  };
  ShowMessage = [dialogParent](const QString& text) {
    QMessageBox::information(dialogParent, QStringLiteral("Pexaro"), text);
  };
  PortList.CaptureSink = &Capture;
}

TTermCapture::~TTermCapture() {
  // Capture is detached from the port list before it is stopped.
  PortList.CaptureSink = nullptr;
  Capture.Stop();
}

// Hands Capture the current ports in PortList order, each paired with its description at the same
// index.
void TTermCapture::NumberPorts() {
  std::vector<const TPXPort*> ports;
  std::vector<std::string> descriptions;
  for (int i = 0; i < PortList.Count(); ++i) {
    ports.push_back(PortList.At(i));
    descriptions.push_back(PortList.At(i)->Description());
  }
  Capture.SetPorts(ports, descriptions);
}

void TTermCapture::StartClick() {
  if (Capture.Running()) return;
  // Folder is optional. Without it, or when it returns nothing, only the default file name is
  // offered; otherwise a '/' is added so the name joins the folder.
  std::string folder = Folder ? Folder() : std::string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string name = AskFileName(folder + Capture::DefaultFileName(std::time(nullptr)));
  // An empty name means the dialog was cancelled.
  if (name.empty()) return;
  std::string error;
  // The dialog has asked before an existing file is replaced.
  if (!Capture.Start(name, true, error)) {
    ShowMessage(QStringLiteral("Mitschnitt nicht möglich: ") + QString::fromStdString(error));
    return;
  }
  NumberPorts();
  if (ShowRunning) ShowRunning(true);
}

void TTermCapture::StopClick() {
  if (!Capture.Running()) return;
  const TCaptureSummary summary = Capture.Stop();
  if (ShowRunning) ShowRunning(false);
  // A write error takes precedence; the lost-data message appears only when there was no error.
  if (!summary.Error.empty())
    ShowMessage(QStringLiteral("Fehler beim Schreiben des Mitschnitts: ") +
                QString::fromStdString(summary.Error));
  else if (summary.LostPieces > 0)
    ShowMessage(QStringLiteral("Mitschnitt unvollständig: %1 Bytes aus %2 Lesevorgängen oder "
                               "Datagrammen konnten nicht geschrieben werden.")
                    .arg(summary.LostBytes)
                    .arg(summary.LostPieces));
}

void TTermCapture::LinkConnected() {
  // A new link may change the ports, so they are numbered again, but only while a capture runs.
  if (Capture.Running()) NumberPorts();
}
