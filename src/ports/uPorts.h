// The port base class, the receive-thread base, the device claim shared by reader and
// senders, and the port list that treats all ports as one link.
#pragma once

#include "document/uFileLoader.h"
#include "protocol/uTerminal.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class TPXPort;

/// How the interface page learns about the ports: each port gets a box there that shows its
/// settings and the result of its last connect attempt. The page installs itself as the port
/// list's observer; without one nothing is shown.
class TPortObserver {
public:
  virtual ~TPortObserver() = default;
  /// A port was appended to the list.
  virtual void PortAdded(TPXPort* port) = 0;
  /// A port is about to be destroyed.
  virtual void PortRemoved(TPXPort* port) = 0;
  /// Green (connected) or red indicator of the port; now: painted at once, for a connection
  /// test, during which the event loop does not run between the ports.
  virtual void ShowConnectState(TPXPort* port, bool connected, bool now) = 0;
  virtual void HideConnectState(TPXPort* port, bool now) = 0;
};

/// The terminal page as the receive threads see it. Both calls come from a receive thread;
/// the implementation hands them to the GUI thread in arrival order.
class TTermCollector {
public:
  virtual ~TTermCollector() = default;
  /// One raw byte of the port chosen for the terminal page.
  virtual void LogChar(char c) = 0;
  /// One complete message (enclosed in apostrophes) with the result of Decode.
  virtual void LogMessage(const std::string& text, bool handled) = 0;
};

/// Installed by the terminal page; nullptr means nobody collects.
extern std::atomic<TTermCollector*> TermCollector;

/// Claim on a device: the reader takes it for each single read, a sender for a whole
/// message. Waiting senders go before the reader's next read, so a send waits at most for
/// the read in progress and messages never interleave.
class TDeviceLock {
public:
  void LockRead();
  void LockSend();
  void Unlock();

private:
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Busy = false;
  int SendersWaiting = 0;
};

/// A receive thread: created with the port's Connect, started by StartReceiving, asked to
/// terminate and waited for by Disconnect.
class TPortThread {
public:
  virtual ~TPortThread() = default;
  void Start();
  /// Asks the loop to end and waits until it has (within one read time-out).
  void TerminateAndWait();
  bool Terminated() const { return TerminateFlag; }
  /// True once a device operation failed because the device went away.
  bool Lost() const { return LostFlag; }

  TDeviceLock DeviceLock;

protected:
  virtual void Execute() = 0;
  std::atomic<bool> TerminateFlag{false};
  std::atomic<bool> LostFlag{false};

private:
  std::thread Worker;
};

/// One link to a device. The subclass opens the device in Connect and runs a receive
/// thread between StartReceiving and Disconnect.
class TPXPort : public TChannelFilter {
public:
  TPXPort();
  ~TPXPort() override;
  TPXPort(const TPXPort&) = delete;
  TPXPort& operator=(const TPXPort&) = delete;

  /// Opens the device. Every override ends by calling this base part, which shows the
  /// result on the port box.
  virtual void Connect();
  virtual void Disconnect() = 0;
  virtual void StartReceiving() = 0;
  virtual bool IsLost() const { return false; }
  /// Writes msg to the device if connected; true when the whole message was written.
  virtual bool Send(const std::string& msg) = 0;
  /// One line for the terminal page's port choice.
  virtual std::string Description() const { return {}; }

  /// Green (connected) or red indicator on the port box.
  void ShowConnectState(bool connected);
  void HideConnectState();
  /// Changes the channel filter; taken under DecoderLock because the decoder reads it.
  void SetFilter(bool active, int low, int high);

  std::atomic<bool> Connected{false};
  std::atomic<bool> TerminalSelected{false};
  TFLSet* FileLoadSet = nullptr;

  /// Receive thread: decodes one message under DecoderLock and lists it on the terminal page.
  void DeliverMessage(std::string_view msg);
  /// Receive thread: copies one raw byte to the terminal page when this port is chosen.
  void LogRaw(char c);

protected:
  /// Guards the thread's lifetime against a Send from another thread.
  mutable std::mutex SendLock;
};

/// All ports in creation order; owns them. Changed on the GUI thread only; a SendAll from
/// a receive thread never sees a half-changed list.
class TPortList : public TPortSender {
public:
  TPortList() = default;
  ~TPortList() override;

  /// Appends a newly created port and returns it.
  TPXPort* Adopt(std::unique_ptr<TPXPort> port);
  /// Disconnects the port if needed, takes it out of the list and destroys it.
  void Remove(TPXPort* port);
  int Count() const { return static_cast<int>(Ports.size()); }
  TPXPort* At(int index) const { return Ports[static_cast<size_t>(index)].get(); }
  int IndexOf(const TPXPort* port) const;

  /// Opens every port; all or nothing (closes them all again when one failed).
  bool ConnectAll();
  void DisconnectAll();
  void StartAll();
  bool AnyLost() const;
  bool SendAll(int channel, const std::string& msg) override;
  /// Chooses the 1-based position n for the terminal page; 0 chooses none.
  void SelectTerminalPort(int n);
  void HideAllConnectStates();
  /// Connection test: connect and disconnect once while the link is down, so the indicators
  /// show which port can be opened.
  void TestAll();
  bool TestRunning() const { return Testing; }
  /// New project: destroys every port, last first.
  void FreeAll();

  /// The interface page, told about every port; nullptr when there is none.
  TPortObserver* Observer = nullptr;

private:
  mutable std::mutex ListLock;
  std::vector<std::unique_ptr<TPXPort>> Ports;
  bool Testing = false;
};

/// The port list of the program.
extern TPortList PortList;

/// Channels below this number are exchanged with every port whatever its filter.
constexpr int FirstFilteredChannel = 50;

/// The channel filter: true when the port exchanges messages of channel.
bool ChannelFilter(const TChannelFilter& port, int channel);

/// Appends the keys both port classes share ("filterActive", "filterBounds") to the set
/// being registered. Registry objects of port sets are TPXPort pointers.
void RegisterFilterKeys();
/// Appends a save item for every port, in list order (the project file's port records).
void CollectPortItems(std::vector<TFLSaveItem>& items);
