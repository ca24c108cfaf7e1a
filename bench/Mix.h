#pragma once
// A cheap integer hash, for the benchmarks' made-up content: text, glyphs, line lengths.

#include <cstdint>

namespace bench {

inline std::uint32_t mix(std::uint32_t value) {
  value ^= value >> 16;
  value *= 0x7feb352d;
  value ^= value >> 15;
  value *= 0x846ca68b;
  value ^= value >> 16;
  return value;
}

}  // namespace bench
