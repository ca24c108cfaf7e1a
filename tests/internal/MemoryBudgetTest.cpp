// The memory a recording may still take: the least of what the system, the control group and the
// address-space limit leave, read from the texts the kernel gives.
#include "framework/posix/MemoryBudget.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

TEST(MemoryBudget, HeadroomIsTheLeastThatTheSystemAndTheLimitsLeave) {
  const std::string meminfo = "MemTotal:       24682156 kB\nMemFree:        19797348 kB\nMemAvailable:    2097152 kB\n";
  struct Case {
    const char* name;
    fw::detail::MemoryTexts texts;
    std::uint64_t headroom;
  };
  const Case cases[] = {
      {"the system alone", {meminfo, "", "", "", "", std::nullopt}, 2048 * kMiB},
      {"cgroup v2 without a limit", {meminfo, "", "max\n", "1073741824\n", "", std::nullopt}, 2048 * kMiB},
      {"cgroup v1 without a limit",
       {meminfo, "", "9223372036854771712\n", "3870138368\n", "", std::nullopt},
       2048 * kMiB},
      // 1 GiB allowed, 900 MiB used of which 200 MiB are inactive file pages the kernel takes back.
      {"cgroup v2 limit",
       {meminfo, "", "1073741824\n", "943718400\n", "anon 700\ninactive_file 209715200\n", std::nullopt},
       324 * kMiB},
      {"cgroup v1 limit",
       {meminfo, "", "1073741824\n", "943718400\n", "cache 1\ntotal_inactive_file 209715200\n", std::nullopt},
       324 * kMiB},
      {"cgroup over its limit", {meminfo, "", "1073741824\n", "2147483648\n", "", std::nullopt}, 0},
      // ulimit -v of 1.5 GiB with 1 GiB of address space taken.
      {"address-space limit",
       {meminfo, "Name:\trecorder\nVmPeak:\t 1100000 kB\nVmSize:\t 1048576 kB\n", "", "", "", 1536 * kMiB},
       512 * kMiB},
      {"address space used up", {meminfo, "VmSize:\t 2097152 kB\n", "", "", "", 1536 * kMiB}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(fw::detail::headroomFrom(c.texts), c.headroom) << c.name;
}

}  // namespace
