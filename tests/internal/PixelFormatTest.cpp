/*
 * Checks the converter that turns a screen's pixel bytes into 32-bit 0xAARRGGBB words: each
 * channel is cut out by its mask, looked up in that channel's ramp of 16-bit colours, and rounded
 * to the nearest 8-bit value, with alpha 0xff in every case here. PixelConverter::make refuses
 * layouts it cannot read, and isPlain marks the one layout read without conversion.
 */
#include "framework/x11/PixelFormat.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using fw::detail::PixelConverter;
using fw::detail::PixelLayout;

// Colours as a TrueColor map gives them for the levels of an n-bit channel: the level's bits
// repeated down to 16 bits (5 bits: 1 -> 0x0842, 16 -> 0x8421).
std::vector<std::uint16_t> trueColourRamp(int bits) {
  std::vector<std::uint16_t> ramp;
  for (std::uint32_t level = 0; level < (1u << bits); ++level) {
    std::uint32_t value = 0;
    // level << 16 >> bits puts the level's bits at the top of 16 bits, and each pass ORs in a copy
    // shifted down by one more channel width; for 8 bits this gives level * 257, which nearestByte
    // maps back exactly.
    for (int filled = 0; filled < 16; filled += bits) value |= (level << 16 >> bits) >> filled;
    ramp.push_back(static_cast<std::uint16_t>(value));
  }
  return ramp;
}

std::uint32_t convertOne(const PixelConverter& converter, const std::vector<std::uint8_t>& bytes) {
  std::uint32_t word = 0;
  // A row length of 1 turns one pixel into one word, so the byte vector must hold a whole pixel of
  // the layout.
  converter.convertRow(bytes.data(), &word, 1);
  return word;
}

TEST(PixelFormat, EachChannelBecomesTheNearestEightBitValueOfTheServersColour) {
  EXPECT_EQ(fw::detail::nearestByte(0), 0);
  EXPECT_EQ(fw::detail::nearestByte(0xffff), 0xff);
  // The nearest byte is the value divided by 257, rounded: 0x8484 is exactly 132 * 257, so it
  // gives 0x84.
  EXPECT_EQ(fw::detail::nearestByte(0x8484), 0x84);
  EXPECT_EQ(fw::detail::nearestByte(0xff3f), 0xfe);  // nearer 254/255 than 1: not the top byte
  for (int value = 0; value < 256; ++value) EXPECT_EQ(fw::detail::nearestByte(value * 257), value);
}

struct Case {
  const char* name;
  // As these cases use it: bits per pixel, whether the most significant byte comes first, then the
  // red, green and blue masks.
  PixelLayout layout;
  int bits[3];
  std::vector<std::uint8_t> pixel;  // one pixel's bytes as the server sends them
  std::uint32_t word;
};

TEST(PixelFormat, ScreensOfSixteenTwentyFourAndThirtyBitsGiveExactWords) {
  // The #3366cc case traced: bytes 0x39, 0x33, least significant first, make 0x3339; red level 6
  // of 31 ramps to 0x318c and rounds to 0x31, green 25 of 63 to 0x6596 and 0x65, blue 25 of 31 to
  // 0xce73 and 0xce. In the 15-bit case each channel holds 16, whose ramp value 0x8421 rounds to
  // 0x84.
  const Case cases[] = {
      {"16-bit 5-6-5, white", {16, false, 0xf800, 0x7e0, 0x1f}, {5, 6, 5}, {0xff, 0xff}, 0xffffffff},
      {"16-bit 5-6-5, #3366cc as the server keeps it",
       {16, false, 0xf800, 0x7e0, 0x1f},
       {5, 6, 5},
       {0x39, 0x33},
       0xff3165ce},
      {"16-bit, the other byte order", {16, true, 0xf800, 0x7e0, 0x1f}, {5, 6, 5}, {0x33, 0x39}, 0xff3165ce},
      {"15-bit 5-5-5", {16, false, 0x7c00, 0x3e0, 0x1f}, {5, 5, 5}, {0x10, 0x42}, 0xff848484},
      {"24-bit in 32", {32, false, 0xff0000, 0xff00, 0xff}, {8, 8, 8}, {0xcc, 0x66, 0x33, 0x00}, 0xff3366cc},
      {"30-bit 10-10-10", {32, false, 0x3ff00000, 0xffc00, 0x3ff}, {10, 10, 10}, {0x33, 0x67, 0xc6, 0x0c}, 0xff3366cc},
      {"30-bit, blue high",
       {32, false, 0x3ff, 0xffc00, 0x3ff00000},
       {10, 10, 10},
       {0xfc, 0x03, 0x00, 0x00},
       0xfffe0000},
      {"24 bits a pixel, most significant byte first",
       {24, true, 0xff0000, 0xff00, 0xff},
       {8, 8, 8},
       {0x12, 0x34, 0x56},
       0xff123456},
      {"8-bit 3-3-2", {8, false, 0xe0, 0x1c, 0x3}, {3, 3, 2}, {0xff}, 0xffffffff},
  };
  for (const Case& c : cases) {
    // Each ramp is built to its channel's width, so every level the mask can hold has an entry.
    auto converter =
        PixelConverter::make(c.layout, trueColourRamp(c.bits[0]), trueColourRamp(c.bits[1]), trueColourRamp(c.bits[2]));
    ASSERT_TRUE(converter) << c.name;
    EXPECT_EQ(convertOne(*converter, c.pixel), c.word) << c.name << std::hex << ": " << convertOne(*converter, c.pixel);
  }
}

// Only the 32-bit layout with 8-bit masks and identity ramps is plain; the 30-bit layout and the
// reordered ramp below both need conversion.
TEST(PixelFormat, OnlyTheUsualTwentyFourBitLayoutIsReadWithoutConversion) {
  auto plain = PixelConverter::make({32, false, 0xff0000, 0xff00, 0xff}, trueColourRamp(8), trueColourRamp(8),
                                    trueColourRamp(8));
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->isPlain());
  auto thirty = PixelConverter::make({32, false, 0x3ff00000, 0xffc00, 0x3ff}, trueColourRamp(10), trueColourRamp(10),
                                     trueColourRamp(10));
  ASSERT_TRUE(thirty);
  EXPECT_FALSE(thirty->isPlain());
  // A DirectColor map that does not hold the identity ramp.
  auto inverted = trueColourRamp(8);
  std::reverse(inverted.begin(), inverted.end());
  auto direct =
      PixelConverter::make({32, false, 0xff0000, 0xff00, 0xff}, inverted, trueColourRamp(8), trueColourRamp(8));
  ASSERT_TRUE(direct);
  EXPECT_FALSE(direct->isPlain());
  // The reversed red ramp gives level 0 the colour 0xffff, so an all-zero pixel comes out full
  // red.
  EXPECT_EQ(convertOne(*direct, {0x00, 0x00, 0x00, 0x00}), 0xffff0000u);
}

TEST(PixelFormat, LayoutsThatCannotBeReadAreRefused) {
  auto ramp8 = trueColourRamp(8);
  EXPECT_FALSE(
      PixelConverter::make({4, false, 0x8, 0x4, 0x3}, trueColourRamp(1), trueColourRamp(1), trueColourRamp(2)));
  EXPECT_FALSE(PixelConverter::make({32, false, 0, 0, 0}, {}, {}, {}));                          // colour-mapped
  EXPECT_FALSE(PixelConverter::make({32, false, 0xff00ff, 0xff00, 0xff}, ramp8, ramp8, ramp8));  // overlapping
  EXPECT_FALSE(PixelConverter::make({32, false, 0xf0f000, 0xff00, 0xff}, ramp8, ramp8, ramp8));  // not one run
  EXPECT_FALSE(PixelConverter::make({16, false, 0xff0000, 0xff00, 0xff}, ramp8, ramp8, ramp8));  // past the pixel
  // A 7-bit ramp given for the 8-bit red mask is refused as well.
  EXPECT_FALSE(PixelConverter::make({32, false, 0xff0000, 0xff00, 0xff}, trueColourRamp(7), ramp8, ramp8));
}

}  // namespace
