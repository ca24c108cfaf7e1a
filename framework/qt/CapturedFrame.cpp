/*
 * Keeps each captured frame's record of drawings and lets a repeated frame share the previous
 * frame's pixels. newCapturedFrame and repeatedFrame create frames. drawIntoFrame either counts a
 * drawing against the expected list or draws it, storing the pixels it covered. ownPixels rebuilds
 * private pixels when a drawing differs or settleFrame asks for them. Copies go into frame memory
 * through copyOfFrame.
 */
#include "framework/qt/CapturedFrame.h"

#include "framework/qt/FrameMemory.h"
#include "framework/qt/PixelRows.h"

#include <algorithm>
#include <cstdint>

namespace fw::detail {
namespace {

// Puts `patch` into `image` at `at`, pixel for pixel.
void paste(QImage& image, const QImage& patch, const QPoint& at) {
  // Rows are copied as 32-bit words with no clipping, so both images must use four bytes per pixel
  // and the patch must lie wholly inside the image.
  for (int y = 0; y < patch.height(); ++y) {
    std::copy_n(reinterpret_cast<const std::uint32_t*>(patch.constScanLine(y)), patch.width(),
                reinterpret_cast<std::uint32_t*>(image.scanLine(at.y() + y)) + at.x());
  }
}

void draw(QImage& image, const FrameDrawing& drawing) {
  paintPicture(image, drawing.source, drawing.transparent, drawing.target, drawing.sourceRect);
}

// Gives a frame that waits for drawings its own pixels: the shared ones with the screen put back
// and the drawings that came redone.
void ownPixels(PicturePeer& frame) {
  auto& replay = *frame.frame->replay;
  QImage own = copyOfFrame(frame.image);
  // When frame memory is short, this falls back to an ordinary copy of the image.
  if (own.isNull()) own = frame.image.copy();
  if (own.isNull()) return;  // no memory: the frame keeps waiting
  // The screen goes back first, undoing every expected drawing. Then only the matched ones are
  // redone, in order, so the result is the screen plus the drawings that actually came.
  paste(own, replay.screen, replay.screenAt);
  for (std::size_t i = 0; i < replay.matched; ++i) draw(own, replay.expected[i]);
  frame.image = own;
  frame.frame->replay.reset();
}

}  // namespace

bool FrameDrawing::sameDrawing(const FrameDrawing& other) const {
  return source.cacheKey() == other.source.cacheKey() && transparent == other.transparent && target == other.target &&
         sourceRect == other.sourceRect;
}

std::unique_ptr<PicturePeer> newCapturedFrame(QImage pixels) {
  auto peer = std::make_unique<PicturePeer>(std::move(pixels));
  peer->frame = std::make_unique<CapturedFrame>();
  return peer;
}

QRect drawnArea(const PicturePeer& frame) {
  QRect area;
  // A drawing that fell outside the frame has a null `under`, so it adds an empty rectangle, which
  // leaves the union unchanged.
  for (const auto& drawing : frame.frame->drawings) area |= QRect(drawing.underAt, drawing.under.size());
  return area;
}

QImage screenUnder(const PicturePeer& frame, const QRect& area) {
  if (area.isEmpty()) return {};
  QImage screen = frame.image.copy(area);
  const auto& drawings = frame.frame->drawings;
  // Pasting from last to first leaves the earliest drawing's `under` on top where drawings
  // overlap, and that holds the pixels from before any drawing. For example, if the pointer is
  // drawn twice at overlapping spots, the second `under` shows the first pointer, and the first
  // paste then covers it.
  for (auto it = drawings.rbegin(); it != drawings.rend(); ++it) paste(screen, it->under, it->underAt - area.topLeft());
  return screen;
}

std::unique_ptr<PicturePeer> repeatedFrame(const PicturePeer& previous, QImage screen) {
  auto peer = newCapturedFrame(previous.image);
  const auto& drawings = previous.frame->drawings;
  if (!drawings.empty()) {
    // The replay is only set up when there are drawings to expect. Otherwise the frame just shares
    // the previous pixels with nothing to wait for.
    peer->frame->replay = CapturedFrame::Replay{drawings, 0, std::move(screen), drawnArea(previous).topLeft()};
  }
  return peer;
}

void drawIntoFrame(PicturePeer& frame, FrameDrawing drawing) {
  auto& state = *frame.frame;
  if (state.replay) {
    auto& replay = *state.replay;
    if (replay.matched < replay.expected.size() && replay.expected[replay.matched].sameDrawing(drawing)) {
      // The shared pixels already show this drawing.
      state.drawings.push_back(replay.expected[replay.matched]);
      if (++replay.matched == replay.expected.size()) state.replay.reset();
      return;
    }
    // On a mismatch the frame first gets its own pixels, and then this drawing is drawn normally
    // below.
    ownPixels(frame);
  } else if (!frame.image.isDetached()) {
    // Shared with another frame and no drawing expected: copy before drawing, into frame memory.
    QImage own = copyOfFrame(frame.image);
    // If the copy fails, the image is left as it was.
    if (!own.isNull()) frame.image = own;
  }
  QRect covered = drawing.target & frame.image.rect();
  if (!covered.isEmpty()) {
    // `under` is only filled when the drawing lands inside the frame. Otherwise it stays null, and
    // drawnArea skips it.
    drawing.under = frame.image.copy(covered);
    drawing.underAt = covered.topLeft();
  }
  draw(frame.image, drawing);
  state.drawings.push_back(std::move(drawing));
}

void settleFrame(PicturePeer& frame) {
  if (frame.frame && frame.frame->replay) ownPixels(frame);
}

QImage copyOfFrame(const QImage& image) {
  QImage copy = newFrameImage(image.width(), image.height());
  // A format other than frame memory's gives a null image, which sends callers to their fallback.
  if (copy.isNull() || image.format() != copy.format()) return {};
  for (int y = 0; y < image.height(); ++y) {
    copyWords(reinterpret_cast<std::uint32_t*>(copy.scanLine(y)),
              reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)), static_cast<std::size_t>(image.width()));
  }
  frameFilled();
  return copy;
}

}  // namespace fw::detail
