#include "framework/av/EncoderPool.h"

#include "framework/av/FrameRows.h"
#include "framework/posix/MemoryBudget.h"
#include "framework/qt/PackedPixels.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

namespace fw::detail {
namespace {

constexpr int kBytesPerPixel = 3;
// The packet's header when it holds only some of the frame's rows (else 0, the whole frame).
constexpr unsigned kSomeRows = 8;
// Frames' worth of memory that converted bands, encoded rows and packets may hold while they wait.
constexpr std::size_t kHeldFrames = 1;

void putBigEndian(std::uint8_t*& out, std::uint32_t value, int bytes) {
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) *out++ = static_cast<std::uint8_t>(value >> shift);
}

std::uint32_t bigEndian(const std::uint8_t* in, int bytes) {
  std::uint32_t value = 0;
  for (int k = 0; k < bytes; ++k) value = (value << 8) | in[k];
  return value;
}

// Where each of `lines` encoded rows of 24-bit pixels starts in `data` from `offset` on, and where
// the last ends: a row is its skip byte, then codes up to the end code (-1), each code 0 followed by
// a skip byte, a positive count by that many pixels, a negative one by one pixel. False when the
// data ends before the rows do.
bool rowStarts(const std::uint8_t* data, std::size_t size, std::size_t offset, int lines,
               std::vector<std::size_t>& starts) {
  starts.clear();
  std::size_t at = offset;
  for (int line = 0; line < lines; ++line) {
    starts.push_back(at);
    if (++at > size) return false;
    while (true) {
      if (at >= size) return false;
      const auto code = static_cast<std::int8_t>(data[at++]);
      if (code == -1) break;
      at += code == 0 ? 1 : code > 0 ? std::size_t(code) * kBytesPerPixel : kBytesPerPixel;
      if (at > size) return false;
    }
  }
  starts.push_back(at);
  return true;
}

}  // namespace

TrackCoding::TrackCoding(int trackWidth, int trackHeight, AVRational rate, bool wantsGlobalHeader)
    : width(trackWidth), height(trackHeight), frameRate(rate), globalHeader(wantsGlobalHeader) {
  // A keyframe every ten seconds of movie keeps desktop recordings small.
  const double interval = std::round(10.0 * av_q2d(frameRate));
  keyframeInterval = static_cast<int>(std::clamp(interval, 1.0, double(std::numeric_limits<int>::max())));
}

AvPtr<AVCodecContext> TrackCoding::openEncoder(int rows) const {
  const AVCodec* codec = avRequire(avcodec_find_encoder(AV_CODEC_ID_QTRLE), "avcodec_find_encoder");
  AvPtr<AVCodecContext> context(avRequire(avcodec_alloc_context3(codec), "avcodec_alloc_context3"));
  context->width = width;
  context->height = rows > 0 ? rows : height;
  context->pix_fmt = AV_PIX_FMT_RGB24;
  context->framerate = frameRate;
  context->time_base = av_inv_q(frameRate);
  context->gop_size = keyframeInterval;
  if (globalHeader) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  avCheck(avcodec_open2(context.get(), codec, nullptr), "avcodec_open2");
  return context;
}

// A band of the track's rows and its encoder. Its frames hold the band's rows with one row above
// and one below them, the edge rows.
struct EncoderPool::Band {
  int firstRow = 0;
  int rows = 0;
  AvPtr<AVBufferPool> buffers;
  AvPtr<AVCodecContext> encoder;
  AvPtr<AVFrame> shown;  // the band of the newest frame converted, which the next is compared with
  // The first byte of each edge row of the frame the encoder was shown last.
  std::uint8_t topEdge = 0;
  std::uint8_t bottomEdge = 0;
  bool busy = false;  // a step of the band is under way
};

struct EncoderPool::Frame {
  std::int64_t index = 0;
  bool key = false;
  std::unique_ptr<FrameRows> rows;    // none for a frame that shows its predecessor's pixels again
  std::optional<FramePixels> before;  // the pixels of the frame before
  // Per band: its converted rows until encoded, its changed rows (first and after the last, in the
  // band's rows), the steps done, and its encoded rows that the frame's packet takes.
  std::vector<AvPtr<AVFrame>> bands;
  std::vector<int> firstChanged, endChanged;
  std::vector<char> converted, encoded, wanted;
  std::vector<char> unchanged;  // the band is the one of the frame before, not converted anew
  std::vector<std::vector<std::uint8_t>> encodedRows;
  int toConvert = 0;
  int toEncode = 0;
  bool decided = false;  // every band converted: the frame's changed rows and wanted bands known
  int startRow = 0;      // the frame's changed rows: from startRow to endRow - 1
  int endRow = 0;
  bool failed = false;
  bool done = false;
  AvPtr<AVPacket> packet;
};

struct EncoderPool::Track {
  const TrackCoding* coding = nullptr;
  std::vector<Band> bands;
  std::deque<std::shared_ptr<Frame>> frames;  // submitted, not taken; in order
  std::int64_t nextIndex = 0;
  std::optional<FramePixels> last;  // the pixels of the newest frame, held so their identity stays theirs
  // The memory of the bands converted anew and not yet encoded, the encoded rows and the packets not
  // yet taken; converting runs ahead only while it is below the limit.
  std::size_t heldBytes = 0;
  std::size_t heldLimit = 0;
  // Scratch of nextStep: which bands an older frame still holds back.
  std::vector<char> convertHeld, encodeHeld;
};

struct EncoderPool::Step {
  enum Kind { Convert, Encode };
  Track* track = nullptr;
  std::shared_ptr<Frame> frame;
  std::size_t band = 0;
  Kind kind = Convert;
};

EncoderPool::EncoderPool(unsigned threads) {
  limitAllocatorArenas();
  for (unsigned i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;
    }
  }
}

EncoderPool::~EncoderPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workToDo_.notify_all();
  for (auto& thread : threads_) thread.join();
}

int EncoderPool::addTrack(const TrackCoding& coding) {
  auto track = std::make_unique<Track>();
  track->coding = &coding;
  track->heldLimit = kHeldFrames * std::size_t(coding.width) * std::size_t(coding.height) * kBytesPerPixel;
  const int rowsPerBand = PackedPixels::bandRows(QSize(coding.width, coding.height), 32);
  const int bufferSize =
      avCheck(av_image_get_buffer_size(AV_PIX_FMT_RGB24, coding.width, rowsPerBand + 2, 1), "av_image_get_buffer_size");
  for (int firstRow = 0; firstRow < coding.height; firstRow += rowsPerBand) {
    Band band;
    band.firstRow = firstRow;
    band.rows = std::min(rowsPerBand, coding.height - firstRow);
    band.buffers.reset(avRequire(av_buffer_pool_init(bufferSize, av_buffer_alloc), "av_buffer_pool_init"));
    track->bands.push_back(std::move(band));
  }
  std::lock_guard lock(mutex_);
  tracks_.push_back(std::move(track));
  return static_cast<int>(tracks_.size()) - 1;
}

void EncoderPool::submit(int trackNumber, FramePixels pixels) {
  {
    std::lock_guard lock(mutex_);
    Track& track = *tracks_.at(static_cast<std::size_t>(trackNumber));
    const std::size_t bands = track.bands.size();
    auto frame = std::make_shared<Frame>();
    frame->index = track.nextIndex++;
    frame->key = frame->index % track.coding->keyframeInterval == 0;
    frame->bands.resize(bands);
    frame->firstChanged.assign(bands, 0);
    frame->endChanged.assign(bands, 0);
    frame->converted.assign(bands, 0);
    frame->encoded.assign(bands, 0);
    frame->wanted.assign(bands, 0);
    frame->unchanged.assign(bands, 0);
    frame->encodedRows.resize(bands);
    const bool again = track.last && track.last->identity == pixels.identity;
    if (again && !frame->key) {
      // Nothing changed: a packet of no rows.
      frame->decided = true;
      frame->startRow = frame->endRow = track.coding->height;
      assemble(track, *frame);
      frame->done = true;
    } else {
      frame->rows = std::make_unique<FrameRows>(pixels, track.coding->width, track.coding->height);
      frame->before = track.last;
      frame->toConvert = static_cast<int>(bands);
    }
    track.last = std::move(pixels);
    track.frames.push_back(std::move(frame));
  }
  workToDo_.notify_all();
}

AvPtr<AVPacket> EncoderPool::takeDone(int trackNumber) {
  std::lock_guard lock(mutex_);
  Track& track = *tracks_.at(static_cast<std::size_t>(trackNumber));
  if (track.frames.empty()) return nullptr;
  Frame& oldest = *track.frames.front();
  if (oldest.failed) throw AvError("encoding", AVERROR_EXTERNAL);
  if (!oldest.done) return nullptr;
  AvPtr<AVPacket> packet = std::move(oldest.packet);
  track.heldBytes -= static_cast<std::size_t>(packet->size);
  track.frames.pop_front();
  return packet;
}

std::size_t EncoderPool::framesUnderWay() {
  std::lock_guard lock(mutex_);
  std::size_t frames = 0;
  for (const auto& track : tracks_) frames += track->frames.size();
  return frames;
}

void EncoderPool::waitForOldest(std::chrono::milliseconds patience) {
  std::unique_lock lock(mutex_);
  auto oldestDone = [this] {
    for (const auto& track : tracks_)
      if (!track->frames.empty()) return track->frames.front()->done || track->frames.front()->failed;
    return true;
  };
  if (!threads_.empty()) {
    frameDone_.wait_for(lock, patience, oldestDone);
    return;
  }
  // No thread of our own: the caller does the steps.
  Step step;
  while (!oldestDone() && nextStep(step)) {
    lock.unlock();
    run(step);
    lock.lock();
    finishStep(step);
  }
}

void EncoderPool::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    Step step;
    if (!nextStep(step)) {
      ++idle_;
      workToDo_.wait(lock, [&] { return stopping_ || nextStep(step); });
      --idle_;
    }
    if (stopping_) return;
    lock.unlock();
    run(step);
    lock.lock();
    // This thread looks for its next step itself; another one is woken for what more there is.
    switch (finishStep(step)) {
      case Finished::Frame:
        frameDone_.notify_all();
        [[fallthrough]];
      case Finished::Step:
        if (idle_ > 0) workToDo_.notify_one();
        break;
      case Finished::ManySteps:
        if (idle_ > 0) workToDo_.notify_all();
        break;
    }
  }
}

bool EncoderPool::nextStep(Step& step) {
  for (auto& owned : tracks_) {
    Track& track = *owned;
    const std::size_t bands = track.bands.size();
    // A band's steps go in frame order: a step waits while an older frame's step of the same band
    // is to come, or while an older frame does not know yet whether it wants the band encoded.
    track.convertHeld.assign(bands, 0);
    track.encodeHeld.assign(bands, 0);
    // Converting runs ahead of the encoding only while what waits holds less than a few frames'
    // worth; the oldest frame not converted whole always may go on.
    int undecided = 0;
    const bool mayRunAhead = track.heldBytes < track.heldLimit;
    for (const auto& frame : track.frames) {
      if (frame->done || frame->failed) continue;
      const bool mayConvert = mayRunAhead || undecided == 0;
      if (!frame->decided) ++undecided;
      for (std::size_t b = 0; b < bands; ++b) {
        Band& band = track.bands[b];
        if (!frame->converted[b]) {
          if (mayConvert && !track.convertHeld[b] && !band.busy) {
            step = {&track, frame, b, Step::Convert};
            band.busy = true;
            return true;
          }
          track.convertHeld[b] = 1;
          track.encodeHeld[b] = 1;
        } else if (!frame->decided) {
          track.encodeHeld[b] = 1;
        } else if (frame->wanted[b] && !frame->encoded[b]) {
          if (!track.encodeHeld[b] && !band.busy) {
            step = {&track, frame, b, Step::Encode};
            band.busy = true;
            return true;
          }
          track.encodeHeld[b] = 1;
        }
      }
    }
  }
  return false;
}

void EncoderPool::run(Step& step) {
  try {
    if (step.kind == Step::Convert)
      convert(*step.track, *step.frame, step.band);
    else
      encode(*step.track, *step.frame, step.band);
  } catch (const AvError&) {
    std::lock_guard lock(mutex_);
    step.frame->failed = true;
  } catch (const std::bad_alloc&) {
    std::lock_guard lock(mutex_);
    step.frame->failed = true;
  }
}

EncoderPool::Finished EncoderPool::finishStep(Step& step) {
  Track& track = *step.track;
  Frame& frame = *step.frame;
  const std::size_t b = step.band;
  track.bands[b].busy = false;
  if (frame.failed) return Finished::Frame;
  if (step.kind == Step::Convert) {
    frame.converted[b] = 1;
    if (!frame.unchanged[b]) track.heldBytes += bandBytes(track, track.bands[b]);
    if (--frame.toConvert > 0) return Finished::Step;
    // Every band converted: the frame's changed rows, and the bands that hold some of them.
    const int height = track.coding->height;
    frame.startRow = frame.key ? 0 : height;
    frame.endRow = frame.key ? height : 0;
    if (!frame.key) {
      for (std::size_t k = 0; k < track.bands.size(); ++k) {
        if (frame.firstChanged[k] >= frame.endChanged[k]) continue;
        frame.startRow = std::min(frame.startRow, track.bands[k].firstRow + frame.firstChanged[k]);
        frame.endRow = std::max(frame.endRow, track.bands[k].firstRow + frame.endChanged[k]);
      }
      if (frame.endRow <= frame.startRow) frame.startRow = frame.endRow = height;
    }
    for (std::size_t k = 0; k < track.bands.size(); ++k) {
      const Band& band = track.bands[k];
      frame.wanted[k] = band.firstRow < frame.endRow && band.firstRow + band.rows > frame.startRow;
      if (frame.wanted[k]) {
        ++frame.toEncode;
      } else {
        frame.bands[k].reset();
        if (!frame.unchanged[k]) track.heldBytes -= bandBytes(track, band);
      }
    }
    frame.rows.reset();
    frame.before.reset();
    frame.decided = true;
  } else {
    frame.encoded[b] = 1;
    if (!frame.unchanged[b]) track.heldBytes -= bandBytes(track, track.bands[b]);
    track.heldBytes += frame.encodedRows[b].size();
    --frame.toEncode;
  }
  if (frame.toEncode > 0) return step.kind == Step::Convert ? Finished::ManySteps : Finished::Step;
  // The last step of the frame: its packet. The other threads have nothing of the frame to do.
  try {
    assemble(track, frame);
    frame.done = true;
  } catch (const AvError&) {
    frame.failed = true;
  }
  return Finished::Frame;
}

std::size_t EncoderPool::bandBytes(const Track& track, const Band& band) {
  return std::size_t(track.coding->width) * std::size_t(band.rows + 2) * kBytesPerPixel;
}

// A band's frame of the track's width: the band's rows and the edge rows.
AvPtr<AVFrame> EncoderPool::newBand(const Track& track, const Band& band) {
  const int width = track.coding->width;
  AvPtr<AVFrame> rows(avRequire(av_frame_alloc(), "av_frame_alloc"));
  rows->format = AV_PIX_FMT_RGB24;
  rows->width = width;
  rows->height = band.rows + 2;
  // Pool buffers come back when the encoder lets go of them, so no band is allocated afresh.
  rows->buf[0] = avRequire(av_buffer_pool_get(band.buffers.get()), "av_buffer_pool_get");
  avCheck(
      av_image_fill_arrays(rows->data, rows->linesize, rows->buf[0]->data, AV_PIX_FMT_RGB24, width, band.rows + 2, 1),
      "av_image_fill_arrays");
  const std::size_t rowBytes = std::size_t(width) * kBytesPerPixel;
  std::memset(rows->data[0], 0, rowBytes);
  std::memset(rows->data[0] + std::ptrdiff_t(band.rows + 1) * rows->linesize[0], 0, rowBytes);
  return rows;
}

void EncoderPool::convert(Track& track, Frame& frame, std::size_t b) {
  Band& band = track.bands[b];
  if (band.shown && frame.before && frame.rows->sameRowsAs(*frame.before, band.firstRow, band.rows)) {
    // Known to be the band of the frame before: not converted again.
    frame.unchanged[b] = 1;
    frame.firstChanged[b] = frame.endChanged[b] = 0;
    frame.bands[b].reset(avRequire(av_frame_clone(band.shown.get()), "av_frame_clone"));
    return;
  }
  const int width = track.coding->width;
  AvPtr<AVFrame> rows = newBand(track, band);
  const int stride = rows->linesize[0];
  frame.rows->fill(band.firstRow, band.rows, rows->data[0] + stride, stride);

  // The band's changed rows, against the frame before.
  const std::size_t rowBytes = std::size_t(width) * kBytesPerPixel;
  int first = 0, end = band.rows;
  if (band.shown) {
    auto differs = [&](int row) {
      const std::ptrdiff_t at = std::ptrdiff_t(row + 1) * stride;
      return std::memcmp(rows->data[0] + at, band.shown->data[0] + at, rowBytes) != 0;
    };
    while (first < band.rows && !differs(first)) ++first;
    while (end > first && !differs(end - 1)) --end;
  }
  frame.firstChanged[b] = first;
  frame.endChanged[b] = end;
  band.shown.reset(avRequire(av_frame_clone(rows.get()), "av_frame_clone"));
  frame.bands[b] = std::move(rows);
}

void EncoderPool::encode(Track& track, Frame& frame, std::size_t b) {
  Band& band = track.bands[b];
  const int width = track.coding->width;
  const std::size_t rowBytes = std::size_t(width) * kBytesPerPixel;
  if (frame.unchanged[b] && !frame.key) {
    // The frame before's band may be the encoder's: its edge rows are not to be touched.
    AvPtr<AVFrame> copy = newBand(track, band);
    for (int row = 1; row <= band.rows; ++row)
      std::memcpy(copy->data[0] + std::ptrdiff_t(row) * copy->linesize[0],
                  frame.bands[b]->data[0] + std::ptrdiff_t(row) * frame.bands[b]->linesize[0], rowBytes);
    frame.bands[b] = std::move(copy);
  }
  AVFrame& rows = *frame.bands[b];
  std::uint8_t* top = rows.data[0];
  std::uint8_t* bottom = rows.data[0] + std::ptrdiff_t(band.rows + 1) * rows.linesize[0];
  if (frame.key) {
    // The keyframe's place: a fresh encoder, whose first frame is a keyframe, all of whose rows it
    // encodes whatever the edge rows hold.
    band.encoder = track.coding->openEncoder(band.rows + 2);
  } else {
    if (!band.encoder) throw AvError("encoding a band", AVERROR_BUG);
    // Edge rows unlike the ones the encoder saw last: it encodes every row between them.
    std::memset(top, static_cast<std::uint8_t>(~band.topEdge), rowBytes);
    std::memset(bottom, static_cast<std::uint8_t>(~band.bottomEdge), rowBytes);
  }
  band.topEdge = *top;
  band.bottomEdge = *bottom;
  rows.pts = frame.index;
  avCheck(avcodec_send_frame(band.encoder.get(), &rows), "avcodec_send_frame");
  AvPtr<AVPacket> packet(avRequire(av_packet_alloc(), "av_packet_alloc"));
  avCheck(avcodec_receive_packet(band.encoder.get(), packet.get()), "avcodec_receive_packet");
  frame.bands[b].reset();

  // The band's packet holds all its rows, the edge rows first and last.
  const std::uint8_t* data = packet->data;
  const auto size = static_cast<std::size_t>(packet->size);
  const int lines = band.rows + 2;
  std::size_t at = 6;
  if (size < at) throw AvError("encoding a band", AVERROR_BUG);
  if (bigEndian(data + 4, 2) & kSomeRows) {
    if (size < 14 || bigEndian(data + 6, 2) != 0 || int(bigEndian(data + 10, 2)) != lines)
      throw AvError("encoding a band", AVERROR_BUG);
    at = 14;
  }
  thread_local std::vector<std::size_t> starts;
  if (!rowStarts(data, size, at, lines, starts)) throw AvError("encoding a band", AVERROR_BUG);
  const int from = std::max(frame.startRow, band.firstRow) - band.firstRow + 1;
  const int to = std::min(frame.endRow, band.firstRow + band.rows) - band.firstRow + 1;
  // Only those bytes are kept: the encoder's packet has room for the largest band it could make.
  frame.encodedRows[b].assign(data + starts[std::size_t(from)], data + starts[std::size_t(to)]);
}

void EncoderPool::assemble(Track& track, Frame& frame) {
  const int height = track.coding->height;
  // A single encoder's header: none for the whole frame (or for no row at all), else which rows.
  const bool whole = frame.key || (frame.startRow == 0 && frame.endRow == height) || frame.startRow == frame.endRow;
  std::size_t size = 4 + (whole ? 2 : 10) + 1;
  for (const auto& rows : frame.encodedRows) size += rows.size();
  if (size > std::size_t(std::numeric_limits<int>::max() - AV_INPUT_BUFFER_PADDING_SIZE))
    throw AvError("av_new_packet", AVERROR(ERANGE));
  AvPtr<AVPacket> packet(avRequire(av_packet_alloc(), "av_packet_alloc"));
  avCheck(av_new_packet(packet.get(), static_cast<int>(size)), "av_new_packet");
  std::uint8_t* out = packet->data;
  putBigEndian(out, static_cast<std::uint32_t>(size), 4);
  if (whole) {
    putBigEndian(out, 0, 2);
  } else {
    putBigEndian(out, kSomeRows, 2);
    putBigEndian(out, static_cast<std::uint32_t>(frame.startRow), 2);
    putBigEndian(out, 0, 2);
    putBigEndian(out, static_cast<std::uint32_t>(frame.endRow - frame.startRow), 2);
    putBigEndian(out, 0, 2);
  }
  for (auto& rows : frame.encodedRows) {
    if (!rows.empty()) std::memcpy(out, rows.data(), rows.size());
    out += rows.size();
    track.heldBytes -= rows.size();
    rows = {};
  }
  *out = 0;  // the end of the frame
  packet->pts = packet->dts = frame.index;
  // Each picture lasts one frame of the track.
  packet->duration = 1;
  if (frame.key) packet->flags |= AV_PKT_FLAG_KEY;
  track.heldBytes += size;
  frame.packet = std::move(packet);
}

}  // namespace fw::detail
