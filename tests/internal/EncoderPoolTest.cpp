// The pool's packets are the very ones a single Animation encoder makes of the same frames, on any
// number of threads (none: the caller encodes), from raw and packed pixels alike.
#include "framework/av/EncoderPool.h"
#include "framework/qt/PackedPixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fw::detail::AvPtr;
using fw::detail::EncoderPool;
using fw::detail::FramePixels;
using fw::detail::PackedPixels;
using fw::detail::TrackCoding;

constexpr int kWidth = 40, kHeight = 48;

// Pattern 0, with rows top to bottom - 1 from pattern `seed`; every pixel of a pattern differs
// from its neighbours.
QImage picture(int seed, int top, int bottom) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (int y = 0; y < kHeight; ++y) {
    const int s = y >= top && y < bottom ? seed : 0;
    for (int x = 0; x < kWidth; ++x)
      image.setPixel(x, y, qRgb((s * 67 + x * 7) & 0xFF, (s * 29 + y * 13) & 0xFF, ((x ^ y) * 5 + s * 101) & 0xFF));
  }
  return image;
}

std::string bytesOf(const AVPacket& packet) {
  return std::string(reinterpret_cast<const char*>(packet.data), static_cast<std::size_t>(packet.size));
}

// What one encoder makes of the pictures (black for a null one).
std::vector<std::string> oneEncoder(const TrackCoding& coding, const std::vector<QImage>& pictures) {
  AvPtr<AVCodecContext> encoder = coding.openEncoder();
  AvPtr<AVPacket> packet(av_packet_alloc());
  std::vector<std::string> packets;
  for (std::size_t k = 0; k < pictures.size(); ++k) {
    AvPtr<AVFrame> frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_RGB24;
    frame->width = kWidth;
    frame->height = kHeight;
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const QRgb pixel = pictures[k].isNull() ? 0 : pictures[k].pixel(x, y);
        std::uint8_t* out = frame->data[0] + y * frame->linesize[0] + x * 3;
        out[0] = qRed(pixel), out[1] = qGreen(pixel), out[2] = qBlue(pixel);
      }
    frame->pts = static_cast<std::int64_t>(k);
    EXPECT_GE(avcodec_send_frame(encoder.get(), frame.get()), 0);
    EXPECT_GE(avcodec_receive_packet(encoder.get(), packet.get()), 0);
    packets.push_back(bytesOf(*packet));
    av_packet_unref(packet.get());
  }
  return packets;
}

std::vector<std::string> pool(unsigned threads, const TrackCoding& coding, const std::vector<FramePixels>& frames) {
  EncoderPool encoders(threads);
  const int track = encoders.addTrack(coding);
  std::vector<std::string> packets;
  for (const auto& frame : frames) encoders.submit(track, frame);
  while (packets.size() < frames.size()) {
    encoders.waitForOldest(std::chrono::milliseconds(100));
    while (AvPtr<AVPacket> packet = encoders.takeDone(track)) {
      EXPECT_EQ(packet->pts, static_cast<std::int64_t>(packets.size()));
      EXPECT_EQ((packet->flags & AV_PKT_FLAG_KEY) != 0, packets.size() % 10 == 0) << packets.size();
      packets.push_back(bytesOf(*packet));
    }
  }
  EXPECT_EQ(encoders.framesUnderWay(), 0u);
  return packets;
}

TEST(EncoderPool, PacketsAreTheOnesOfASingleEncoderOnAnyNumberOfThreads) {
  // At one frame a second, a keyframe every ten frames.
  const TrackCoding coding(kWidth, kHeight, AVRational{1, 1}, false);
  // Blocks of rows: the frame's changed rows are those of its block and of the block before.
  const std::vector<std::pair<int, int>> blocks = {{0, 1},  {47, 48}, {0, 1},   {5, 6},  {5, 6}, {14, 30},
                                                   {3, 45}, {0, 48},  {16, 17}, {1, 47}, {0, 0}, {30, 31}};
  std::vector<QImage> pictures;
  std::vector<FramePixels> frames;
  for (int k = 0; k < 45; ++k) {
    const auto [top, bottom] = blocks[static_cast<std::size_t>(k) % blocks.size()];
    QImage image = picture(k % 7 + 1, top, bottom);
    FramePixels pixels;
    if (k % 3 == 0) {
      pixels.raw = image;
      pixels.identity = pixels.raw.constBits();
    } else {
      pixels.packed = std::make_shared<const PackedPixels>(image);
      pixels.identity = pixels.packed.get();
    }
    // The very pixels again (a still screen), over a keyframe's place too; and a missing picture.
    const int repeats = k == 8 ? 3 : k == 20 ? 1 : 0;
    for (int r = 0; r <= repeats; ++r) {
      pictures.push_back(image);
      frames.push_back(pixels);
    }
    if (k == 33) {
      pictures.emplace_back();
      frames.emplace_back();
    }
  }
  const auto expected = oneEncoder(coding, pictures);
  for (unsigned threads : {0u, 1u, 3u, 8u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const auto packets = pool(threads, coding, frames);
    ASSERT_EQ(packets.size(), expected.size());
    for (std::size_t k = 0; k < packets.size(); ++k) EXPECT_TRUE(packets[k] == expected[k]) << "frame " << k;
  }
}

}  // namespace
