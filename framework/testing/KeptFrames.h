#pragma once
// What tests and benchmarks see of the captured frames kept for a recording
// (framework/qt/KeptFrames.h).

#include <cstddef>

namespace fw {
class Picture;
}

namespace fw::testing {

// The memory held by the pixels of every kept frame, raw and packed, frames that share their
// pixels counted once.
std::size_t keptFrameBytes();

// Whether the picture is a kept frame whose pixels are held packed only.
bool isKeptPacked(const Picture& picture);

// Lets the memory kept in stock for new frames go, as the program does at quit.
void releaseFrameMemory();

}  // namespace fw::testing
