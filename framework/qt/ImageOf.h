#pragma once
// Private to the framework: a picture's pixels as the toolkit draws them.

#include <QImage>

namespace fw {
class Picture;
}

namespace fw::detail {

// A picture's pixels, final and raw: a captured frame still waiting for drawings gets its own
// first, and a kept frame is unpacked and leaves its group (null when memory is short for that).
QImage& imageOf(Picture& picture);
const QImage& imageOf(const Picture& picture);

}  // namespace fw::detail
