// The clipboard service of edit mode: one instrument to and from the system clipboard.
#pragma once

#include <QByteArray>
#include <QString>

class TPXElement;

/// Copies an instrument as its project-file record under the program's own clipboard format,
/// and pastes such a record as a new instrument at 0,0 of the current sheet.
class TCopyPaste {
public:
  TCopyPaste();

  /// Puts the instrument's class tag and whole record on the clipboard; an instrument without a
  /// registry set is not copied.
  void Copy(TPXElement* element);
  /// The new instrument made from the clipboard, or nullptr when the clipboard holds no data of
  /// the program's format (or fewer than 4 bytes of it, or no instrument record).
  TPXElement* Paste();

  /// The clipboard format "CF_PXELEMENT" as a MIME type of the program's own.
  const QString FormatId;
  /// The data last copied or pasted.
  QByteArray Stream;
};

/// The program's clipboard service (created at start-up).
extern TCopyPaste* CopyPaste;
