#pragma once
// Private to the framework: how much memory the frames a recording keeps may still take.
//
// The process may take memory until the least of three runs short: the system's available memory
// (MemAvailable), what its control group's limit leaves, and what its address-space limit
// (ulimit -v) leaves. A recording must leave a reserve of that for the movie writing, the rest of
// the program and the system. When it would not, the application hears of it once
// (Application::Event_LowMemory) and stops the recording, and the movie is written from what was
// captured.
//
// The environment variable SCREENREEL_FRAME_MEMORY_BUDGET, a number of bytes, sets a smaller
// budget for what the kept frames may hold (for tests and for machines shared with others).
//
// Any thread may call these.

#include <cstdint>
#include <optional>
#include <string>

namespace fw::detail {

// What the process may still take, in bytes, as the system tells it now.
std::uint64_t memoryHeadroom();

// The memory a recording leaves free, in bytes.
std::uint64_t memoryReserve();

// Under an address-space limit (ulimit -v), keeps the C library's allocator from reserving 64 MB
// of it for each new thread that allocates (an arena of its own): packing, encoding and toolkit
// threads would take most of the limit, and the toolkit hangs when it cannot start a thread. Called
// at start-up and before the framework starts threads of its own; without a limit it does nothing.
void limitAllocatorArenas();

// At most a few times a second: whether the kept frames (KeptFrames.h) leave the reserve free and
// stay within the budget; when not, the application hears of it on the main thread, once until it
// has been told.
void checkMemory();

// The numbers behind memoryHeadroom, read from the system's texts.
struct MemoryTexts {
  std::string meminfo;                             // /proc/meminfo
  std::string status;                              // /proc/self/status
  std::string cgroupLimit;                         // memory.max or memory.limit_in_bytes; empty: no control group
  std::string cgroupUsage;                         // memory.current or memory.usage_in_bytes
  std::string cgroupStat;                          // memory.stat
  std::optional<std::uint64_t> addressSpaceLimit;  // RLIMIT_AS in bytes; nothing: unlimited
};
std::uint64_t headroomFrom(const MemoryTexts& texts);

}  // namespace fw::detail
