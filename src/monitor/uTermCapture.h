// The capture of the terminal page ("Mitschnitt starten" / "Mitschnitt beenden"): every read
// and datagram of every port, written to a file the user names, off the GUI thread.
#pragma once

#include "ports/uCapture.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QWidget;

class TTermCapture : public QObject {
public:
  /// dialogParent parents the dialogs and messages.
  explicit TTermCapture(QWidget* dialogParent);
  /// Ends a running capture; installed as the ports' capture sink until then.
  ~TTermCapture() override;

  /// "Mitschnitt starten": asks for the file (mitschnitt-<date>_<time>.txt in Folder offered)
  /// and starts writing into it; the ports are numbered as the port list stands.
  void StartClick();
  /// "Mitschnitt beenden": writes what is pending and closes the file; says so when anything
  /// could not be kept or written.
  void StopClick();
  /// The link was connected: the ports are numbered as the port list stands now.
  void LinkConnected();
  bool Running() const { return Capture.Running(); }
  const TCapture& Writer() const { return Capture; }

  /// The folder offered for a new capture: the project's. Installed at start-up.
  std::function<std::string()> Folder;
  /// Asks for the file name, starting from the offered one; empty when cancelled. Default:
  /// the save dialog, which asks before replacing a file.
  std::function<std::string(const std::string& offered)> AskFileName;
  /// Shows a message the user must know about. Default: a message box.
  std::function<void(const QString&)> ShowMessage;
  /// Shows whether a capture runs (the ribbon buttons follow it). Installed at start-up.
  std::function<void(bool running)> ShowRunning;

private:
  void NumberPorts();
  TCapture Capture;
};
