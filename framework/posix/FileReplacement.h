#pragma once
// Private to the framework: the files that a TextOutputStream is writing in another file's place.
// Whatever is set on the file meanwhile (its creator code) belongs on the replacement, so that it
// survives the replacement taking the old file's place.

#include <string>

namespace fw::detail {

void beginReplacement(const std::string& target, const std::string& replacement);
void endReplacement(const std::string& target, const std::string& replacement);

// The path that stands for `target` now: the replacement while one is being written, else `target`.
std::string currentPathOf(const std::string& target);

}  // namespace fw::detail
