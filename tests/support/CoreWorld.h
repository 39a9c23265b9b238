// A channel store and a list of plain elements standing in for the sheets, for core tests.
#pragma once

#include "protocol/uCompile.h"
#include "protocol/uCore.h"
#include "protocol/uTerminal.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

/// Records every delivery so tests can check order and content.
class TRecordingElement : public TElementBase {
public:
  void SetValue(double value) override {
    TElementBase::SetValue(value);
    Deliveries.push_back("F" + std::to_string(value));
    if (Log) Log->push_back(this);
  }
  void SetText(const std::string& text) override {
    TElementBase::SetText(text);
    Deliveries.push_back("S" + text);
    if (Log) Log->push_back(this);
  }
  void UpdateDisplay() override {
    ++Updates;
    Drawn.push_back(ShownValue);
    if (OnUpdate) OnUpdate();
  }
  std::vector<std::string> Deliveries;
  std::vector<TRecordingElement*>* Log = nullptr;
  int Updates = 0;
  std::vector<double> Drawn; ///< the value each UpdateDisplay showed
  std::function<void()> OnUpdate;
};

class TCoreWorld : public TElementSource {
public:
  TCoreWorld() { ElementSource = this; }
  ~TCoreWorld() override {
    ElementSource = nullptr;
    RefreshList.Clear();
  }
  void CollectElements(std::vector<TElementBase*>& out) const override {
    for (const auto& e : elements)
      out.push_back(e.get());
  }
  TRecordingElement* Add(const std::string& rule, int kind = 1) {
    elements.push_back(std::make_unique<TRecordingElement>());
    TRecordingElement* e = elements.back().get();
    e->RuleText = rule;
    e->RuleKind = kind;
    e->Log = &log;
    return e;
  }
  /// Decodes as a receive thread does: under DecoderLock.
  /// Returns Handled.
  bool Decode(const std::string& msg, const TChannelFilter* port = nullptr) {
    return DecodeResult(msg, port).Handled;
  }
  TDecodeResult DecodeResult(const std::string& msg, const TChannelFilter* port = nullptr) {
    std::lock_guard<std::mutex> lock(terminal.DecoderLock);
    return terminal.Decode(msg, port);
  }
  /// Compiles and evaluates one number rule; false if it did not compile or overflowed.
  bool Eval(const std::string& rule, double& result) {
    TRecordingElement* e = Add(rule);
    CompileElement(*e);
    if (!e->RuleOk) return false;
    std::lock_guard<std::mutex> lock(terminal.DecoderLock);
    e->Dirty = false;
    Calculate(e, terminal);
    result = e->Value;
    return e->Dirty;
  }

  /// A fresh channel store for every world, made by the core's own start-up.
  TTerminal& terminal = InitCore();
  std::vector<std::unique_ptr<TRecordingElement>> elements;
  std::vector<TRecordingElement*> log;
};
