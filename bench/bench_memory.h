// What a benchmark's process holds in memory, for the counters of those that measure growth.
#pragma once

#include <unistd.h>

#include <cstdio>

/// The process's resident set in bytes (0 when /proc cannot be read).
inline long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}
