// The save of a recording into "Screen movie N.mov", driven in-process on real files.
#include "framework/Dispatch.h"
#include "framework/Label.h"
#include "framework/ProgressBar.h"
#include "framework/Screen.h"
#include "framework/Timer.h"
#include "framework/testing/TestHooks.h"
#include "preferences/PreferencesModule.h"
#include "recording/SavingWindow.h"
#include "tests/support/AppFixture.h"
#include "tests/support/FileFailures.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/Process.h"
#include "tests/support/Recorder.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using namespace testsupport;
namespace fs = std::filesystem;

class SavingWindowTest : public AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    PreferencesModule::destinationFolder_ = folder.path();
    PreferencesModule::numberOfFramesPerSecond_ = 10;
  }

  // A recording of `ticks.size()` captures of width by height pixels; capture k shows pattern k.
  void record(const std::vector<std::int32_t>& ticks, int width, int height) {
    application->selectionWidth_ = width;
    application->selectionHeight_ = height;
    application->tickList_ = ticks;
    application->pictureList_ = patternPictures(static_cast<int>(ticks.size()), width, height, scratch);
  }

  // Builds the window as the stop command does and runs the save at once.
  std::shared_ptr<class SavingWindow> save() {
    auto window = SavingWindow();
    window->SavingTimer()->setMode(fw::Timer::ModeOff);
    window->saveMovieToDisk();
    return window;
  }

  std::set<std::string> folderItems() const {
    std::set<std::string> names;
    for (auto& entry : fs::directory_iterator(folder.path())) names.insert(entry.path().filename().string());
    return names;
  }

  TempDir folder;
  TempDir scratch;
};

TEST_F(SavingWindowTest, MovieTakesTheFirstNumberNoItemUses) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{}, {}, "Screen movie 1.mov"},
      {{"Screen movie 1.mov", "Screen movie 2.mov"}, {}, "Screen movie 3.mov"},
      {{"Screen movie 2.mov"}, {}, "Screen movie 1.mov"},
      {{}, {"Screen movie 1.mov"}, "Screen movie 2.mov"},
  };
  record({0}, 3, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    for (auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
    for (const auto& name : c.files) writeFile(folder.file(name), "older");
    for (const auto& name : c.folders) fs::create_directory(folder.file(name));

    auto window = save();

    EXPECT_EQ(window->SavingLabel()->Text(), "Saving of \"" + c.expected + "\" on disk...");
    EXPECT_EQ(probeMovie(folder.file(c.expected)).value_or(MovieInfo{}).frames, 1);
    for (const auto& name : c.files) EXPECT_EQ(readFile(folder.file(name)), "older");
    EXPECT_EQ(folderItems().size(), c.files.size() + c.folders.size() + 1);
    EXPECT_FALSE(window->isOpen());
  }
  EXPECT_TRUE(messages.empty());
}

// The worked example: captures at 0, 0.1, 0.2 and 0.5 s at 10 frames per second give the frames
// 0, 0, 1, 2, 2, 2; capture 1 is an empty entry and shows black.
TEST_F(SavingWindowTest, MovieHoldsTheRetimedCapturesPixelForPixel) {
  const int width = 33, height = 17;
  record({0, 6, 12, 30}, width, height);
  application->pictureList_[1] = nullptr;

  auto window = save();

  std::string path = folder.file("Screen movie 1.mov");
  auto stream = probeMovie(path);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->codec, "qtrle");
  EXPECT_EQ(stream->width, width);
  EXPECT_EQ(stream->height, height);
  EXPECT_EQ(stream->frameRate, "10/1");
  EXPECT_EQ(stream->frames, 6);
  const std::vector<std::string> expected = {patternRgb(0, width, height), patternRgb(0, width, height),
                                             blackRgb(width, height),      patternRgb(2, width, height),
                                             patternRgb(2, width, height), patternRgb(2, width, height)};
  auto frames = decodeFrames(path, width, height);
  ASSERT_EQ(frames.size(), expected.size());
  for (size_t k = 0; k < frames.size(); ++k) EXPECT_TRUE(frames[k] == expected[k]) << "frame " << k;

  EXPECT_EQ(window->SavingProgressBar()->Maximum(), 5);
  EXPECT_EQ(window->SavingProgressBar()->Value(), 5);
  EXPECT_FALSE(window->isOpen());
  EXPECT_TRUE(messages.empty());
  // The capture lists are read, never changed.
  EXPECT_EQ(application->tickList_.size(), 4u);
  EXPECT_EQ(application->pictureList_.size(), 4u);
}

TEST_F(SavingWindowTest, FailuresAreReportedAndLeaveNoFile) {
  writeFile(folder.file("plain file"), "");
  fs::create_directory(folder.file("read-only"));
  fs::permissions(folder.file("read-only"), fs::perms::owner_read | fs::perms::owner_exec);
  auto notCreatedIn = [](const std::string& destination) {
    return "The \"Screen movie 1.mov\" file could not be created in the \"" + destination + "\" folder.";
  };
  struct Case {
    std::string destination;
    std::int32_t rate;
    std::string message;
  };
  const std::string trackMessage = "The video track of the movie could not be created.";
  const std::vector<Case> cases = {
      {folder.file("read-only"), 10, notCreatedIn(folder.file("read-only"))},
      {folder.file("missing"), 10, notCreatedIn(folder.file("missing"))},
      {folder.file("plain file"), 10, notCreatedIn(folder.file("plain file"))},
      {"relative/folder", 10, notCreatedIn("relative/folder")},
      {folder.path(), 0, trackMessage},
      {folder.path(), -5, trackMessage},
  };
  record({0, 6}, 4, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    messages.clear();
    PreferencesModule::destinationFolder_ = c.destination;
    PreferencesModule::numberOfFramesPerSecond_ = c.rate;

    WithoutPermissionOverride asOrdinaryUser;
    auto window = save();

    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_EQ(folderItems(), (std::set<std::string>{"plain file", "read-only"}));
    EXPECT_TRUE(fs::is_empty(folder.file("read-only")));
    EXPECT_FALSE(window->isOpen());
  }
}

TEST_F(SavingWindowTest, EmptyRecordingWritesNothingAndSaysNothing) {
  auto window = save();
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(folderItems().empty());
  EXPECT_FALSE(window->isOpen());
}

TEST_F(SavingWindowTest, FailedWriteIsReportedAndThePartialFileRemoved) {
  record({0, 6, 12, 18, 24, 30, 36, 42}, 120, 90);
  {
    FileSizeLimit fullDisk(16 * 1024);
    auto window = save();
    EXPECT_FALSE(window->isOpen());
  }
  EXPECT_EQ(messages, std::vector<std::string>{"The \"Screen movie 1.mov\" file could not be written in the \"" +
                                               folder.path() + "\" folder."});
  EXPECT_TRUE(folderItems().empty());
}

// An error escaping the save still closes the window and removes the unfinished movie.
TEST_F(SavingWindowTest, ErrorDuringTheSaveClosesTheWindow) {
  record({0, 6, 12}, 4, 4);
  application->pictureList_.resize(1);
  auto window = SavingWindow();
  window->SavingTimer()->setMode(fw::Timer::ModeOff);
  EXPECT_FALSE(fw::guarded([&] { window->saveMovieToDisk(); }));
  EXPECT_FALSE(window->isOpen());
  EXPECT_TRUE(folderItems().empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Unhandled exception", 0), 0u) << messages[0];
}

TEST_F(SavingWindowTest, TranslatedProgressTextWithoutPlaceholderIsShownUnchanged) {
  TempDir resources;
  writeFile(resources.file("xx.strings"), "SavingWindow.SavingMessage = Sichern...\n");
  fw::testing::setResourcesFolder(resources.path());
  auto window = [&] {
    testsupport::ScopedEnv language("LANGUAGE", "xx");
    record({0}, 2, 2);
    return save();
  }();
  fw::testing::setResourcesFolder(std::nullopt);
  EXPECT_EQ(window->SavingLabel()->Text(), "Sichern...");
}

TEST(SavingWindowPlace, CentredOnTheScreenWithTheHalfPixelDropped) {
  struct Case {
    int screen, window, edge;
  };
  for (const auto& c : std::vector<Case>{{1280, 350, 465}, {800, 70, 365}, {1365, 350, 507}, {300, 350, -25}}) {
    EXPECT_EQ(fw::centredOrigin(c.screen, c.window), c.edge) << c.screen;
  }
}

}  // namespace
