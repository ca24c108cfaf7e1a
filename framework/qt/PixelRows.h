#pragma once
// Private to the framework: the row loops of frame capture, written for memory bandwidth.
// Pixels are 32-bit words 0xAARRGGBB; captured words carry an undefined top byte.

#include <cstddef>
#include <cstdint>

namespace fw::detail {

// to[i] = from[i] | 0xFF000000 for n words: captured pixels made opaque. The stores go around the
// cache: a kept frame is not read again soon.
void copyOpaque(std::uint32_t* to, const std::uint32_t* from, std::size_t n);

// A plain copy of n words, with the same stores.
void copyWords(std::uint32_t* to, const std::uint32_t* from, std::size_t n);

}  // namespace fw::detail
