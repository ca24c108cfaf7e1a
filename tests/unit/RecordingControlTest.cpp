// The start and stop commands: the timer's period and mode, the lists, and the guards. The selection
// and progress windows are real windows, closed here from a timer while their modal wait runs.
#include "framework/Picture.h"
#include "framework/Timer.h"
#include "framework/Window.h"
#include "preferences/PreferencesModule.h"
#include "recording/MainTimer.h"
#include "recording/SavingWindow.h"
#include "recording/SelectionWindow.h"
#include "tests/support/AppFixture.h"
#include "tests/support/AppTestAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The names under which _GetImplicitWindow finds the selection and saving windows; isOpen is true
// while such a window exists.
const char* const kSelection = "SelectionWindow.SelectionWindow";
const char* const kSaving = "SavingWindow.SavingWindow";

bool isOpen(const char* window) { return fw::_GetImplicitWindow(window) != nullptr; }

// Every test starts with a created main timer and a rate of 10 frames per second, which gives a
// 100 ms period unless a test changes it.
class RecordingControl : public testsupport::AppFixture {
 protected:
  void SetUp() override {
    testsupport::AppFixture::SetUp();
    AppTestAccess::createMainTimer(*application);
    PreferencesModule::numberOfFramesPerSecond_ = 10;
  }
  void TearDown() override {
    // The pending one-shot timers are destroyed before the fixture tears down the application.
    timers_.clear();
    testsupport::AppFixture::TearDown();
  }

  MainTimer& timer() { return AppTestAccess::mainTimer(*application); }

  // Runs `action` from the event loop at its next turn (inside a modal wait, for instance).
  void soon(std::function<void()> action) {
    // Period 0 in single mode fires once, at the next turn of the event loop. The timer is kept in
    // timers_ so that it is still alive when that turn comes.
    auto timer = std::make_unique<fw::Timer>();
    timer->setPeriod(0);
    timer->Action = [action](fw::Timer&) { action(); };
    timer->setMode(fw::Timer::ModeSingle);
    timers_.push_back(std::move(timer));
  }

  // Closes the open window of that class at the next turn of the event loop, noting in `closed`
  // that there was one.
  void closeSoon(const char* window, bool* closed = nullptr) {
    // `window` and `closed` are captured by value, so the flag that `closed` points to must
    // outlive the timer's firing.
    soon([window, closed] {
      if (auto open = fw::_GetImplicitWindow(window)) {
        if (closed) *closed = true;
        open->Close();
      }
    });
  }

  // Non-empty lists with a null picture, so that emptying them, or leaving them alone, can be
  // seen.
  void fillLists() {
    application->tickList_ = {1, 2};
    application->pictureList_ = {std::make_shared<fw::Picture>(1, 1), nullptr};
  }

  // A start whose selection the user ends at once.
  void startAndChoose() {
    // The closer has to be queued before the start, because startRecording waits modally on the
    // selection window and only that timer ends the wait.
    closeSoon(kSelection);
    application->startRecording();
  }

 private:
  std::vector<std::unique_ptr<fw::Timer>> timers_;
};

// A stored rate outside 1 to 30 (a hand-edited file) records at the nearer end of that range.
TEST_F(RecordingControl, PeriodIsAThousandDividedByTheRateTruncatedWithinOneToThirty) {
  struct Case {
    std::int32_t rate;
    int periodMs;
  };
  // 1000 / 7 = 142.8 gives 142, and 1000 / 29 = 34.4 gives 34. Rates above 30, including INT_MAX,
  // are held at 30, which gives 33. Rates of 0, negative values and INT_MIN are held at 1, which
  // gives 1000.
  for (const Case& c :
       {Case{1, 1000}, Case{7, 142}, Case{10, 100}, Case{29, 34}, Case{30, 33}, Case{0, 1000}, Case{31, 33},
        Case{1001, 33}, Case{-5, 1000}, Case{2147483647, 33}, Case{-2147483647 - 1, 1000}}) {
    PreferencesModule::numberOfFramesPerSecond_ = c.rate;
    startAndChoose();
    EXPECT_EQ(timer().Mode(), fw::Timer::ModeMultiple) << "rate " << c.rate;
    EXPECT_EQ(timer().Period(), c.periodMs) << "rate " << c.rate;
    // Switching the timer off returns to the idle state, so the next start is not refused as a
    // start while recording.
    timer().setMode(fw::Timer::ModeOff);
  }
}

TEST_F(RecordingControl, StartEmptiesTheListsShowsTheSelectionAndThenRecords) {
  fillLists();
  bool listsEmptyWhileChoosing = false, timerOffWhileChoosing = false, selectionOpen = false;
  // Queued before the closer, so it runs inside the selection window's modal wait and sees the
  // state while the user chooses.
  soon([&] {
    listsEmptyWhileChoosing = application->tickList_.empty() && application->pictureList_.empty();
    timerOffWhileChoosing = timer().Mode() == fw::Timer::ModeOff;
  });
  closeSoon(kSelection, &selectionOpen);
  application->startRecording();
  EXPECT_TRUE(selectionOpen);
  EXPECT_TRUE(listsEmptyWhileChoosing);
  EXPECT_TRUE(timerOffWhileChoosing);
  EXPECT_FALSE(isOpen(kSelection));
  EXPECT_EQ(timer().Mode(), fw::Timer::ModeMultiple);
  EXPECT_EQ(timer().Period(), 100);
}

TEST_F(RecordingControl, StartWhileRecordingChangesNothing) {
  startAndChoose();
  fillLists();
  PreferencesModule::numberOfFramesPerSecond_ = 5;
  bool selectionOpened = false;
  closeSoon(kSelection, &selectionOpened);
  application->startRecording();
  EXPECT_FALSE(isOpen(kSelection));
  EXPECT_EQ(application->tickList_, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(application->pictureList_.size(), 2u);
  EXPECT_EQ(timer().Mode(), fw::Timer::ModeMultiple);
  EXPECT_EQ(timer().Period(), 100);
  EXPECT_FALSE(selectionOpened);  // the closer only runs inside a modal wait
}

TEST_F(RecordingControl, StartWhileTheSelectionOrTheSavingWindowIsOpenIsIgnored) {
  // The timer is off in both states, as when idle; the open window tells them apart.
  const std::vector<std::pair<const char*, std::function<void()>>> windows = {
      {kSelection, [] { SelectionWindow(); }},
      {kSaving, [] { SavingWindow(); }},
  };
  for (const auto& [name, open] : windows) {
    fillLists();
    open();
    ASSERT_TRUE(isOpen(name));
    bool waited = false;
    closeSoon(name, &waited);
    application->startRecording();
    // If `waited` is false, startRecording returned without entering a modal wait, so the queued
    // closer never ran.
    EXPECT_FALSE(waited) << name;
    EXPECT_EQ(application->tickList_.size(), 2u) << name;
    EXPECT_EQ(application->pictureList_.size(), 2u) << name;
    EXPECT_EQ(timer().Mode(), fw::Timer::ModeOff) << name;
    // Closes the window by hand, because the closer never ran.
    if (auto window = fw::_GetImplicitWindow(name)) window->Close();
  }
}

TEST_F(RecordingControl, StopWhileIdleOrChoosingChangesNothing) {
  fillLists();
  bool savingOpenedWhileIdle = false;
  closeSoon(kSaving, &savingOpenedWhileIdle);
  application->stopRecording();
  EXPECT_FALSE(savingOpenedWhileIdle);
  EXPECT_FALSE(isOpen(kSaving));
  EXPECT_EQ(application->tickList_.size(), 2u);

  bool savingOpenedWhileChoosing = false;
  // Runs inside the selection window's wait: stop is tried while the user is choosing, and then
  // the selection is closed by hand so that the start can go on.
  soon([&] {
    closeSoon(kSaving, &savingOpenedWhileChoosing);
    application->stopRecording();
    fw::_GetImplicitWindow(kSelection)->Close();
  });
  application->startRecording();
  EXPECT_FALSE(savingOpenedWhileChoosing);
  // Recording still begins, so a stop during the selection did not cancel the start.
  EXPECT_EQ(timer().Mode(), fw::Timer::ModeMultiple);
}

TEST_F(RecordingControl, StopHandsTheListsToTheSavingWindowThenEmptiesThem) {
  // Stopping with empty lists must still open the saving window, so both an empty recording and a
  // filled one are checked.
  for (bool beforeFirstTick : {true, false}) {
    startAndChoose();
    if (!beforeFirstTick) fillLists();
    // 99 is a sentinel: it is left unchanged if the probe never runs inside the saving window's
    // wait.
    std::size_t ticksWhileSaving = 99, picturesWhileSaving = 99;
    bool timerOffWhileSaving = false, savingOpen = false;
    soon([&] {
      ticksWhileSaving = application->tickList_.size();
      picturesWhileSaving = application->pictureList_.size();
      timerOffWhileSaving = timer().Mode() == fw::Timer::ModeOff;
    });
    closeSoon(kSaving, &savingOpen);
    application->stopRecording();
    const std::size_t expected = beforeFirstTick ? 0 : 2;
    EXPECT_TRUE(savingOpen) << beforeFirstTick;
    EXPECT_EQ(ticksWhileSaving, expected) << beforeFirstTick;
    EXPECT_EQ(picturesWhileSaving, expected) << beforeFirstTick;
    EXPECT_TRUE(timerOffWhileSaving) << beforeFirstTick;
    EXPECT_TRUE(application->tickList_.empty());
    EXPECT_TRUE(application->pictureList_.empty());
    EXPECT_EQ(timer().Mode(), fw::Timer::ModeOff);
  }
}

// `bare` never gets a main timer, so start and stop must open no window and leave the tick list as
// it was.
TEST_F(RecordingControl, CommandsBeforeTheTimerExistsDoNothing) {
  App bare;
  bare.tickList_ = {3};
  bare.startRecording();
  bare.stopRecording();
  EXPECT_FALSE(isOpen(kSelection));
  EXPECT_FALSE(isOpen(kSaving));
  EXPECT_EQ(bare.tickList_.size(), 1u);
}

}  // namespace
