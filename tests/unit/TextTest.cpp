/*
 * Checks the string and number helpers: character positions count from one with 0 meaning not
 * found, out-of-range counts give empty strings, Replace changes one match, CDbl reads a leading
 * number or gives 0, and ToInt32 saturates at the int32 limits.
 */
#include "framework/Text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Text, PositionsCountFromOneAndZeroMeansAbsent) {
  // " = " begins at the fourth character, so the answer is 4, not the 3 a zero-based search would
  // give.
  EXPECT_EQ(fw::InStr("KEY = value", " = "), 4);
  EXPECT_EQ(fw::InStr("KEY=value", " = "), 0);
  EXPECT_EQ(fw::InStr("abc", ""), 0);
  EXPECT_EQ(fw::Left("KEY = value", 3), "KEY");
  EXPECT_EQ(fw::Mid("KEY = value", 7), "value");
  EXPECT_EQ(fw::Mid("abc", 10), "");
  EXPECT_EQ(fw::Left("abc", -1), "");
}

TEST(Text, ReplaceChangesTheFirstOccurrenceAndReplaceAllEvery) {
  EXPECT_EQ(fw::Replace("a %X% b %X%", "%X%", "y"), "a y b %X%");
  EXPECT_EQ(fw::ReplaceAll("Screen Reel Pro", " ", ""), "ScreenReelPro");
  EXPECT_EQ(fw::Replace("no marker", "%X%", "y"), "no marker");
}

TEST(Text, NumbersConvertWithoutEverFailing) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"10", 10}, Case{" -1", -1}, Case{"12abc", 12}, Case{"abc", 0}, Case{"", 0},
                        Case{"2.5", 2.5}, Case{"+7", 7}}) {
    EXPECT_DOUBLE_EQ(fw::CDbl(c.text), c.value) << c.text;
  }
  EXPECT_EQ(fw::ToInt32(fw::CDbl("99999999999")), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(fw::ToInt32(fw::CDbl("-99999999999")), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(fw::ToInt32(fw::CDbl("1e999")), std::numeric_limits<std::int32_t>::max());
  // Truncation toward zero: -2.7 becomes -2, not -3.
  EXPECT_EQ(fw::ToInt32(-2.7), -2);
}

TEST(Text, TrimAndCaseAndCharacters) {
  EXPECT_EQ(fw::Trim("  a b \t\r"), "a b");
  EXPECT_EQ(fw::Lowercase("Screen Reel"), "screen reel");
  EXPECT_EQ(fw::Chr(13), "\r");
  // 0xE9 comes out as its two-byte UTF-8 encoding, not as a single byte.
  EXPECT_EQ(fw::Chr(0xE9), "\xC3\xA9");
  EXPECT_EQ(fw::Str(-5), "-5");
}

}  // namespace
