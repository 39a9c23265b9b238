// Connecting and disconnecting the link on the GUI side.
#include "app/uLink.h"

#include "app/uMain.h"
#include "app/uSheetSelect.h"
#include "document/uPXControls.h"
#include "monitor/uConsoleSheet.h"
#include "monitor/uTermCapture.h"
#include "monitor/uTermSheet.h"
#include "ports/uPorts.h"
#include "protocol/uElementBase.h"
#include "protocol/uTerminal.h"

#include <vector>

TLink* Link = nullptr;

namespace {

/// Every element of every sheet with the Streaming trait, in document order.
std::vector<TElementBase*> StreamingElements() {
  std::vector<TElementBase*> all;
  if (ElementSource) ElementSource->CollectElements(all);
  std::vector<TElementBase*> streaming;
  for (TElementBase* e : all)
    if (e->Streaming) streaming.push_back(e);
  return streaming;
}

} // namespace

TLink::TLink(QObject* parent) : QObject(parent) {
  RefreshTimer.setInterval(RefreshInterval);
  connect(&RefreshTimer, &QTimer::timeout, this, [] {
    if (Terminal) Terminal->RefreshTick();
  });
  LoopTimer.setInterval(LoopInterval);
  connect(&LoopTimer, &QTimer::timeout, this, &TLink::ConnectionLoopStep);
  // A receive thread reports a lost device at once; the link is closed on the GUI thread.
  PortList.OnLost = [this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (PortList.AnyLost()) Disconnect();
        },
        Qt::QueuedConnection);
  };
}

TLink::~TLink() {
  PortList.OnLost = nullptr;
}

bool TLink::IsConnected() const {
  return Terminal && Terminal->Connected;
}

void TLink::Connect() {
  if (!Terminal || Terminal->Connected || FConnecting) return;
  FConnecting = true;
  ClearCompileStateAll();
  // Only the status box is painted at once: handling other pending events here would run a
  // queued click (say on "Bearbeiten") in the middle of the connect.
  if (MainForm) MainForm->ShowLinkState(TLinkState::Connecting);
  Terminal->Connected = PortList.ConnectAll(); // an empty list succeeds
  FConnecting = false;
  if (Terminal->Connected) {
    PortList.HideAllConnectStates();
    UpdatePageIndicators();
    // A running capture numbers the ports as they are now, before the first byte arrives.
    if (Term && Term->Capture) Term->Capture->LinkConnected();
    PortList.StartAll();
    StartStreams();
    if (MainForm) MainForm->ShowLinkState(TLinkState::Connected);
    UpdateLoop();
    return;
  }
  UpdatePageIndicators();
  StopStreams();
  if (MainForm) MainForm->ShowLinkState(TLinkState::Disconnected);
  if (MainForm) MainForm->SelectPage(tpInterface);
}

void TLink::Disconnect() {
  if (!Terminal || !Terminal->Connected) return;
  PortList.DisconnectAll();
  Terminal->Connected = false;
  UpdateLoop();
  if (Term && Term->Active) Term->Flush(); // the bytes of the last moments before the close
  StopStreams();
  Terminal->RefreshTick(); // draw the last values
  if (MainForm) MainForm->ShowLinkState(TLinkState::Disconnected);
  UpdatePageIndicators();
}

void TLink::StartStreams() {
  RefreshTimer.start();
  for (TElementBase* e : StreamingElements())
    e->StreamStart();
}

void TLink::StopStreams() {
  RefreshTimer.stop();
  for (TElementBase* e : StreamingElements())
    e->StreamStop();
}

void TLink::ConnectionLoopStep() {
  if (!IsConnected() || !LoopNeeded()) {
    LoopTimer.stop();
    return;
  }
  Term->Flush();
}

bool TLink::LoopNeeded() const {
  // Only the terminal page, while it collects traffic; a lost device is posted by its port.
  return Term && Term->Active;
}

void TLink::UpdateLoop() {
  if (IsConnected() && LoopNeeded()) {
    if (!LoopTimer.isActive()) LoopTimer.start();
  } else {
    LoopTimer.stop();
  }
}

void TLink::UpdatePageIndicators() {
  if (Term) Term->UpdateIndicator();
  if (Cons) Cons->UpdateIndicator();
}
