// The state colour of the terminal and console pages' indicators in the ribbon.
#pragma once

#include "protocol/uTerminal.h"

#include <cstdint>

/// As a platform colour ($00BBGGRR): grey while the page is inactive; yellow while active and
/// the link is down; green while active and connected.
inline int32_t PageIndicatorColor(bool active) {
  if (!active) return 0x00828282;
  if (Terminal && Terminal->Connected) return 0x0000FF00;
  return 0x0000FFFF;
}
