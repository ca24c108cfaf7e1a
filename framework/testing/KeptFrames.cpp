/*
 * Gives tests a view of the kept recording frames: their total pixel memory, whether a picture is
 * held packed only, and a way to release stocked memory.
 */
#include "framework/testing/KeptFrames.h"

#include "framework/Picture.h"
#include "framework/qt/FrameMemory.h"
#include "framework/qt/KeptFrames.h"
#include "framework/qt/Peers.h"

namespace fw::testing {

std::size_t keptFrameBytes() { return detail::keptBytes(); }

bool isKeptPacked(const Picture& picture) {
  const auto& peer = picture.peer();
  // Packed only means there is no live image, but there is a kept entry flagged packed.
  return peer.image.isNull() && peer.kept && peer.kept->packed;
}

void releaseFrameMemory() { detail::endFrameMemoryHelper(); }

}  // namespace fw::testing
