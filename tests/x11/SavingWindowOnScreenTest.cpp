// The progress window on a real X server: shown modally by the caller, centred on the 1280 by 800
// screen, it writes the movie one second after opening and closes itself.
#include "framework/Label.h"
#include "framework/Timer.h"
#include "preferences/PreferencesModule.h"
#include "recording/SavingWindow.h"
#include "tests/support/AppFixture.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/Process.h"
#include "tests/support/Recorder.h"
#include "tests/support/x11_env.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

class SavingWindowOnScreen : public AppFixture {};

TEST_F(SavingWindowOnScreen, ShownCentredThenSavesAndClosesItself) {
  TempDir folder, scratch;
  PreferencesModule::destinationFolder_ = folder.path();
  PreferencesModule::numberOfFramesPerSecond_ = 10;
  application->selectionWidth_ = 64;
  application->selectionHeight_ = 48;
  application->tickList_ = {0, 6, 12};
  application->pictureList_ = patternPictures(3, 64, 48, scratch);
  const std::string movie = folder.file("Screen movie 1.mov");

  // A look at the screen while the window waits for its save.
  struct Seen {
    bool visible = false;
    int left = 0, top = 0;
    bool movieExists = true;
    std::string windows;
  } seen;
  fw::Timer observer;
  observer.setPeriod(200);
  observer.Action = [&](fw::Timer&) {
    auto open = SavingWindow();
    seen.visible = open->Visible();
    seen.left = open->Left();
    seen.top = open->Top();
    seen.movieExists = fileExists(movie);
    seen.windows = xserver().x({"xwininfo", "-root", "-tree"}).output;
  };

  auto window = SavingWindow();
  observer.setMode(fw::Timer::ModeSingle);
  window->ShowModal();

  EXPECT_TRUE(seen.visible);
  EXPECT_EQ(seen.left, 465);
  EXPECT_EQ(seen.top, 365);
  EXPECT_NE(seen.windows.find("350x70+465+365"), std::string::npos) << seen.windows;
  EXPECT_FALSE(seen.movieExists);

  EXPECT_FALSE(window->isOpen());
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(window->SavingLabel()->Text(), "Saving of \"Screen movie 1.mov\" on disk...");
  auto stream = probeMovie(movie);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->codec, "qtrle");
  EXPECT_EQ(stream->frames, 3);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
