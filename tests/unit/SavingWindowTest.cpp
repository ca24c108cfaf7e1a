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
#include <map>
#include <optional>
#include <set>

namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// The recording's own folder and the folders a movie goes to instead, all of the test's own.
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

  std::set<std::string> folderItems() const { return entriesOf(folder.path()); }

  TempDir folder;
  TempDir scratch;
  TempDir home;
  TempDir temporary;
  const std::string desktop = home.file("Desktop");
  ScopedEnv homeVariable{"HOME", home.path()};
  ScopedEnv configVariable{"XDG_CONFIG_HOME", home.file(".config")};
  ScopedEnv temporaryVariable{"TMPDIR", temporary.path()};
};

std::string notCreatedIn(const std::string& folder, int number = 1) {
  return "The \"Screen movie " + std::to_string(number) + ".mov\" file could not be created in the \"" + folder +
         "\" folder.";
}

std::string savedInsteadIn(const std::string& folder, int number = 1) {
  return "The \"Screen movie " + std::to_string(number) + ".mov\" file was saved in the \"" + folder +
         "\" folder instead.";
}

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

// After the message about its own folder, the movie goes to the first of the Desktop, home and
// temporary folders that can take it (a folder tried already is not tried again), a second message
// says where, and the settings stay. Only when none can is the recording dropped, and that is said.
TEST_F(SavingWindowTest, AFolderThatCannotTakeTheMovieSendsItToTheFirstFolderThatCan) {
  enum Place { Destination, Desktop, Home, Temporary };
  struct Case {
    std::string name;
    std::string destination;
    std::set<Place> closed;  // made read-only, for root too
    bool desktopExists;
    std::optional<Place> landing;  // where the movie goes; none: dropped
    int number;
    std::string lastMessage;
  };
  const std::string tmp = temporary.path(), homePath = home.path();
  const std::string readOnly = folder.file("read-only"), plainFile = folder.file("plain file");
  const std::vector<Case> cases = {
      {"read-only", readOnly, {Destination}, true, Desktop, 1, savedInsteadIn(desktop)},
      {"missing, no Desktop", folder.file("missing"), {}, false, Home, 1, savedInsteadIn(homePath)},
      {"a file", plainFile, {Desktop, Home}, true, Temporary, 1, savedInsteadIn(tmp)},
      {"relative", "relative/folder", {}, true, Desktop, 2, savedInsteadIn(desktop, 2)},
      {"nowhere",
       readOnly,
       {Destination, Desktop, Home, Temporary},
       true,
       std::nullopt,
       1,
       "The movie could not be saved in the \"" + desktop + "\", \"" + homePath + "\" or \"" + tmp +
           "\" folders either; the recording is discarded."},
      {"the missing Desktop itself",
       desktop,
       {Home, Temporary},
       false,
       std::nullopt,
       1,
       "The movie could not be saved in the \"" + homePath + "\" or \"" + tmp +
           "\" folders either; the recording is discarded."},
  };
  record({0, 6, 12}, 6, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    fs::remove_all(desktop);
    for (const auto& path : {homePath, tmp}) fs::remove_all(path + "/Screen movie 1.mov");
    for (auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
    fs::create_directory(readOnly);
    writeFile(plainFile, "");
    if (c.desktopExists) fs::create_directory(desktop);
    // The Desktop already holds number 1 where the case expects number 2 there.
    if (c.number == 2) writeFile(desktop + "/Screen movie 1.mov", "older");
    const std::map<Place, std::string> paths = {
        {Destination, c.destination}, {Desktop, desktop}, {Home, homePath}, {Temporary, tmp}};
    std::vector<std::unique_ptr<ReadOnlyFolder>> closed;
    for (Place place : c.closed) {
      closed.push_back(std::make_unique<ReadOnlyFolder>(paths.at(place)));
      ASSERT_FALSE(closed.back()->writable()) << paths.at(place);
    }
    PreferencesModule::destinationFolder_ = c.destination;

    auto window = save();

    closed.clear();
    EXPECT_EQ(messages, (std::vector<std::string>{notCreatedIn(c.destination), c.lastMessage}));
    EXPECT_EQ(PreferencesModule::destinationFolder_, c.destination);
    EXPECT_FALSE(window->isOpen());
    for (const auto& [place, path] : paths) {
      if (!fs::is_directory(path)) continue;
      std::string movie = path + "/Screen movie " + std::to_string(c.number) + ".mov";
      bool landed = c.landing == place;
      EXPECT_EQ(fileExists(movie), landed) << movie;
      if (landed) EXPECT_EQ(probeMovie(movie).value_or(MovieInfo{}).frames, 3) << movie;
      for (const auto& name : entriesOf(path)) EXPECT_EQ(name.rfind(".Screen movie", 0), std::string::npos) << name;
    }
  }
}

// A rate that only a hand-edited settings file can hold is written at the nearer end of 1 to 30.
TEST_F(SavingWindowTest, ARateOutsideOneToThirtyWritesTheMovieAtTheNearerEnd) {
  struct Case {
    std::int32_t rate;
    std::string frameRate;
    int frames;
  };
  record({0, 6}, 4, 4);
  int number = 0;
  for (const auto& c : {Case{0, "1/1", 1}, Case{-5, "1/1", 1}, Case{31, "30/1", 4}, Case{2147483647, "30/1", 4}}) {
    SCOPED_TRACE(c.rate);
    PreferencesModule::numberOfFramesPerSecond_ = c.rate;
    save();
    auto movie = probeMovie(folder.file("Screen movie " + std::to_string(++number) + ".mov"));
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->frameRate, c.frameRate);
    EXPECT_EQ(movie->frames, c.frames);
  }
  EXPECT_TRUE(messages.empty());
}

// A track that cannot be made is no fault of the folder: it is reported, and nothing is written.
TEST_F(SavingWindowTest, ATrackThatCannotBeMadeIsReportedAndNothingIsWritten) {
  fs::create_directory(desktop);
  record({0, 6}, 4, 4);
  application->selectionWidth_ = 0;
  auto window = save();
  EXPECT_EQ(messages, std::vector<std::string>{"The video track of the movie could not be created."});
  EXPECT_FALSE(window->isOpen());
  for (const auto& path : {folder.path(), desktop, home.path(), temporary.path()})
    EXPECT_TRUE(entriesOf(path).empty() || entriesOf(path) == std::set<std::string>{"Desktop"}) << path;
}

TEST_F(SavingWindowTest, EmptyRecordingWritesNothingAndSaysNothing) {
  auto window = save();
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(folderItems().empty());
  EXPECT_FALSE(window->isOpen());
}

// A disk that is full everywhere: each folder's unfinished movie is removed, and the recording is
// said to be dropped.
TEST_F(SavingWindowTest, FailedWriteIsReportedAndThePartialFileRemoved) {
  fs::create_directory(desktop);
  record({0, 6, 12, 18, 24, 30, 36, 42}, 120, 90);
  {
    FileSizeLimit fullDisk(16 * 1024);
    auto window = save();
    EXPECT_FALSE(window->isOpen());
  }
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "The \"Screen movie 1.mov\" file could not be written in the \"" + folder.path() + "\" folder.",
                "The movie could not be saved in the \"" + desktop + "\", \"" + home.path() + "\" or \"" +
                    temporary.path() + "\" folders either; the recording is discarded."}));
  EXPECT_TRUE(folderItems().empty());
  EXPECT_EQ(entriesOf(home.path()), std::set<std::string>{"Desktop"});
  EXPECT_TRUE(entriesOf(desktop).empty());
  EXPECT_TRUE(entriesOf(temporary.path()).empty());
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
