#pragma once

namespace fw {

// The system's pointer shapes.
enum class Cursor { StandardPointer, ArrowAllDirections, FingerPointer };

}  // namespace fw
