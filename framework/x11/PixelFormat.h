#pragma once
// Private to the framework: turns the X server's pixels into the 0x??RRGGBB words that frames hold.
//
// A screen's pixel is `bitsPerPixel` bits in the server's byte order; each of red, green and blue
// is a run of bits (its mask) giving a level, and the server's colour map says which colour each
// level stands for, in 16 bits a channel. A frame's channel is the 8-bit value nearest to that
// colour: round(c * 255 / 65535). So a 5-bit level of 16 (the server's 0x8484) becomes 0x84, a
// 10-bit level of 1020 (0xff3f) becomes 0xfe, and an 8-bit level stays as it is.
// Pure logic: no X11 here, the caller asks the server for the colours.

#include <cstdint>
#include <optional>
#include <vector>

namespace fw::detail {

struct PixelLayout {
  int bitsPerPixel = 32;  // 8, 16, 24 or 32
  bool mostSignificantByteFirst = false;
  std::uint32_t redMask = 0xFF0000;
  std::uint32_t greenMask = 0xFF00;
  std::uint32_t blueMask = 0xFF;
};

// One channel's run of bits in a pixel.
struct ChannelBits {
  int shift = 0;
  int count = 0;
  std::uint32_t levels() const { return 1u << count; }
};

// The run of bits of `mask`; nothing when the mask is empty, not one run, or wider than 16 bits.
std::optional<ChannelBits> channelBits(std::uint32_t mask);

// The 8-bit value nearest to a 16-bit colour value.
constexpr std::uint8_t nearestByte(std::uint16_t value) {
  return static_cast<std::uint8_t>((std::uint32_t{value} * 255 + 32767) / 65535);
}

class PixelConverter {
 public:
  // The colours the server gives for each level of each channel (red, green, blue), 16 bits each;
  // the level counts must match the masks. Nothing when the layout cannot be read.
  static std::optional<PixelConverter> make(const PixelLayout& layout, const std::vector<std::uint16_t>& red,
                                            const std::vector<std::uint16_t>& green,
                                            const std::vector<std::uint16_t>& blue);

  // Whether the server's pixels are 0x??RRGGBB words already, in this machine's byte order.
  bool isPlain() const { return plain_; }

  // Converts `width` pixels of one row into opaque 0xFFRRGGBB words.
  void convertRow(const std::uint8_t* source, std::uint32_t* target, int width) const;

 private:
  PixelConverter() = default;
  std::uint32_t readPixel(const std::uint8_t* source, int x) const;

  PixelLayout layout_;
  ChannelBits bits_[3];
  std::vector<std::uint8_t> bytes_[3];  // per channel: the frame's byte for each level
  // Pixels of up to 16 bits: the frame's word for every pixel value, so one look-up a pixel.
  std::vector<std::uint32_t> words_;
  bool plain_ = false;
};

}  // namespace fw::detail
