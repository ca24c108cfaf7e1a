/*
 * Both copies run through one template. With SSE2 and a word-aligned destination, plain stores
 * fill up to the first 16-byte boundary. From there, streamWords writes with non-temporal stores:
 * sixteen words per pass, then four at a time, then one at a time, and ends with a store fence.
 * Without SSE2, or with an unaligned destination, a plain loop copies every word.
 */
#include "framework/qt/PixelRows.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fw::detail {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

#if defined(__SSE2__)
// Streams 16-byte blocks; `to` must be 16-byte aligned.
template <bool kMakeOpaque>
void streamWords(std::uint32_t* to, const std::uint32_t* from, std::size_t n) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    for (std::size_t k = 0; k < 16; k += 4) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + k));
      if constexpr (kMakeOpaque) v = _mm_or_si128(v, opaque);
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + i + k), v);
    }
  }
  for (; i + 4 <= n; i += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    if constexpr (kMakeOpaque) v = _mm_or_si128(v, opaque);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), v);
  }
  for (; i < n; ++i) to[i] = kMakeOpaque ? (from[i] | kOpaque) : from[i];
  // Orders the streamed stores before any later store, so readers see the whole row.
  _mm_sfence();
}
#endif

template <bool kMakeOpaque>
void copy(std::uint32_t* to, const std::uint32_t* from, std::size_t n) {
#if defined(__SSE2__)
  // Plain stores up to the first 16-byte boundary of `to`, streamed ones after it.
  std::size_t head = (16 - (reinterpret_cast<std::uintptr_t>(to) & 15)) / 4 % 4;
  // The head count lands on a 16-byte boundary only when the destination is word-aligned.
  if ((reinterpret_cast<std::uintptr_t>(to) & 3) == 0) {
    for (std::size_t i = 0; i < head && i < n; ++i) to[i] = kMakeOpaque ? (from[i] | kOpaque) : from[i];
    // When n is at most head, the plain stores have already done every word.
    if (n > head) streamWords<kMakeOpaque>(to + head, from + head, n - head);
    return;
  }
#endif
  for (std::size_t i = 0; i < n; ++i) to[i] = kMakeOpaque ? (from[i] | kOpaque) : from[i];
}

}  // namespace

void copyOpaque(std::uint32_t* to, const std::uint32_t* from, std::size_t n) { copy<true>(to, from, n); }

void copyWords(std::uint32_t* to, const std::uint32_t* from, std::size_t n) { copy<false>(to, from, n); }

}  // namespace fw::detail
