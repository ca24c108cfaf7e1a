#pragma once
// Text helpers with the framework's semantics. Texts are UTF-8; positions and lengths count bytes,
// counted from 1 as the framework does (0 means "not found").

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

// Decimal digits of the number, a leading "-" when negative, no grouping.
std::string Str(std::int64_t value);

// Position of the first occurrence of `find` in `source` (from 1), 0 when absent or `find` is empty.
// The comparison is exact: letter case counts.
int InStr(std::string_view source, std::string_view find);

// The first `count` bytes (all of them when the text is shorter; none for count <= 0).
std::string Left(std::string_view text, int count);
// From position `start` (1-based) to the end, or `count` bytes from there.
std::string Mid(std::string_view text, int start);
std::string Mid(std::string_view text, int start, int count);

// Without leading and trailing white space (blanks, tabs, line ends, form feeds).
std::string Trim(std::string_view text);

// The text with the first occurrence (Replace) or every occurrence (ReplaceAll) of `find` replaced.
std::string Replace(std::string_view text, std::string_view find, std::string_view replacement);
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);

std::string Lowercase(std::string_view text);

// The leading decimal number of the text (after blanks), 0 when there is none. Never fails.
double CDbl(std::string_view text);

// Double to a 32-bit integer: the fraction is dropped; values beyond the range saturate; NaN gives 0.
std::int32_t ToInt32(double value);

// The one-character text of a Unicode code point (UTF-8 encoded).
std::string Chr(int code);

// The platform's line end.
inline constexpr const char* EndOfLine = "\n";

}  // namespace fw
