#include "framework/qt/FrameMemory.h"

#include "framework/posix/BackgroundThread.h"
#include "framework/posix/MemoryBudget.h"
#include "framework/qt/MainThread.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace fw::detail {
namespace {

constexpr std::size_t kPageBytes = 4096;
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// Smaller frames come from the ordinary heap: their page faults cost little.
constexpr std::size_t kLargeFrameBytes = kHugePageBytes;
// Ready blocks the helper keeps in stock: a recording takes one per tick, and the helper maps one
// in a millisecond or two on a quiet machine, so a few cover any frame rate.
constexpr std::size_t kStockSize = 3;
// Blocks given back by frames that no longer need them are kept beyond that, up to this many, for
// the next frames: the frames in flight to the packer threads (KeptFrames.cpp, at most four) come
// back a tick or two after their capture. So a recording in its steady state goes round the same
// blocks, and nothing maps, clears or unmaps memory while it runs: on virtual machines memory
// touched for the first time costs many times a copy, and clearing it competes with the capture.
constexpr std::size_t kMaxStock = kStockSize + 4;
constexpr auto kIdleRelease = std::chrono::seconds(5);

struct Block {
  void* address = nullptr;
  std::size_t bytes = 0;
  int segment = -1;  // the shared memory segment it is, or -1 for mapped memory
};

// The blocks that are segments, by their address; and who hears of segments let go.
struct Segments {
  std::mutex mutex;
  std::map<const void*, int> byAddress;
  std::function<void(int)> gone;
};

Segments& segments() {
  // Never destroyed: frames may be freed during the program's exit, after static destructors.
  static auto* all = new Segments;
  return *all;
}

void unmap(const Block& block) {
  if (!block.address) return;
  if (block.segment < 0) {
    munmap(block.address, block.bytes);
    return;
  }
  auto& all = segments();
  {
    std::lock_guard lock(all.mutex);
    all.byAddress.erase(block.address);
  }
  shmdt(block.address);
  postToMainThread([segment = block.segment] {
    auto& all = segments();
    std::function<void(int)> gone;
    {
      std::lock_guard lock(all.mutex);
      gone = all.gone;
    }
    if (gone) gone(segment);
  });
}

// A shared memory segment of `bytes`, touched, or nothing when the system refuses one. It is marked
// for removal at once: it goes when the last that attached it lets it go, even if the program ends
// without.
Block segmentTouched(std::size_t bytes) {
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return {};
  void* address = shmat(id, nullptr, 0);
  shmctl(id, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) return {};
  Block block{address, bytes, id};
  if (madvise(block.address, bytes, MADV_POPULATE_WRITE) != 0) {
    auto* bytesPtr = static_cast<volatile char*>(block.address);
    for (std::size_t offset = 0; offset < bytes; offset += kPageBytes) bytesPtr[offset] = 0;
  }
  auto& all = segments();
  std::lock_guard lock(all.mutex);
  all.byAddress[address] = id;
  return block;
}

// Maps `bytes` (a multiple of the page size) starting on a huge-page boundary, so that every whole
// huge page of it can be one, and touches all of it.
Block pagesTouched(std::size_t bytes) {
  void* raw = mmap(nullptr, bytes + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return {};
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const auto aligned = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  const auto end = start + bytes + kHugePageBytes;
  if (aligned > start) munmap(raw, aligned - start);
  if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
  Block block{reinterpret_cast<void*>(aligned), bytes};
  madvise(block.address, bytes, MADV_HUGEPAGE);
  if (madvise(block.address, bytes, MADV_POPULATE_WRITE) != 0) {
    // Kernels before 5.14 know no populate request: touch each page by hand.
    auto* bytesPtr = static_cast<volatile char*>(block.address);
    for (std::size_t offset = 0; offset < bytes; offset += kPageBytes) bytesPtr[offset] = 0;
  }
  return block;
}

// A block of `bytes`, touched: a shared memory segment where the system gives one, else mapped pages.
Block mapTouched(std::size_t bytes) {
  Block block = segmentTouched(bytes);
  return block.address ? block : pagesTouched(bytes);
}

class BlockStock {
 public:
  static BlockStock& instance() {
    // Never destroyed: frames may be freed during the program's exit, after static destructors.
    static auto* stock = new BlockStock;
    return *stock;
  }

  Block take(std::size_t bytes) {
    std::vector<Block> stale;
    Block block;
    {
      std::lock_guard lock(mutex_);
      if (bytes != bytes_) {
        stale.swap(ready_);
        bytes_ = bytes;
      }
      lastTake_ = Clock::now();
      if (!ready_.empty()) {
        block = ready_.back();
        ready_.pop_back();
      }
      if (!helper_.joinable() && !helperRefused_) {
        try {
          limitAllocatorArenas();
          helper_ = std::thread([this] { refill(); });
        } catch (const std::system_error&) {
          // No thread to be had (memory or the thread limit is short): blocks are made on demand.
          helperRefused_ = true;
        }
      }
    }
    for (const auto& old : stale) unmap(old);
    // The stock ran dry (the first frames of a recording): pay for fresh memory now.
    if (!block.address) block = mapTouched(bytes);
    return block;
  }

  // Lets the helper top the stock up when it is short.
  void restock() {
    std::lock_guard lock(mutex_);
    if (bytes_ != 0 && ready_.size() < kStockSize) wake_.notify_one();
  }

  // Ends the helper and lets the stock go; a later frame starts the helper again.
  void end() {
    std::thread helper;
    std::vector<Block> stock;
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
      helper.swap(helper_);
    }
    wake_.notify_all();
    if (helper.joinable()) helper.join();
    {
      std::lock_guard lock(mutex_);
      ending_ = false;
      stock.swap(ready_);
      stock.insert(stock.end(), retired_.begin(), retired_.end());
      retired_.clear();
      bytes_ = 0;
    }
    for (const auto& block : stock) unmap(block);
  }

  void give(const Block& block) {
    {
      std::lock_guard lock(mutex_);
      if (block.bytes == bytes_ && ready_.size() < kMaxStock) {
        ready_.push_back(block);
        return;
      }
      // Unmapping touched memory costs about a millisecond: the helper does it, off the capture.
      if (helper_.joinable()) {
        retired_.push_back(block);
        wake_.notify_one();
        return;
      }
    }
    unmap(block);
  }

 private:
  using Clock = std::chrono::steady_clock;

  BlockStock() = default;

  void refill() {
    markAsBackgroundThread();
    std::unique_lock lock(mutex_);
    while (!ending_) {
      if (bytes_ == 0)
        wake_.wait(lock, [this] { return ending_ || bytes_ != 0 || !retired_.empty(); });
      else
        wake_.wait_for(lock, std::chrono::seconds(1),
                       [this] { return ending_ || ready_.size() < kStockSize || !retired_.empty(); });
      if (ending_) return;
      if (!retired_.empty()) {
        std::vector<Block> retired;
        retired.swap(retired_);
        lock.unlock();
        for (const auto& block : retired) unmap(block);
        lock.lock();
        continue;
      }
      if (bytes_ != 0 && Clock::now() - lastTake_ > kIdleRelease) {
        std::vector<Block> idle;
        idle.swap(ready_);
        bytes_ = 0;
        lock.unlock();
        for (const auto& block : idle) unmap(block);
        lock.lock();
        continue;
      }
      if (bytes_ == 0 || ready_.size() >= kStockSize) continue;
      const std::size_t bytes = bytes_;
      lock.unlock();
      Block block = mapTouched(bytes);
      lock.lock();
      if (!block.address) {
        // Memory is short: try again after a pause rather than spin.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        lock.lock();
      } else if (bytes == bytes_ && ready_.size() < kStockSize) {
        ready_.push_back(block);
      } else {
        lock.unlock();
        unmap(block);
        lock.lock();
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Block> ready_;    // touched blocks of `bytes_` each
  std::vector<Block> retired_;  // blocks given back beyond the stock, for the helper to unmap
  std::size_t bytes_ = 0;       // the size of the frames being captured; 0 while idle
  bool helperRefused_ = false;
  bool ending_ = false;
  Clock::time_point lastTake_;
  std::thread helper_;
};

void giveBack(void* info) {
  auto* block = static_cast<Block*>(info);
  BlockStock::instance().give(*block);
  delete block;
}

}  // namespace

QImage newFrameImage(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const std::size_t rowBytes = std::size_t(width) * 4;
  const std::size_t bytes = rowBytes * std::size_t(height);
  if (bytes < kLargeFrameBytes) return QImage(width, height, QImage::Format_RGB32);
  const std::size_t mapped = (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
  Block block = BlockStock::instance().take(mapped);
  if (!block.address) return {};
  auto* info = new Block(block);
  QImage image(static_cast<uchar*>(block.address), width, height, static_cast<qsizetype>(rowBytes),
               QImage::Format_RGB32, giveBack, info);
  if (image.isNull()) {
    // The image did not take the block: it will not give it back either.
    giveBack(info);
    return {};
  }
  return image;
}

int frameSegment(const QImage& image) {
  auto& all = segments();
  std::lock_guard lock(all.mutex);
  auto found = all.byAddress.find(image.constBits());
  return found == all.byAddress.end() ? -1 : found->second;
}

void onSegmentGone(std::function<void(int segment)> gone) {
  auto& all = segments();
  std::lock_guard lock(all.mutex);
  all.gone = std::move(gone);
}

void frameFilled() { BlockStock::instance().restock(); }

void endFrameMemoryHelper() { BlockStock::instance().end(); }

}  // namespace fw::detail
