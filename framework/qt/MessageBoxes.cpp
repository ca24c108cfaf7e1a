// The toolkit's message boxes. Everything here runs on the main thread, except the entry of
// showMessageBox, which hands a box asked for on another thread over to the main thread. Work that
// another thread handed over (Thread::PostToMainThread) asks for its boxes as that thread would.
#include "framework/qt/MessageBoxes.h"

#include "framework/BundleInfo.h"
#include "framework/qt/DesktopServices.h"
#include "framework/qt/MainThread.h"
#include "framework/qt/QuitState.h"
#include "framework/qt/WindowMarks.h"
#include "framework/x11/StartupNotification.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace fw::detail {
namespace {

// Boxes on the screen that have not been answered yet.
std::vector<QPointer<QMessageBox>>& openBoxes() {
  static std::vector<QPointer<QMessageBox>> boxes;
  return boxes;
}

// Texts from other threads that wait until the full-screen window has closed.
std::vector<std::string>& heldTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// Modal waits for the open boxes to be answered.
std::vector<QEventLoop*>& waiters() {
  static std::vector<QEventLoop*> loops;
  return loops;
}

// Stored texts break lines with a carriage return; the toolkit and the terminal want line feeds.
QString withLineFeeds(const std::string& text) {
  return QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void printMessage(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", bundle::kApplicationName, withLineFeeds(text).toLocal8Bit().constData());
  std::fflush(stderr);
}

// The full-screen window in a modal wait for the user's input (the region selection), if any.
QWidget* fullScreenModalWindow() {
  for (auto* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->property(kScreenCoveringWindowProperty).toBool()) return widget;
  }
  return nullptr;
}

void boxAnswered(QMessageBox* box) {
  auto& boxes = openBoxes();
  boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [box](const auto& open) { return !open || open == box; }),
              boxes.end());
  if (!boxes.empty()) return;
  for (auto* loop : waiters()) loop->quit();
}

void showBox(const std::string& text) {
  if (quitRequested() || displayLost()) return printMessage(text);
  // Over a full-screen window the box belongs to it, so that it stays above it and can be answered.
  QMessageBox box(fullScreenModalWindow());
  box.setWindowFlag(Qt::WindowStaysOnTopHint, box.parentWidget() != nullptr);
  box.setProperty(kApplicationWindowProperty, true);
  box.setWindowTitle(QString::fromUtf8(bundle::kApplicationName));
  box.setText(withLineFeeds(text));
  box.setIcon(QMessageBox::NoIcon);
  box.setStandardButtons(QMessageBox::Ok);
  box.setObjectName(QStringLiteral("MessageBox"));
  desktopServices().messageBoxShown(box, text);
  // Answered the moment the box finishes, even while a wait nested above its own keeps it on the stack.
  QObject::connect(&box, &QDialog::finished, [&box] { boxAnswered(&box); });
  openBoxes().emplace_back(&box);
  detail::finishStartup();
  OwnWork ownWork;
  box.exec();
  boxAnswered(&box);
}

}  // namespace

void showMessageBox(const std::string& text) {
  if (quitRequested() || displayLost()) return printMessage(text);
  if (onMainThread() && !inHandedOverWork()) return showBox(text);
  // A worker thread does not wait for the person at the screen. Its box does not come up over a
  // full-screen window that waits for input: it would take that input away until answered.
  postToMainThread([text] {
    if (fullScreenModalWindow() && !quitRequested()) {
      heldTexts().push_back(text);
      return;
    }
    showBox(text);
  });
}

void closeMessageBoxes() {
  for (const auto& box : std::vector<QPointer<QMessageBox>>(openBoxes())) {
    if (box) box->done(QMessageBox::Ok);
  }
  for (const auto& text : heldTexts()) printMessage(text);
  heldTexts().clear();
}

void waitUntilMessageBoxesAnswered() {
  openBoxes().erase(std::remove(openBoxes().begin(), openBoxes().end(), nullptr), openBoxes().end());
  if (openBoxes().empty()) return;
  QEventLoop wait;
  waiters().push_back(&wait);
  wait.exec();
  waiters().erase(std::remove(waiters().begin(), waiters().end(), &wait), waiters().end());
}

void showHeldMessageBoxes() {
  std::vector<std::string> texts;
  texts.swap(heldTexts());
  if (texts.empty()) return;
  // From the event loop rather than nested in the caller's code; each after the previous one.
  QTimer::singleShot(0, qApp, [texts] {
    for (const auto& text : texts) showBox(text);
  });
}

}  // namespace fw::detail
