#pragma once
// Private to the framework: what a captured frame remembers of the drawing done into it, so that
// the capture of an unchanged screen can share the previous frame's pixels (see ScreenshotRect.cpp).
//
// A recording draws the pointer into every frame it captures. When the screen has not changed, the
// new frame starts as the previous frame's screen pixels, and the same drawings as before make it
// the previous frame again. So such a frame shares the previous frame's finished pixels from the
// start, betting that the same drawings will follow, and only counts them as they come. The first
// drawing that differs, or any look at the pixels before all have come, gives the frame pixels of
// its own: the previous frame's, with the captured screen put back under the earlier drawings,
// then the drawings that did come.
//
// Main thread only, like all drawing into pictures.

#include "framework/qt/Peers.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <memory>
#include <optional>
#include <vector>

namespace fw::detail {

// One DrawPicture into a frame.
struct FrameDrawing {
  QImage source;  // the drawn picture's pixels (shared, not copied)
  int transparent = 0;
  QRect target;      // in the frame, before clipping
  QRect sourceRect;  // in the source
  QImage under;      // the frame's pixels under `target`, clipped to the frame, before the drawing
  QPoint underAt;

  // The same picture (the very same pixels) drawn the same way.
  bool sameDrawing(const FrameDrawing& other) const;
};

struct CapturedFrame {
  // The drawings done into this frame, in order.
  std::vector<FrameDrawing> drawings;

  // Set while the frame shares a previous frame's finished pixels and waits for its drawings.
  struct Replay {
    std::vector<FrameDrawing> expected;
    std::size_t matched = 0;
    QImage screen;  // the captured screen under all of `expected`
    QPoint screenAt;
  };
  std::optional<Replay> replay;
};

// A new captured frame of the given pixels.
std::unique_ptr<PicturePeer> newCapturedFrame(QImage pixels);

// The part of the frame that drawings covered (clipped to the frame); empty when none did.
QRect drawnArea(const PicturePeer& frame);

// The captured screen within `area` of a settled frame: its pixels with what the drawings covered
// put back.
QImage screenUnder(const PicturePeer& frame, const QRect& area);

// A new captured frame for a capture that gave the same screen as `previous` (settled); `screen` is
// screenUnder(previous, drawnArea(previous)).
std::unique_ptr<PicturePeer> repeatedFrame(const PicturePeer& previous, QImage screen);

// The DrawPicture of a captured frame.
void drawIntoFrame(PicturePeer& frame, FrameDrawing drawing);

// Gives a frame that still waits for drawings pixels of its own; does nothing for any other
// picture.
void settleFrame(PicturePeer& frame);

// A copy of `image` into frame memory (framework/qt/FrameMemory.h); null when memory is short.
QImage copyOfFrame(const QImage& image);

}  // namespace fw::detail
