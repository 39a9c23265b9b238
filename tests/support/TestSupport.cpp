// Shared helpers of the test programs.
#include "TestSupport.h"

#include <thread>

bool WaitFor(const std::function<bool()>& cond, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

#include "protocol/uLists.h"

std::string Loc(std::string text) {
  for (char& c : text)
    if (c == ',') c = DecimalSeparator();
  return text;
}

std::string SimPtyPath(const std::string& said) {
  const size_t at = said.find("open /dev/");
  const size_t end = said.find('\n', at);
  if (at == std::string::npos || end == std::string::npos) return {};
  return said.substr(at + 5, end - at - 5);
}
