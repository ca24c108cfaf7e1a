#pragma once
// Private to the framework: the captured frames a recording keeps, packed without loss
// (PackedPixels.h) soon after their capture, so that the memory they hold grows with what the
// screen showed rather than with the number of raw frames.
//
// Once the event that captured a frame is done with it (ScreenshotRect.cpp), the frame is handed
// to keepFrame. Consecutive frames that show the very same pixels (an unchanged screen) form one
// group and are packed once. A packer thread packs a group's raw pixels; back on the main thread,
// every frame of the group then lets its raw pixels go, except the frames of the newest group,
// whose raw pixels the next capture builds on; they go when a newer group comes. Reading a frame's
// pixels through imageOf (ImageOf.h) unpacks them into the picture, which leaves its group; the movie
// writer reads them packed instead (framePixels).
//
// Thread rule: groups and pictures are touched on the main thread only. A packer thread works on
// a copy of the raw image it was given and hands its result back with a queued call. The byte
// count is atomic.

#include <QImage>

#include <cstddef>
#include <memory>
#include <vector>

namespace fw {
class Picture;
}

namespace fw::detail {

class PackedPixels;
struct PicturePeer;

// The pixels of a group of captured frames.
struct KeptPixels {
  explicit KeptPixels(QImage pixels);
  ~KeptPixels();
  KeptPixels(const KeptPixels&) = delete;
  KeptPixels& operator=(const KeptPixels&) = delete;

  QImage raw;  // null once let go
  qint64 rawKey;
  std::size_t rawBytes;
  std::shared_ptr<const PackedPixels> packed;  // null until packed
  std::vector<std::weak_ptr<Picture>> frames;  // while the raw pixels are kept
  bool newest = true;
};

// Keeps a captured frame whose drawing is done: it joins the newest group when it shows the same
// pixels, else it starts a new group, which is packed.
void keepFrame(const std::shared_ptr<Picture>& frame);

// Makes the picture an ordinary one with raw pixels of its own (unpacked when needed), out of its
// group; false when memory is short for the unpacking. Does nothing to other pictures.
bool leaveGroup(PicturePeer& picture);

// The memory held by the pixels of every kept group, raw and packed, each group counted once.
std::size_t keptBytes();

// At quit: ends the packer threads. Groups not packed yet stay raw.
void endPackers();

// What the movie writer takes from a picture on the main thread, to read on any thread: its raw
// pixels or, when only those are kept, its packed pixels. Both null for a null or empty picture.
struct FramePixels {
  QImage raw;
  std::shared_ptr<const PackedPixels> packed;
  // The same for pictures that show the very same pixels; null for none.
  const void* identity = nullptr;
};
FramePixels framePixels(const Picture* picture);

}  // namespace fw::detail
