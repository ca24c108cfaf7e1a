#include "framework/qt/KeptFrames.h"

#include "framework/Picture.h"
#include "framework/posix/BackgroundThread.h"
#include "framework/posix/MemoryBudget.h"
#include "framework/qt/CapturedFrame.h"
#include "framework/qt/MainThread.h"
#include "framework/qt/PackedPixels.h"
#include "framework/qt/Peers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace fw::detail {
namespace {

std::atomic<std::size_t> gKeptBytes{0};

// The group of the newest kept frame.
std::weak_ptr<KeptPixels>& newestGroup() {
  static std::weak_ptr<KeptPixels> group;
  return group;
}

// The frames of the group give their raw pixels up: from now on the packed pixels are theirs.
void letRawGo(KeptPixels& group) {
  for (const auto& weak : group.frames) {
    auto frame = weak.lock();
    if (!frame) continue;
    auto& peer = frame->peer();
    if (peer.kept.get() == &group && !peer.image.isNull() && peer.image.cacheKey() == group.rawKey)
      peer.image = QImage();
  }
  group.frames = {};
  if (!group.raw.isNull()) {
    group.raw = QImage();
    gKeptBytes -= group.rawBytes;
  }
}

void packed(KeptPixels& group, std::shared_ptr<const PackedPixels> pixels) {
  if (!pixels || group.packed) return;
  group.packed = std::move(pixels);
  gKeptBytes += group.packed->bytes();
  if (!group.newest) letRawGo(group);
}

std::shared_ptr<const PackedPixels> pack(const QImage& raw) {
  try {
    return std::make_shared<const PackedPixels>(raw);
  } catch (const std::bad_alloc&) {
    // Memory is short: the frame stays raw, and the memory check stops the recording.
    return nullptr;
  }
}

// The packer threads: a few, so that packing keeps up with the capture on a busy machine. They
// start with the first frame kept and end at quit (endPackers).
class Packers {
 public:
  struct Job {
    QImage raw;
    std::weak_ptr<KeptPixels> group;
  };

  static Packers& instance() {
    // Never destroyed: frames may be kept until the program's very end.
    static auto* packers = new Packers;
    return *packers;
  }

  // Queues the job; false when no packer thread runs (none could be started).
  bool submit(Job job) {
    std::lock_guard lock(mutex_);
    if (ending_ || (threads_.empty() && !startThreads())) return false;
    jobs_.push_back(std::move(job));
    wake_.notify_one();
    return true;
  }

  // Ends the threads; the jobs not begun are dropped. A later job starts them again.
  void end() {
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
      jobs_.clear();
      threads.swap(threads_);
    }
    wake_.notify_all();
    for (auto& thread : threads) thread.join();
    std::lock_guard lock(mutex_);
    ending_ = false;
  }

 private:
  Packers() = default;

  // Called with the mutex held. A thread that cannot be started (memory or the process's thread
  // limit is short) is done without; the first of them is tried again at the next job.
  bool startThreads() {
    limitAllocatorArenas();
    const unsigned count = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
    for (unsigned i = 0; i < count; ++i) {
      try {
        threads_.emplace_back([this] { run(); });
      } catch (const std::system_error&) {
        break;
      }
    }
    return !threads_.empty();
  }

  void run() {
    markAsBackgroundThread();
    while (true) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
        if (ending_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      auto pixels = job.group.expired() ? nullptr : pack(job.raw);
      // Only the main thread may be left holding the raw pixels.
      job.raw = QImage();
      postToMainThread([group = std::move(job.group), pixels = std::move(pixels)]() mutable {
        if (auto kept = group.lock()) packed(*kept, std::move(pixels));
      });
      checkMemory();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

KeptPixels::KeptPixels(QImage pixels)
    : raw(std::move(pixels)), rawKey(raw.cacheKey()), rawBytes(static_cast<std::size_t>(raw.sizeInBytes())) {
  gKeptBytes += rawBytes;
}

KeptPixels::~KeptPixels() { gKeptBytes -= (raw.isNull() ? 0 : rawBytes) + (packed ? packed->bytes() : 0); }

void keepFrame(const std::shared_ptr<Picture>& frame) {
  auto& peer = frame->peer();
  if (peer.kept || peer.image.isNull()) return;
  auto& newest = newestGroup();
  auto previous = newest.lock();
  if (previous && !previous->raw.isNull() && previous->rawKey == peer.image.cacheKey()) {
    peer.kept = previous;
    previous->frames.push_back(frame);
    return;
  }
  if (previous) {
    previous->newest = false;
    if (previous->packed) letRawGo(*previous);
  }
  auto group = std::make_shared<KeptPixels>(peer.image);
  group->frames.push_back(frame);
  peer.kept = group;
  newest = group;
  if (!Packers::instance().submit({peer.image, group})) {
    // No packer thread: pack here, slower but kept all the same.
    packed(*group, pack(peer.image));
    checkMemory();
  }
}

bool leaveGroup(PicturePeer& picture) {
  if (!picture.kept) return true;
  if (picture.image.isNull() && picture.kept->packed) {
    QImage pixels = picture.kept->packed->unpack();
    if (pixels.isNull()) return false;
    picture.image = std::move(pixels);
  }
  picture.kept.reset();
  return true;
}

std::size_t keptBytes() { return gKeptBytes.load(); }

void endPackers() { Packers::instance().end(); }

FramePixels framePixels(const Picture* picture) {
  if (!picture) return {};
  auto& peer = picture->peer();
  settleFrame(peer);
  if (!peer.image.isNull()) return {peer.image, nullptr, peer.image.constBits()};
  if (peer.kept && peer.kept->packed) return {QImage(), peer.kept->packed, peer.kept->packed.get()};
  return {};
}

}  // namespace fw::detail
