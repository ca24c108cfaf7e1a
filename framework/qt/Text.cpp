/*
 * Provides BASIC-style string helpers on UTF-8 byte strings. Positions are 1-based and counted in
 * bytes; out-of-range arguments give empty or unchanged text instead of errors. The number
 * conversions clamp or fall back to 0 rather than fail. Only Lowercase and Chr pass through the
 * toolkit's string type, for Unicode case and code points.
 */
#include "framework/Text.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <limits>

namespace fw {

std::string Str(std::int64_t value) { return std::to_string(value); }

int InStr(std::string_view source, std::string_view find) {
  if (find.empty()) return 0;
  auto pos = source.find(find);
  // InStr("abc", "c") gives 3; no match and an empty find both give 0.
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

std::string Left(std::string_view text, int count) {
  if (count <= 0) return {};
  return std::string(text.substr(0, static_cast<size_t>(count)));
}

std::string Mid(std::string_view text, int start) {
  if (start < 1) start = 1;
  // Mid("hello", 2) gives "ello"; a start below 1 counts as 1, one past the end gives empty.
  if (static_cast<size_t>(start - 1) >= text.size()) return {};
  return std::string(text.substr(static_cast<size_t>(start - 1)));
}

std::string Mid(std::string_view text, int start, int count) {
  if (count <= 0) return {};
  // Mid("hello", 2, 3) gives "ell".
  return Left(Mid(text, start), count);
}

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
}  // namespace

std::string Trim(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && isBlank(text[first])) ++first;
  size_t last = text.size();
  while (last > first && isBlank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

// Only the first match is replaced.
std::string Replace(std::string_view text, std::string_view find, std::string_view replacement) {
  std::string result(text);
  if (find.empty()) return result;
  auto pos = result.find(find);
  if (pos != std::string::npos) result.replace(pos, find.size(), replacement);
  return result;
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
  if (find.empty()) return std::string(text);
  std::string result;
  size_t from = 0;
  // Searching resumes after each match, so matches never overlap and inserted text is never
  // searched: ReplaceAll("aaa", "aa", "b") gives "ba".
  for (auto pos = text.find(find); pos != std::string_view::npos; pos = text.find(find, from)) {
    result.append(text.substr(from, pos - from));
    result.append(replacement);
    from = pos + find.size();
  }
  result.append(text.substr(from));
  return result;
}

std::string Lowercase(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

// Only spaces and tabs may lead. Trailing text is ignored, so "3.5kg" gives 3.5, and text with no
// number gives 0.
double CDbl(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  text.remove_prefix(i);
  // from_chars does not accept a plus sign, so it is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone here; keep the sign and the magnitude's direction.
    bool negative = !text.empty() && text.front() == '-';
    auto e = text.find_first_of("eE");
    // "1e-999" gives 0 and "1e999" gives infinity, each with the text's sign.
    bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return ec == std::errc() ? value : 0.0;
}

std::int32_t ToInt32(double value) {
  if (std::isnan(value)) return 0;
  // Out-of-range values clamp: 3e9 gives 2147483647. Values in range truncate toward zero: -2.7
  // gives -2.
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::string Chr(int code) {
  // A negative code gives empty text; Chr(233) gives the two UTF-8 bytes of "é".
  if (code < 0) return {};
  char32_t c = static_cast<char32_t>(code);
  return QString::fromUcs4(&c, 1).toStdString();
}

}  // namespace fw
