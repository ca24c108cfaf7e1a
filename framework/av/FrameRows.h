#pragma once
// Private to the framework: a picture's pixels as the rows of a video track's frame, in the
// encoder's pixel format (24-bit RGB), any band of rows at a time and on any thread. Packed pixels
// are unpacked only for the rows asked for (PackedPixels.h).
//
// A picture of the track's size in a 32-bit format is converted row by row. Any other (another
// size, which is scaled, or another format) is converted whole once, by the first thread that asks
// for rows, and its rows are then copied out. A missing picture gives black rows.

#include "framework/av/AvError.h"
#include "framework/qt/KeptFrames.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace fw::detail {

class FrameRows {
 public:
  FrameRows(FramePixels pixels, int width, int height);

  // Writes rows firstRow to firstRow + rows - 1 of the frame, each `stride` bytes after the one
  // before. Throws AvError when the pixels cannot be unpacked or converted.
  void fill(int firstRow, int rows, std::uint8_t* out, int stride);

  // Whether rows firstRow to firstRow + rows - 1 are known to show the same as in `other`, found
  // without converting them. False says nothing.
  bool sameRowsAs(const FramePixels& other, int firstRow, int rows) const;

 private:
  void convertWhole();

  FramePixels pixels_;
  int width_;
  int height_;
  bool direct_;
  std::once_flag converted_;
  std::vector<std::uint8_t> whole_;  // the whole frame, when not converted row by row
  int wholeFailure_ = 0;
};

}  // namespace fw::detail
