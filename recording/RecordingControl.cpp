// Recording control and frame capture: the start and stop commands, and the capture of one frame
// at each tick of the capture timer. Everything here runs on the main thread.
//
// The capture timer's mode is the recording state: off while idle, while the region is chosen and
// while the movie is written; repeating exactly while recording.
#include "app/App.h"

#include "app/Pictures.h"
#include "framework/Application.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/ScreenshotRect.h"
#include "framework/System.h"
#include "framework/Window.h"
#include "preferences/PreferencesModule.h"
#include "recording/MainTimer.h"
#include "recording/SavingWindow.h"
#include "recording/SelectionWindow.h"

namespace {

// Milliseconds between ticks for a frame rate of 1 to 30: 1000 divided by the rate, truncated
// towards zero.
std::int32_t periodForRate(std::int32_t framesPerSecond) { return 1000 / framesPerSecond; }

// While the region is chosen or the movie is written the timer is off, as when idle. A start
// command then is ignored: it must neither open a second selection nor empty the lists that the
// movie is being written from.
bool choosingOrSaving() {
  return fw::_GetImplicitWindow("SelectionWindow.SelectionWindow") != nullptr ||
         fw::_GetImplicitWindow("SavingWindow.SavingWindow") != nullptr;
}

// The pointer picture, whole and at its own size, its top-left corner at (x, y) in the frame: no
// hot-spot offset. Whatever falls outside the frame does not show. A missing frame or pointer
// picture leaves nothing to draw.
void drawPointer(const std::shared_ptr<fw::Picture>& frame, int x, int y) {
  auto pointer = CursorPicture();
  if (!frame || !pointer) return;
  frame->graphics().DrawPicture(*pointer, x, y, pointer->Width(), pointer->Height(), 0, 0, pointer->Width(),
                                pointer->Height());
}

}  // namespace

void App::startRecording() {
  if (!mainTimer_ || mainTimer_->Mode() != fw::Timer::ModeOff) return;
  if (choosingOrSaving()) return;
  tickList_.clear();
  pictureList_.clear();
  setStatusItemYellow();
  // Returns once the user has chosen the region, which the selection writes into selection*_.
  SelectionWindow()->ShowModal();
  setStatusItemRed();
  mainTimer_->setPeriod(periodForRate(PreferencesModule::framesPerSecondInUse()));
  mainTimer_->setMode(fw::Timer::ModeMultiple);
  fw::HideApplication();
}

void App::stopRecording() {
  if (!mainTimer_ || mainTimer_->Mode() != fw::Timer::ModeMultiple) return;
  setStatusItemYellow();
  mainTimer_->setMode(fw::Timer::ModeOff);
  fw::BringApplicationToFront();
  // Writes the movie from the rectangle and the two lists, and returns when it has closed.
  SavingWindow()->ShowModal();
  setStatusItemGreen();
  fw::HideApplication();
  tickList_.clear();
  pictureList_.clear();
  if (quitWhenSaved_) {
    quitWhenSaved_ = false;
    quitApplication();
  }
}

void App::Event_LowMemory() {
  if (!mainTimer_ || mainTimer_->Mode() != fw::Timer::ModeMultiple) return;
  // As a stop command does: the movie is written from every frame captured so far.
  stopRecording();
  displayMessage("The recording was stopped because the computer is running out of memory.");
}

void App::addScreenshotToMovie() {
  const std::int32_t width = selectionWidth_;
  const std::int32_t height = selectionHeight_;
  std::shared_ptr<fw::Picture> frame;
  if (PreferencesModule::framing_ != 0) {
    // Follow the mouse: a rectangle of the same size centred on the pointer, not kept on the screen.
    const int x = fw::MouseX();
    const int y = fw::MouseY();
    frame = fw::ScreenshotRect(x - width / 2, y - height / 2, width, height);
    if (PreferencesModule::mouse_ == 1) drawPointer(frame, width / 2, height / 2);
  } else {
    frame = fw::ScreenshotRect(selectionLeft_, selectionTop_, width, height);
    if (PreferencesModule::mouse_ == 1) drawPointer(frame, fw::MouseX() - selectionLeft_, fw::MouseY() - selectionTop_);
  }
  // A capture that gave no picture still takes its place, so the two lists stay aligned.
  tickList_.push_back(fw::Ticks());
  pictureList_.push_back(frame);
}
