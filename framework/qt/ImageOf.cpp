/*
 * Gives a picture's raw pixels: a waiting frame is settled first, then the picture leaves its kept
 * group. The const form does the same work through a cast.
 */
#include "framework/qt/ImageOf.h"

#include "framework/Picture.h"
#include "framework/qt/CapturedFrame.h"
#include "framework/qt/KeptFrames.h"
#include "framework/qt/Peers.h"

namespace fw::detail {

QImage& imageOf(Picture& picture) {
  settleFrame(picture.peer());
  leaveGroup(picture.peer());
  return picture.peer().image;
}

const QImage& imageOf(const Picture& picture) { return imageOf(const_cast<Picture&>(picture)); }

}  // namespace fw::detail
