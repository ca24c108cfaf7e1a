/*
 * Runs work on the Qt application's thread: posted, queued, or waited for. Without an application
 * instance the work is dropped. Handed-over work raises a depth counter while it runs, and
 * inHandedOverWork reads that counter. OwnWork zeroes the depth for its lifetime and then restores
 * it.
 */
#include "framework/qt/MainThread.h"

#include <QCoreApplication>
#include <QThread>

namespace fw::detail {
namespace {

// How deep the main thread is in handed-over work (main thread only).
int gHandedOverDepth = 0;

}  // namespace

bool onMainThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void postToMainThread(std::function<void()> work) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  // Called on the main thread, the work runs at once, ahead of any work already queued.
  if (onMainThread()) {
    work();
    return;
  }
  QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void queueToMainThread(std::function<void()> work) {
  if (auto* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void runOnMainThread(const std::function<void()>& work) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  if (onMainThread()) {
    work();
    return;
  }
  // The caller blocks until the main thread has run the work. The onMainThread check above keeps
  // the main thread from waiting on itself.
  QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

void handOverToMainThread(std::function<void()> work) {
  queueToMainThread([work = std::move(work)] {
    // The guard lowers the depth again even when the work throws.
    struct Depth {
      Depth() { ++gHandedOverDepth; }
      ~Depth() { --gHandedOverDepth; }
    } depth;
    work();
  });
}

bool inHandedOverWork() { return onMainThread() && gHandedOverDepth > 0; }

// The saved depth is restored on destruction, so nested OwnWork scopes unwind correctly.
OwnWork::OwnWork() : saved_(gHandedOverDepth) { gHandedOverDepth = 0; }

OwnWork::~OwnWork() { gHandedOverDepth = saved_; }

}  // namespace fw::detail
