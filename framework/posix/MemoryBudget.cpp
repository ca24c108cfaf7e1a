/*
 * Estimates how much more memory the process may take, and raises the low-memory event when the
 * frames a recording keeps leave too little. memoryHeadroom gathers /proc/meminfo, the control
 * group's files (found once by findCgroup) and, only under an address-space limit,
 * /proc/self/status. headroomFrom then takes the least of what each source leaves. checkMemory
 * runs at most once per 200 ms across all threads, and keeps at most one notice queued to the main
 * thread.
 */
#include "framework/posix/MemoryBudget.h"

#include "framework/Application.h"
#include "framework/Dispatch.h"
#include "framework/qt/KeptFrames.h"
#include "framework/qt/MainThread.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace fw::detail {
namespace {

// The headroom left when no source gives a number.
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// Limits at or above this stand for "no limit" (cgroup v1 writes a huge number for it).
constexpr std::uint64_t kNoLimit = std::uint64_t{1} << 60;
// Enough for the movie writing of any recording (it takes fewer threads when memory is short),
// the rest of the program, and the system not to start killing processes.
constexpr std::uint64_t kReserve = 512 * kMiB;
// The shortest time between two checks in checkMemory.
constexpr auto kCheckInterval = std::chrono::milliseconds(200);

// The whole file as text. It is empty when the file cannot be opened, and the parsers read that as
// "no number".
std::string readText(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number after `key` at the start of a line of `text` ("MemAvailable:   123 kB").
std::optional<std::uint64_t> field(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // The key must start the line and carries its own separator, so "inactive_file " does not
    // match a "total_inactive_file" line.
    if (line.compare(0, key.size(), key) != 0) continue;
    std::istringstream rest(line.substr(key.size()));
    std::uint64_t value = 0;
    if (rest >> value) return value;
  }
  return std::nullopt;
}

// Leading whitespace is skipped. cgroup v2 writes "max" for no limit; it does not parse, so it
// reads as no limit.
std::optional<std::uint64_t> number(const std::string& text) {
  std::istringstream in(text);
  std::uint64_t value = 0;
  if (in >> value) return value;
  return std::nullopt;  // "max", or nothing
}

// The memory files of the process's control group: cgroup v2 first, then v1's memory controller.
struct CgroupFiles {
  std::string limit, usage, stat;
};

// Each /proc/self/cgroup line is "id:controllers:path". Paths are tried under the v2 mount and
// then the hybrid "unified" mount, the group's own folder before the mount root, and after that
// v1's memory folder. It gives empty paths when no limit file is found.
CgroupFiles findCgroup() {
  std::string v2Path, v1Path;
  std::istringstream lines(readText("/proc/self/cgroup"));
  for (std::string line; std::getline(lines, line);) {
    const auto first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    // The controllers are wrapped in commas so that ",memory," matches only the whole name. The v2
    // entry is id 0 with no controllers: "0::/user.slice" gives "/user.slice".
    const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    const std::string path = line.substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers == ",,") v2Path = path;
    if (controllers.find(",memory,") != std::string::npos) v1Path = path;
  }
  auto exists = [](const std::string& path) { return std::ifstream(path).good(); };
  for (const std::string& root : {std::string("/sys/fs/cgroup"), std::string("/sys/fs/cgroup/unified")}) {
    for (const std::string& path : {root + v2Path, root}) {
      if (exists(path + "/memory.max")) return {path + "/memory.max", path + "/memory.current", path + "/memory.stat"};
    }
  }
  for (const std::string& path : {"/sys/fs/cgroup/memory" + v1Path, std::string("/sys/fs/cgroup/memory")}) {
    if (exists(path + "/memory.limit_in_bytes"))
      return {path + "/memory.limit_in_bytes", path + "/memory.usage_in_bytes", path + "/memory.stat"};
  }
  return {};
}

// Bytes from SCREENREEL_FRAME_MEMORY_BUDGET. When it is unset or not a number, there is no budget.
std::optional<std::uint64_t> frameBudget() {
  const char* text = std::getenv("SCREENREEL_FRAME_MEMORY_BUDGET");
  return text ? number(text) : std::nullopt;
}

// At start-up, before any thread has taken an arena of its own.
const bool gArenasLimited = (limitAllocatorArenas(), true);

// Uses the steady clock, so a change to the wall clock cannot skip or stall checks.
std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Starts unlimited and lowers the result to each known bound. Example: 8 GiB MemAvailable, a 2 GiB
// limit, and 1.5 GiB used of which 0.5 GiB is inactive file pages. That counts as 1 GiB used,
// leaving 1 GiB, so the headroom is 1 GiB.
std::uint64_t headroomFrom(const MemoryTexts& texts) {
  std::uint64_t headroom = kUnlimited;
  if (auto available = field(texts.meminfo, "MemAvailable:")) headroom = *available * 1024;

  if (auto limit = number(texts.cgroupLimit); limit && *limit < kNoLimit) {
    // Inactive file pages are given back before the limit bites.
    std::uint64_t used = number(texts.cgroupUsage).value_or(0);
    auto inactive = field(texts.cgroupStat, "inactive_file ");
    if (!inactive) inactive = field(texts.cgroupStat, "total_inactive_file ");
    // Every subtraction is clamped at zero, so usage above the limit leaves 0 instead of wrapping
    // to a huge value.
    used -= std::min(used, inactive.value_or(0));
    headroom = std::min(headroom, *limit - std::min(*limit, used));
  }

  if (texts.addressSpaceLimit && *texts.addressSpaceLimit < kNoLimit) {
    // VmSize is in kB, like MemAvailable.
    const std::uint64_t size = field(texts.status, "VmSize:").value_or(0) * 1024;
    headroom = std::min(headroom, *texts.addressSpaceLimit - std::min(*texts.addressSpaceLimit, size));
  }
  return headroom;
}

std::uint64_t memoryHeadroom() {
  // Looked up once per process; the initialisation of a function-local static is thread-safe.
  static const CgroupFiles cgroup = findCgroup();
  MemoryTexts texts;
  texts.meminfo = readText("/proc/meminfo");
  // Without a control group these texts stay empty, so number() finds nothing and that bound is
  // skipped.
  if (!cgroup.limit.empty()) {
    texts.cgroupLimit = readText(cgroup.limit);
    texts.cgroupUsage = readText(cgroup.usage);
    texts.cgroupStat = readText(cgroup.stat);
  }
  rlimit limit{};
  // The status file is needed only for VmSize, and only when an address-space limit exists.
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    texts.addressSpaceLimit = limit.rlim_cur;
    texts.status = readText("/proc/self/status");
  }
  return headroomFrom(texts);
}

std::uint64_t memoryReserve() { return kReserve; }

void limitAllocatorArenas() {
  rlimit limit{};
  // Caps the allocator at two arenas, and only when RLIMIT_AS is set.
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) mallopt(M_ARENA_MAX, 2);
}

void checkMemory() {
  static std::atomic<std::int64_t> lastCheck{0};
  static std::atomic<bool> telling{false};
  const std::int64_t now = nowMs();
  std::int64_t last = lastCheck.load();
  // On the first call lastCheck is 0, so the check goes ahead. When several threads arrive
  // together, compare_exchange lets exactly one claim the interval and the others return.
  if (now - last < kCheckInterval.count() || !lastCheck.compare_exchange_strong(last, now)) return;

  static const std::optional<std::uint64_t> budget = frameBudget();
  const bool overBudget = budget && keptBytes() > *budget;
  // The headroom is read only when the budget is not already exceeded; when neither test fails
  // there is nothing to tell.
  if (!overBudget && memoryHeadroom() >= memoryReserve()) return;
  // The flag is set here and cleared when the main thread runs the notice. So only one notice is
  // pending at a time, and a later shortage is told again.
  if (telling.exchange(true)) return;
  queueToMainThread([] {
    telling = false;
    // guarded reports an exception from the handler instead of letting it leave the queued task.
    if (auto* application = currentApplication()) guarded([application] { application->Event_LowMemory(); });
  });
}

}  // namespace fw::detail
