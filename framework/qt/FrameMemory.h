#pragma once
// Private to the framework: memory for captured frames.
//
// A recording keeps every frame, so each changed frame needs memory the process has never touched,
// and touching 8 MB of fresh memory (a 1920 by 1080 frame) costs several times copying it. Large
// frames therefore come from blocks that a helper thread maps (in huge pages where the system
// gives them) and touches ahead of time, a few at a time. Blocks freed by frames go back to the
// stock, up to a few more than the helper keeps, so that a recording reuses the same blocks; the
// helper unmaps the others. The stock is let go after some seconds without use. The helper starts
// with the first large frame and ends at quit.
//
// Thread rule: newFrameImage is called on the main thread; the helper thread only maps, touches
// and unmaps blocks, and the stock it shares is guarded by one mutex. Frames may be freed on any
// thread.

#include <QImage>

#include <functional>

namespace fw::detail {

// A Format_RGB32 image of that size whose pixels are undefined; null when memory is short.
QImage newFrameImage(int width, int height);

// The System V shared memory segment that holds the pixels of an image made by newFrameImage, from
// its first byte, or -1 when they are not in one (a small frame, or no segment could be had). Large
// frames are made in segments, so that the X server can grab the screen straight into them.
int frameSegment(const QImage& image);

// Tells `gone`, on the main thread, of each segment the frames have let go for good, so that what
// attached it elsewhere (the X server) lets it go too; the memory is freed only then.
void onSegmentGone(std::function<void(int segment)> gone);

// Tells that the frame taken last is filled: the helper thread tops the stock up now, so that its
// clearing of fresh pages does not compete with the filling for memory bandwidth.
void frameFilled();

// At quit: ends the helper thread and unmaps the stock. Frames still alive give their blocks back
// unmapped.
void endFrameMemoryHelper();

}  // namespace fw::detail
