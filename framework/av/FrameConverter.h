#pragma once
// Private to the framework: pictures' pixels turned into frames of a video track's size, in the
// encoder's pixel format (24-bit RGB). Packed pixels are unpacked a band of rows at a time and
// converted as they come, so a whole raw frame never needs memory of its own.
//
// One converter per thread; the frames it makes may go to other threads.

#include "framework/av/AvError.h"
#include "framework/qt/KeptFrames.h"

#include <optional>

namespace fw::detail {

class FrameConverter {
 public:
  FrameConverter(int width, int height);

  // A frame showing the pixels: black when there are none, scaled when their size differs. Pixels
  // that come again right after themselves (a re-timed recording repeats frames) give the same
  // frame again, not converted anew.
  AvPtr<AVFrame> frameOf(const FramePixels& pixels);

 private:
  void fill(AVFrame& frame, const FramePixels& pixels);
  void fillFromImage(AVFrame& frame, const QImage& image);
  // False when the packed pixels are not of a layout converted in bands.
  bool fillFromPacked(AVFrame& frame, const PackedPixels& packed);
  SwsContext& scalerFor(QSize size);

  int width_;
  int height_;
  AvPtr<AVBufferPool> buffers_;
  AvPtr<SwsContext> scaler_;
  AvPtr<AVFrame> lastFrame_;
  // The pixels of lastFrame_, held so that their identity stays theirs.
  std::optional<FramePixels> lastPixels_;
};

}  // namespace fw::detail
