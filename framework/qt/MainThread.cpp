#include "framework/qt/MainThread.h"

#include <QCoreApplication>
#include <QThread>

namespace fw::detail {

bool onMainThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void postToMainThread(std::function<void()> work) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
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
  QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

}  // namespace fw::detail
