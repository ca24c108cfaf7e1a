#include "framework/ScreenshotRect.h"

#include "framework/Picture.h"
#include "framework/System.h"
#include "framework/posix/MemoryBudget.h"
#include "framework/qt/CapturedFrame.h"
#include "framework/qt/FrameMemory.h"
#include "framework/qt/KeptFrames.h"
#include "framework/qt/MainThread.h"
#include "framework/qt/PixelRows.h"
#include "framework/qt/ScreenFrame.h"
#include "framework/x11/ScreenGrabber.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <cstring>

namespace fw {
namespace {

constexpr std::uint32_t kBlank = 0xFF000000u;  // opaque black

// The newest captured frame: the next capture compares the screen with it.
struct LastCapture {
  std::weak_ptr<Picture> picture;
  QRect screenInFrame;           // where the grabbed screen lies in that frame
  std::uint64_t grabSerial = 0;  // the grab it was made from; 0: nothing was grabbed
};

LastCapture& lastCapture() {
  static LastCapture last;
  return last;
}

QRect toRect(const detail::PixelArea& area) { return QRect(area.left, area.top, area.width, area.height); }

// The displays, in the toolkit's (root window) pixels.
QRegion displays() {
  QRegion region;
  for (QScreen* screen : QGuiApplication::screens()) region += screen->geometry();
  return region;
}

// Whether sameRow holds for each of `height` rows. Every eighth row first: most changes of a screen
// span rows enough to be found there, for an eighth of the reading. Then the others.
template <typename SameRow>
bool everyRow(int height, const SameRow& sameRow) {
  constexpr int kSampleStep = 8;
  for (int row = kSampleStep / 2; row < height; row += kSampleStep)
    if (!sameRow(row)) return false;
  for (int row = 0; row < height; ++row)
    if (row % kSampleStep != kSampleStep / 2 && !sameRow(row)) return false;
  return true;
}

// Whether two grabs of areas of the same size gave the same pixels.
bool sameScreen(const detail::GrabbedPixels& now, const detail::GrabbedPixels& before) {
  const std::size_t rowBytes = std::size_t(now.area.width) * 4;
  return everyRow(now.area.height, [&](int row) { return std::memcmp(now.row(row), before.row(row), rowBytes) == 0; });
}

// Whether a grab of a whole frame's area shows the same screen as the previous frame, whose pixels
// are the screen's with drawings over them: under the drawn area, the screen's pixels are compared.
bool sameScreenAsFrame(const detail::GrabbedPixels& now, const detail::PicturePeer& previous) {
  const QImage& frame = previous.image;
  const QRect drawn = detail::drawnArea(previous) & frame.rect();
  const QImage under = detail::screenUnder(previous, drawn);
  const std::size_t rowBytes = std::size_t(now.area.width) * 4;
  auto sameRow = [&](int row) {
    const auto* grabbed = now.row(row);
    const auto* shown = reinterpret_cast<const std::uint32_t*>(frame.constScanLine(row));
    if (row < drawn.top() || row > drawn.bottom()) return std::memcmp(grabbed, shown, rowBytes) == 0;
    const auto* screen = reinterpret_cast<const std::uint32_t*>(under.constScanLine(row - drawn.top()));
    const auto left = std::size_t(drawn.left()), width = std::size_t(drawn.width());
    return std::memcmp(grabbed, shown, left * 4) == 0 && std::memcmp(grabbed + left, screen, width * 4) == 0 &&
           std::memcmp(grabbed + left + width, shown + left + width, rowBytes - (left + width) * 4) == 0;
  };
  return everyRow(now.area.height, sameRow);
}

// A frame that the server grabs `area` straight into: null when that cannot be (the
// frame is small, or its memory no shared segment), and the caller grabs as usual.
QImage grabbedFrame(detail::ScreenGrabber& grabber, const detail::PixelArea& area, detail::GrabbedPixels& pixels) {
  static const bool listening = [] {
    detail::onSegmentGone([](int segment) {
      if (auto* grabber = detail::ScreenGrabber::shared()) grabber->forgetSegment(segment);
    });
    return true;
  }();
  (void)listening;
  QImage image = detail::newFrameImage(area.width, area.height);
  const int segment = image.isNull() ? -1 : detail::frameSegment(image);
  if (segment < 0 ||
      !grabber.grabInto(area, segment, image.bits(), static_cast<std::size_t>(image.bytesPerLine()), pixels))
    return {};
  detail::frameFilled();
  return image;
}

void fillBlank(QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    std::fill(line + area.left(), line + area.right() + 1, kBlank);
  }
}

QImage newFrame(const detail::GrabbedPixels& pixels, const QSize& size, const QRect& inFrame,
                const QRegion& shownInFrame) {
  QImage image = detail::newFrameImage(size.width(), size.height());
  if (image.isNull()) return image;
  // Around the grabbed part, and inside it the gaps between displays.
  for (const QRect& blank : QRegion(QRect(QPoint(0, 0), size)) - QRegion(inFrame)) fillBlank(image, blank);
  for (int row = 0; row < inFrame.height(); ++row) {
    auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(inFrame.top() + row)) + inFrame.left();
    detail::copyOpaque(line, pixels.row(row), static_cast<std::size_t>(inFrame.width()));
  }
  for (const QRect& gap : QRegion(inFrame) - shownInFrame) fillBlank(image, gap);
  detail::frameFilled();
  return image;
}

// A screen whose pixels cannot be read gives no frames: said once a run, not at every capture.
void tellUnreadableScreen(const std::string& format) {
  static bool told = false;
  if (told) return;
  told = true;
  detail::postToMainThread([format] {
    MsgBox("The screen cannot be recorded: its pixels (" + format + ") are of a kind that cannot be read.");
  });
}

}  // namespace

std::shared_ptr<Picture> ScreenshotRect(int left, int top, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto* grabber = detail::ScreenGrabber::shared();
  if (!grabber) return nullptr;

  // The grab counts from the root window's corner, the program from the main screen's.
  const QRect wanted = detail::toToolkit(QRect(left, top, width, height));
  const QRegion shown = displays() & toRect(grabber->rootArea()) & wanted;
  const QRect grabbed = shown.boundingRect();
  const detail::PixelArea area{grabbed.left(), grabbed.top(), grabbed.width(), grabbed.height()};
  detail::GrabbedPixels pixels, before;
  // A frame that is all screen is grabbed into its own memory where it can be: no copy of it.
  QImage direct;
  if (grabbed == wanted && shown.rectCount() == 1) direct = grabbedFrame(*grabber, area, pixels);
  if (direct.isNull() && !grabbed.isEmpty() && !grabber->grab(area, pixels, before)) {
    if (!grabber->unreadableFormat().empty()) tellUnreadableScreen(grabber->unreadableFormat());
    return nullptr;
  }
  const QRect inFrame = grabbed.translated(-wanted.topLeft());
  const QRegion shownInFrame = shown.translated(-wanted.topLeft());

  auto& last = lastCapture();
  std::unique_ptr<detail::PicturePeer> peer;
  if (auto previous = last.picture.lock(); previous && previous->peer().frame) {
    auto& kept = previous->peer();
    detail::settleFrame(kept);
    // The previous frame was made from the grab before this one, of the same size, the screen
    // lying at the same place in the frame, whole.
    const bool comparable = !kept.image.isNull() && kept.image.size() == wanted.size() &&
                            last.screenInFrame == inFrame && shown.rectCount() <= 1 &&
                            (!direct.isNull() || last.grabSerial == before.serial);
    const bool same =
        comparable && (direct.isNull() ? grabbed.isEmpty() || sameScreen(pixels, before)
                                       : kept.image.format() == direct.format() && sameScreenAsFrame(pixels, kept));
    if (same) peer = detail::repeatedFrame(kept, detail::screenUnder(kept, detail::drawnArea(kept)));
    // From now on the previous frame is an ordinary picture.
    kept.frame.reset();
  }
  if (!peer && !direct.isNull()) peer = detail::newCapturedFrame(std::move(direct));
  if (!peer) {
    QImage image = newFrame(pixels, wanted.size(), inFrame, shownInFrame);
    if (image.isNull()) {
      detail::checkMemory();
      return nullptr;
    }
    peer = detail::newCapturedFrame(std::move(image));
  }
  auto picture = std::make_shared<Picture>(std::move(peer));
  last = LastCapture{picture, inFrame, pixels.serial};

  // Once the event that captured it is done with its drawing, a frame that still waits for
  // drawings gets its own pixels, so that nobody reads the shared ones by mistake, and the frame
  // is kept packed from then on.
  std::weak_ptr<Picture> captured = picture;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [captured] {
        if (auto frame = captured.lock()) {
          detail::settleFrame(frame->peer());
          detail::keepFrame(frame);
        }
      },
      Qt::QueuedConnection);
  return picture;
}

}  // namespace fw
