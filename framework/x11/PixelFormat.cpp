/*
 * Builds per-layout tables that turn server pixels into opaque 0xFFRRGGBB words and applies them
 * row by row. PixelConverter::make first checks the bit depth, that each channel mask is a single
 * run of bits inside the pixel, that the masks do not overlap, and that each colour list has one
 * entry per level. Each level's 16-bit colour then becomes a byte. For pixels of up to 16 bits,
 * make also fills a table with the finished word for every pixel value. convertRow uses that table
 * when it exists, and otherwise looks up the three channel bytes of each pixel.
 */
#include "framework/x11/PixelFormat.h"

#include <bit>

namespace fw::detail {
namespace {

// When this matches the layout's byte order, 16- and 32-bit pixels can be read straight from
// memory as native integers, with no byte assembly.
constexpr bool kHostMostSignificantByteFirst = std::endian::native == std::endian::big;

}  // namespace

std::optional<ChannelBits> channelBits(std::uint32_t mask) {
  if (mask == 0) return std::nullopt;
  // The shift is the number of trailing zeros and the count is the number of set bits. For mask
  // 0xF800 these are 11 and 5, and 0xF800 >> 11 is 0x1F, which equals (1 << 5) - 1. Mask 0xA gives
  // shift 1, count 2 and 0x5, which is not 3, so it is rejected.
  ChannelBits bits{std::countr_zero(mask), std::popcount(mask)};
  // One run: the mask shifted down is all ones.
  if (bits.count > 16 || (mask >> bits.shift) != (1u << bits.count) - 1) return std::nullopt;
  return bits;
}

std::optional<PixelConverter> PixelConverter::make(const PixelLayout& layout, const std::vector<std::uint16_t>& red,
                                                   const std::vector<std::uint16_t>& green,
                                                   const std::vector<std::uint16_t>& blue) {
  const int bpp = layout.bitsPerPixel;
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;
  const std::uint32_t masks[3] = {layout.redMask, layout.greenMask, layout.blueMask};
  const std::vector<std::uint16_t>* colours[3] = {&red, &green, &blue};
  // Kept in 64 bits so that a 32-bit pixel's range, 1 << 32, does not overflow; a mask at or above
  // it has bits outside the pixel.
  const std::uint64_t pixelRange = std::uint64_t{1} << bpp;
  PixelConverter converter;
  converter.layout_ = layout;
  bool identity = true;
  for (int c = 0; c < 3; ++c) {
    auto bits = channelBits(masks[c]);
    if (!bits || masks[c] >= pixelRange || colours[c]->size() != bits->levels()) return std::nullopt;
    converter.bits_[c] = *bits;
    auto& bytes = converter.bytes_[c];
    bytes.reserve(colours[c]->size());
    for (std::uint16_t colour : *colours[c]) {
      bytes.push_back(nearestByte(colour));
      // This holds only while every level's byte equals its own index, as when an 8-bit channel
      // maps 0..255 onto 0..255.
      identity = identity && bytes.back() == bytes.size() - 1;
    }
  }
  if ((masks[0] & masks[1]) || (masks[0] & masks[2]) || (masks[1] & masks[2])) return std::nullopt;
  converter.plain_ = identity && bpp == 32 && layout.mostSignificantByteFirst == kHostMostSignificantByteFirst &&
                     masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
  // At 16 bits per pixel this table has 65536 entries.
  if (bpp <= 16) {
    converter.words_.resize(pixelRange);
    for (std::uint32_t pixel = 0; pixel < pixelRange; ++pixel) {
      std::uint32_t word = 0xFF000000u;
      for (int c = 0; c < 3; ++c) {
        std::uint32_t level = (pixel & masks[c]) >> converter.bits_[c].shift;
        // Red goes to bits 16–23, green to 8–15 and blue to 0–7. With a 5-6-5 layout, pixel 0xF800
        // gives red level 31 and green and blue level 0.
        word |= std::uint32_t{converter.bytes_[c][level]} << (16 - 8 * c);
      }
      converter.words_[pixel] = word;
    }
  }
  return converter;
}

std::uint32_t PixelConverter::readPixel(const std::uint8_t* source, int x) const {
  const int size = layout_.bitsPerPixel / 8;
  const std::uint8_t* at = source + std::size_t(x) * size;
  std::uint32_t pixel = 0;
  if (layout_.mostSignificantByteFirst) {
    for (int i = 0; i < size; ++i) pixel = (pixel << 8) | at[i];
  } else {
    // Least significant byte first: the bytes 0x56 0x34 0x12 of a 24-bit pixel give 0x123456.
    for (int i = size - 1; i >= 0; --i) pixel = (pixel << 8) | at[i];
  }
  return pixel;
}

void PixelConverter::convertRow(const std::uint8_t* source, std::uint32_t* target, int width) const {
  if (!words_.empty()) {
    // Up to 16 bits a pixel: one look-up of the whole pixel.
    if (layout_.bitsPerPixel == 16 && layout_.mostSignificantByteFirst == kHostMostSignificantByteFirst) {
      const auto* pixels = reinterpret_cast<const std::uint16_t*>(source);
      for (int x = 0; x < width; ++x) target[x] = words_[pixels[x]];
    } else {
      for (int x = 0; x < width; ++x) target[x] = words_[readPixel(source, x)];
    }
    return;
  }
  auto word = [this](std::uint32_t pixel) {
    // Each level is masked to its channel's width because bits outside all three masks, such as
    // the top byte of a 32-bit pixel, may be set.
    return 0xFF000000u | std::uint32_t{bytes_[0][(pixel >> bits_[0].shift) & (bits_[0].levels() - 1)]} << 16 |
           std::uint32_t{bytes_[1][(pixel >> bits_[1].shift) & (bits_[1].levels() - 1)]} << 8 |
           std::uint32_t{bytes_[2][(pixel >> bits_[2].shift) & (bits_[2].levels() - 1)]};
  };
  if (layout_.bitsPerPixel == 32 && layout_.mostSignificantByteFirst == kHostMostSignificantByteFirst) {
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(source);
    for (int x = 0; x < width; ++x) target[x] = word(pixels[x]);
  } else {
    for (int x = 0; x < width; ++x) target[x] = word(readPixel(source, x));
  }
}

}  // namespace fw::detail
