// The simulator as a device on an MQTT broker: it publishes what it sends, one MQTT message per
// send, and receives what is published on the topic it listens to.
#include "uSimLink.h"

#include "core/uSystemError.h"
#include "ports/uMqttClient.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>

namespace {

class TMqttLink : public TSimLink, private TMqttHandler {
public:
  TMqttLink() : Client(*this) {}
  ~TMqttLink() override { Client.Close(); }

  int Open(const TMqttSettings& settings) {
    Settings = settings;
    const int error = Client.Open(Settings, 10000, nullptr);
    if (error != 0) return error;
    if (Settings.Qos > 0) Window = std::min(MaxOutstanding, Client.PeerReceiveMaximum());
    return Client.Release();
  }

  bool Send(const std::string& data) override {
    std::unique_lock<std::mutex> lock(Lock);
    // Flow control: the simulator waits while the broker has not taken its last publishes,
    // so a flood neither grows libmosquitto's queue nor loses anything on the way out.
    Changed.wait(lock, [&] { return Lost || Outstanding < Window; });
    if (Lost) return false;
    ++Outstanding;
    lock.unlock();
    if (Client.Publish(data) == 0) return true;
    lock.lock();
    --Outstanding;
    return false;
  }

  /// Waits until the broker has taken every publish (at most 5 s, or until stop is set).
  void Drain(const std::atomic<bool>& stop) override {
    std::unique_lock<std::mutex> lock(Lock);
    for (int waited = 0; waited < 5000 && !stop && !Lost && Outstanding > 0; waited += 50)
      Changed.wait_for(lock, std::chrono::milliseconds(50));
  }

  std::string Receive(int timeoutMs) override {
    std::unique_lock<std::mutex> lock(Lock);
    Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                     [&] { return !Incoming.empty() || Lost; });
    std::string all;
    for (const std::string& m : Incoming)
      all += m;
    Incoming.clear();
    return all;
  }

  std::string Describe() const override {
    return "MQTT, broker " + Settings.Host + ":" + std::to_string(Settings.Port) +
           ", publishing on " + Settings.PublishTopic + ", listening on " +
           Settings.SubscribeTopic + ", client " + Client.ClientId();
  }

private:
  void MqttMessage(std::string_view payload) override {
    std::lock_guard<std::mutex> lock(Lock);
    // What nobody prints (--quiet) is not kept for ever.
    if (Incoming.size() >= MaxIncoming) Incoming.pop_front();
    Incoming.emplace_back(payload);
    Changed.notify_all();
  }
  void MqttPublished() override {
    std::lock_guard<std::mutex> lock(Lock);
    --Outstanding;
    Changed.notify_all();
  }
  void MqttLost(int error) override {
    std::lock_guard<std::mutex> lock(Lock);
    Lost = true;
    std::fprintf(stderr, "pexaro-sim: connection to the broker lost: %s\n",
                 SystemErrorText(error).c_str());
    Changed.notify_all();
  }

  static constexpr int MaxOutstanding = 1000;
  static constexpr size_t MaxIncoming = 10000;

  TMqttSettings Settings;
  TMqttClient Client;
  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<std::string> Incoming;
  int Outstanding = 0;
  int Window = MaxOutstanding; ///< at most the broker's receive maximum
  bool Lost = false;
};

} // namespace

std::unique_ptr<TSimLink> OpenMqttLink(const TMqttSettings& settings, std::string& error) {
  auto link = std::make_unique<TMqttLink>();
  if (const int reason = link->Open(settings)) {
    error = "cannot reach the broker " + settings.Host + ":" + std::to_string(settings.Port) +
            ": " + SystemErrorText(reason);
    return nullptr;
  }
  return link;
}
