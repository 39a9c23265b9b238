// The clipboard service of edit mode: one instrument to and from the system clipboard.
#include "editing/uCopyPaste.h"

#include "core/uFileLoader.h"
#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "editing/uEditMode.h"
#include "protocol/uDebugLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <memory>

TCopyPaste* CopyPaste = nullptr;

namespace {

constexpr int MinimumData = 4;

/// Records of the project file that are not instruments: a paste never creates one of these.
bool IsInstrumentSet(const TFLSet* set) {
  static const char* const others[] = {"PXGENERAL", "PXSHEET", "PXCOMPORT", "PXUDPPORT"};
  return std::none_of(std::begin(others), std::end(others),
                      [set](const char* tag) { return set->Tag.rfind(tag, 0) == 0; });
}

} // namespace

TCopyPaste::TCopyPaste() : FormatId(QStringLiteral("application/x-pexaro-cf-pxelement")) {}

void TCopyPaste::Copy(TPXElement* element) {
  Stream.clear();
  if (!element || !element->FileLoadSet) return;
  Stream =
      QByteArray::fromStdString(FileLoad.SaveRecord(element->FileLoadSet, element->AsObject()));
  auto data = std::make_unique<QMimeData>();
  data->setData(FormatId, Stream);
  QGuiApplication::clipboard()->setMimeData(data.release()); // the clipboard owns it
}

TPXElement* TCopyPaste::Paste() {
  Stream.clear();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(FormatId)) return nullptr;
  Stream = data->data(FormatId);
  if (Stream.size() < MinimumData) {
    DebugTrace("Stream: No Data");
    return nullptr;
  }
  const std::string text = Stream.toStdString();
  TFLSet* set = FileLoad.FindSet(text);
  if (!set || !IsInstrumentSet(set) || !CurrentSheet) return nullptr;
  TPXElement* element = TPXElement::FromObject(FileLoad.LoadRecord(set, text));
  if (!element) return nullptr;
  CreateEditComp(element); // kept when its constructor made it already
  element->SetLeft(0);
  element->SetTop(0);
  return element;
}
