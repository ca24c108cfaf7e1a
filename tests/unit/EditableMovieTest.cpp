// Movie files written through FolderItem::CreateMovie, read back with ffprobe and ffmpeg.
#include "framework/EditableMovie.h"
#include "framework/FolderItem.h"
#include "framework/Picture.h"
#include "framework/VideoTrack.h"
#include "tests/support/FileFailures.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/Process.h"
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using namespace testsupport;

TEST(CreateMovie, NeverReplacesAnExistingItem) {
  TempDir dir;
  writeFile(dir.file("taken.mov"), "keep me");
  std::filesystem::create_directory(dir.file("folder.mov"));
  std::filesystem::create_symlink(dir.file("nowhere"), dir.file("dangling.mov"));
  for (const char* name : {"taken.mov", "folder.mov", "dangling.mov"}) {
    EXPECT_EQ(fw::FolderItem(dir.file(name)).CreateMovie(), nullptr) << name;
  }
  EXPECT_EQ(readFile(dir.file("taken.mov")), "keep me");
  EXPECT_FALSE(fileExists(dir.file("nowhere")));
  EXPECT_EQ(fw::FolderItem(dir.file("missing/new.mov")).CreateMovie(), nullptr);
  EXPECT_NE(fw::FolderItem(dir.file("new.mov")).CreateMovie(), nullptr);
  EXPECT_TRUE(fileExists(dir.file("new.mov")));
}

TEST(CreateMovie, NewVideoTrackNeedsAPositiveSizeAndRate) {
  struct Case {
    std::int32_t width, height;
    double rate;
    bool made;
  };
  const std::vector<Case> cases = {{1, 1, 10, true},   {0, 5, 10, false}, {5, 0, 10, false},
                                   {-3, 5, 10, false}, {5, 5, 0, false},  {5, 5, -10, false}};
  TempDir dir;
  for (size_t k = 0; k < cases.size(); ++k) {
    const auto& c = cases[k];
    auto movie = fw::FolderItem(dir.file(std::to_string(k) + ".mov")).CreateMovie();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->NewVideoTrack(c.width, c.height, c.rate) != nullptr, c.made)
        << c.width << "x" << c.height << " at " << c.rate;
  }
}

// Every picture comes back byte for byte at the track's exact size, one frame each, at the rate.
TEST(CreateMovie, TrackHoldsEveryPictureExactly) {
  struct Case {
    int width, height;
    double rate;
    std::string frameRate;
  };
  const std::vector<Case> cases = {{1, 1, 10, "10/1"}, {33, 17, 10, "10/1"}, {64, 48, 7, "7/1"}};
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    auto first = pictureOf(patternRgb(1, c.width, c.height), c.width, c.height, dir);
    auto second = pictureOf(patternRgb(2, c.width, c.height), c.width, c.height, dir);
    fw::Picture transparent(c.width, c.height);
    // Repeats, a missing picture and a transparent one (both black) in between.
    const std::vector<const fw::Picture*> appended = {first.get(),  first.get(),  nullptr,
                                                      second.get(), &transparent, first.get()};
    const std::vector<std::string> expected = {patternRgb(1, c.width, c.height), patternRgb(1, c.width, c.height),
                                               blackRgb(c.width, c.height),      patternRgb(2, c.width, c.height),
                                               blackRgb(c.width, c.height),      patternRgb(1, c.width, c.height)};

    std::string path = dir.file(std::to_string(c.width) + ".mov");
    auto movie = fw::FolderItem(path).CreateMovie();
    ASSERT_NE(movie, nullptr);
    auto track = movie->NewVideoTrack(c.width, c.height, c.rate);
    ASSERT_NE(track, nullptr);
    for (const auto* picture : appended) track->AppendPicture(picture);
    track.reset();
    EXPECT_TRUE(movie->CommitChanges());

    auto stream = probeMovie(path);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->codec, "qtrle");
    EXPECT_EQ(stream->width, c.width);
    EXPECT_EQ(stream->height, c.height);
    EXPECT_EQ(stream->frameRate, c.frameRate);
    EXPECT_EQ(stream->frames, static_cast<int>(appended.size()));
    auto frames = decodeFrames(path, c.width, c.height);
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t k = 0; k < frames.size(); ++k) EXPECT_TRUE(frames[k] == expected[k]) << "frame " << k;
  }
}

TEST(CreateMovie, PictureOfAnotherSizeIsScaledToTheTrack) {
  TempDir dir;
  std::string red;
  for (int k = 0; k < 4; ++k) red += "\xC8\x10\x20";
  auto small = pictureOf(red, 2, 2, dir);
  auto movie = fw::FolderItem(dir.file("scaled.mov")).CreateMovie();
  auto track = movie->NewVideoTrack(5, 3, 10);
  track->AppendPicture(small.get());
  ASSERT_TRUE(movie->CommitChanges());
  auto frames = decodeFrames(dir.file("scaled.mov"), 5, 3);
  ASSERT_EQ(frames.size(), 1u);
  std::string expected;
  for (int k = 0; k < 15; ++k) expected += "\xC8\x10\x20";
  EXPECT_TRUE(frames[0] == expected);
}

// A keyframe every ten seconds of movie: at 1 frame per second, frames 0, 10 and 20.
TEST(CreateMovie, KeyframeEveryTenSecondsOfMovie) {
  TempDir dir;
  auto pictures = patternPictures(25, 8, 8, dir);
  auto movie = fw::FolderItem(dir.file("keys.mov")).CreateMovie();
  auto track = movie->NewVideoTrack(8, 8, 1);
  for (auto& picture : pictures) track->AppendPicture(picture.get());
  ASSERT_TRUE(movie->CommitChanges());
  auto keys = keyframes(dir.file("keys.mov"));
  ASSERT_EQ(keys.size(), 25u);
  for (size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(keys[k], k % 10 == 0) << "frame " << k;
}

// Each packet of the movie's video, in order, as its size and its MD5.
std::vector<std::string> packetDigests(const std::string& path) {
  auto result = run({"ffmpeg", "-v", "error", "-i", path, "-c", "copy", "-f", "framemd5", "-"});
  std::vector<std::string> digests;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    // "stream, dts, pts, duration, size, md5"
    auto size = line.find(',', line.find(',', line.find(',', line.find(',') + 1) + 1) + 1);
    digests.push_back(line.substr(size + 1));
  }
  return digests;
}

// Changing and repeated frames over more than two keyframes' places, so that the encoding is cut
// into runs on several threads, some of them starting between keyframes: the movie holds the very
// packets that one encoder (the ffmpeg command line's) makes of the same frames.
TEST(CreateMovie, MovieWrittenOnEveryCoreIsTheOneThreadEncoding) {
  constexpr int kWidth = 48, kHeight = 32, kRate = 10, kPatterns = 40;
  TempDir dir;
  auto pictures = patternPictures(kPatterns, kWidth, kHeight, dir);
  std::vector<int> shown;
  for (int k = 0; k < 250; ++k) shown.push_back(k < 70 ? k % kPatterns : k < 130 ? 3 : (k * 7) % kPatterns);
  std::string raw;
  for (int pattern : shown) raw += patternRgb(pattern, kWidth, kHeight);
  writeFile(dir.file("frames.rgb"), raw);
  auto encoded = run({"ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "48x32", "-r", "10", "-i",
                      dir.file("frames.rgb"), "-c:v", "qtrle", "-g", "100", dir.file("one thread.mov")});
  ASSERT_EQ(encoded.status, 0) << encoded.output;

  auto movie = fw::FolderItem(dir.file("every core.mov")).CreateMovie();
  auto track = movie->NewVideoTrack(kWidth, kHeight, kRate);
  for (int pattern : shown) track->AppendPicture(pictures[static_cast<size_t>(pattern)].get());
  ASSERT_TRUE(movie->CommitChanges());

  auto frames = decodeFrames(dir.file("every core.mov"), kWidth, kHeight);
  ASSERT_EQ(frames.size(), shown.size());
  for (size_t k = 0; k < frames.size(); ++k) EXPECT_TRUE(frames[k] == patternRgb(shown[k], kWidth, kHeight)) << k;
  auto keys = keyframes(dir.file("every core.mov"));
  for (size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(keys[k], k % 100 == 0) << "frame " << k;
  auto ours = packetDigests(dir.file("every core.mov"));
  EXPECT_EQ(ours.size(), shown.size());
  EXPECT_TRUE(ours == packetDigests(dir.file("one thread.mov")));
}

TEST(CreateMovie, FailedWriteMakesTheCommitFail) {
  TempDir dir;
  auto pictures = patternPictures(8, 120, 90, dir);
  auto movie = fw::FolderItem(dir.file("full.mov")).CreateMovie();
  auto track = movie->NewVideoTrack(120, 90, 10);
  {
    FileSizeLimit fullDisk(16 * 1024);
    for (auto& picture : pictures) track->AppendPicture(picture.get());
    EXPECT_FALSE(movie->CommitChanges());
  }
  EXPECT_FALSE(movie->CommitChanges());
}

}  // namespace
