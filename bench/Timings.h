#pragma once
// Times of one operation measured again and again, in milliseconds.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// Real time, and the calling thread's own processor time (which leaves out waiting for other
// processes and for the processor).
struct Timings {
  std::vector<double> real, processor;

  template <class Operation>
  void time(Operation&& operation) {
    const double processorBefore = processorMs();
    const auto start = std::chrono::steady_clock::now();
    operation();
    real.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    processor.push_back(processorMs() - processorBefore);
  }

  static double processorMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
  }
};

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

inline double mean(const std::vector<double>& values) {
  double sum = 0;
  for (double value : values) sum += value;
  return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

}  // namespace bench
