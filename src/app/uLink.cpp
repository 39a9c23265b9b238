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

#include <chrono>
#include <thread>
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
  connect(&RefreshTimer, &QTimer::timeout, this, &TLink::RefreshTick);
  LoopTimer.setInterval(LoopInterval);
  connect(&LoopTimer, &QTimer::timeout, this, &TLink::ConnectionLoopStep);
  ReconnectTimer.setSingleShot(true);
  ReconnectTimer.setInterval(ReconnectInterval);
  connect(&ReconnectTimer, &QTimer::timeout, this, [this] {
    if (FPhase == TPhase::Waiting) BeginAttempt();
  });
  // A receive thread reports a lost device at once; the link is closed on the GUI thread. The
  // calls go by name: Qt's queue carries them, and nothing the port's thread made is read here.
  PortList.OnLost = [this] { QMetaObject::invokeMethod(this, "Lost", Qt::QueuedConnection); };
  // A port's thread opened its device or ended: the next step is taken on the GUI thread.
  PortList.OnChanged = [this] { QMetaObject::invokeMethod(this, "Advance", Qt::QueuedConnection); };
}

TLink::~TLink() {
  PortList.OnLost = nullptr;
  PortList.OnChanged = nullptr;
}

bool TLink::IsConnected() const {
  return Terminal && Terminal->Connected;
}

template <class F> bool TLink::WaitBriefly(F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SyncWaitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void TLink::Connect() {
  if (!Terminal) return;
  if (FPhase == TPhase::Waiting) {
    ReconnectTimer.stop();
    BeginAttempt();
    return;
  }
  if (FPhase != TPhase::Idle) return;
  FReconnecting = false;
  BeginAttempt();
}

void TLink::BeginAttempt() {
  ClearCompileStateAll();
  FPhase = TPhase::Connecting;
  if (FReconnecting)
    ShowState(TLinkState::Reconnecting);
  else
    ShowProgress();
  PortList.BeginConnectAll();
  // Ports that fail or open at once (no port, a device that is not there) are taken now.
  WaitBriefly([] { return PortList.AllOpened(); });
  Advance();
}

void TLink::Advance() {
  switch (FPhase) {
  case TPhase::Connecting:
    if (!PortList.AllOpened()) {
      if (!FReconnecting) ShowProgress();
      return;
    }
    if (PortList.FinishConnectAll()) {
      Opened();
      return;
    }
    // All or nothing: every port closes again (FinishConnectAll asked them to).
    FPhase = TPhase::Failing;
    WaitBriefly([] { return PortList.AllClosed(); });
    [[fallthrough]];
  case TPhase::Failing:
    if (!PortList.AllClosed()) return;
    PortList.FinishDisconnectAll();
    AttemptFailed();
    return;
  case TPhase::Disconnecting:
    if (!PortList.AllClosed()) return;
    PortList.FinishDisconnectAll();
    Closed();
    return;
  case TPhase::Testing:
    if (!FTestClosing) {
      if (!PortList.AllOpened()) return;
      // Each port shows its outcome once; then all close again.
      PortList.FinishConnectAll();
      PortList.BeginDisconnectAll();
      FTestClosing = true;
    }
    if (!PortList.AllClosed()) return;
    PortList.FinishDisconnectAll();
    FTestClosing = false;
    FPhase = TPhase::Idle;
    return;
  case TPhase::Idle:
  case TPhase::Connected:
  case TPhase::Waiting:
    return;
  }
}

void TLink::Opened() {
  FPhase = TPhase::Connected;
  FReconnecting = false;
  Terminal->Connected = true;
  PortList.HideAllConnectStates();
  for (int i = 0; i < PortList.Count(); ++i)
    PortList.At(i)->ClearReason();
  UpdatePageIndicators();
  // A running capture numbers the ports as they are now, before the first byte arrives.
  if (Term && Term->Capture) Term->Capture->LinkConnected();
  PortList.StartAll();
  StartStreams();
  ShowState(TLinkState::Connected);
  UpdateLoop();
}

bool TLink::WaitForNextAttempt() {
  if (FReconnecting && AutoReconnect) {
    FPhase = TPhase::Waiting;
    ShowState(TLinkState::Reconnecting);
    ReconnectTimer.start();
    return true;
  }
  FPhase = TPhase::Idle;
  FReconnecting = false;
  return false;
}

void TLink::AttemptFailed() {
  UpdatePageIndicators();
  // The port boxes show why this attempt failed; while reconnecting, the next one follows.
  if (WaitForNextAttempt()) return;
  StopStreams();
  ShowState(TLinkState::Disconnected);
  if (MainForm) MainForm->SelectPage(tpInterface);
}

void TLink::Disconnect() {
  switch (FPhase) {
  case TPhase::Waiting:
    ReconnectTimer.stop();
    FReconnecting = false;
    FPhase = TPhase::Idle;
    ShowState(TLinkState::Disconnected);
    UpdatePageIndicators();
    return;
  case TPhase::Connecting:
    // An attempt under way is given up: the ports close as soon as they have opened.
    FReconnecting = false;
    PortList.BeginDisconnectAll();
    FPhase = TPhase::Disconnecting;
    ShowState(TLinkState::Disconnecting);
    WaitBriefly([] { return PortList.AllClosed(); });
    Advance();
    return;
  case TPhase::Failing:
    FReconnecting = false;
    return;
  case TPhase::Connected:
    CloseLink(false);
    return;
  case TPhase::Idle:
  case TPhase::Disconnecting:
  case TPhase::Testing:
    return;
  }
}

void TLink::DisconnectNow() {
  Disconnect();
  if (FPhase == TPhase::Testing) {
    FTestClosing = false;
    FPhase = TPhase::Disconnecting;
  }
  if (FPhase != TPhase::Disconnecting && FPhase != TPhase::Failing) return;
  FReconnecting = false;
  PortList.BeginDisconnectAll();
  PortList.FinishDisconnectAll();
  if (FPhase == TPhase::Failing)
    AttemptFailed();
  else
    Closed();
}

void TLink::CloseLink(bool lost) {
  PortList.BeginDisconnectAll();
  Terminal->Connected = false;
  FPhase = TPhase::Disconnecting;
  FReconnecting = lost && AutoReconnect;
  UpdateLoop();
  if (Term && Term->Active) Term->Flush(); // the bytes of the last moments before the close
  StopStreams();
  ShowState(FReconnecting ? TLinkState::Reconnecting : TLinkState::Disconnecting);
  WaitBriefly([] { return PortList.AllClosed(); });
  Advance();
}

void TLink::Closed() {
  if (Term && Term->Active) Term->Flush();
  if (Terminal) Terminal->RefreshTick(); // draw the last values
  UpdatePageIndicators();
  for (int i = 0; i < PortList.Count(); ++i)
    PortList.ShowStatus(PortList.At(i));
  if (Term) Term->ShowHealth();
  if (WaitForNextAttempt()) return;
  ShowState(TLinkState::Disconnected);
}

void TLink::Lost() {
  if (FPhase != TPhase::Connected || !PortList.AnyLost()) return;
  CloseLink(true);
}

void TLink::Test() {
  if (FPhase != TPhase::Idle || (Terminal && Terminal->Connected)) return;
  FPhase = TPhase::Testing;
  FTestClosing = false;
  PortList.HideAllConnectStates();
  PortList.BeginConnectAll();
  WaitBriefly([] { return PortList.AllOpened(); });
  Advance();
}

void TLink::RefreshTick() {
  if (Terminal) Terminal->RefreshTick();
  PortList.SampleHealth();
  if (Term) Term->ShowHealth();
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

void TLink::ShowProgress() {
  if (MainForm)
    MainForm->ShowLinkState(TLinkState::Connecting, PortList.OpenedCount(), PortList.Count());
}

void TLink::ShowState(TLinkState state) {
  if (MainForm) MainForm->ShowLinkState(state);
}

void TLink::UpdatePageIndicators() {
  if (Term) Term->UpdateIndicator();
  if (Cons) Cons->UpdateIndicator();
}
