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
#include <regex>
#include <set>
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
}

// A movie of `count` test pictures of 8 by 8 pixels, committed or not.
std::shared_ptr<fw::EditableMovie> movieOf(fw::FolderItem item, int count, const TempDir& scratch) {
  auto movie = item.CreateMovie();
  if (!movie) return nullptr;
  auto track = movie->NewVideoTrack(8, 8, 10);
  for (auto& picture : patternPictures(count, 8, 8, scratch)) track->AppendPicture(picture.get());
  return movie;
}

// Until it is whole the movie stands under a hidden name of its own; its own name only ever holds
// the whole movie, and a movie released unfinished leaves nothing.
TEST(CreateMovie, TheMovieTakesItsNameOnlyWhenWhole) {
  TempDir dir, scratch;
  auto movie = movieOf(fw::FolderItem(dir.file("new.mov")), 3, scratch);
  ASSERT_NE(movie, nullptr);
  auto names = entriesOf(dir.path());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(std::regex_match(*names.begin(), std::regex(R"(\.new\.mov\.[A-Za-z0-9]{6}\.part)"))) << *names.begin();
  EXPECT_TRUE(movie->CommitChanges());
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"new.mov"});
  EXPECT_EQ(probeMovie(dir.file("new.mov")).value_or(MovieInfo{}).frames, 3);

  movie = movieOf(fw::FolderItem(dir.file("dropped.mov")), 2, scratch);
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(entriesOf(dir.path()).size(), 2u);
  movie.reset();
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"new.mov"});
}

TEST(CreateMovie, ANameTakenMeanwhileIsNeverReplacedAndTheMovieTakesAnother) {
  TempDir dir, scratch;
  auto movie = movieOf(fw::FolderItem(dir.file("a.mov")), 2, scratch);
  ASSERT_NE(movie, nullptr);
  writeFile(dir.file("a.mov"), "the other program's");
  EXPECT_FALSE(movie->CommitChanges());
  EXPECT_TRUE(movie->NameTaken());
  EXPECT_EQ(readFile(dir.file("a.mov")), "the other program's");
  std::filesystem::create_directory(dir.file("b.mov"));
  EXPECT_FALSE(movie->PlaceAt(fw::FolderItem(dir.file("b.mov"))));
  EXPECT_TRUE(movie->NameTaken());
  EXPECT_TRUE(movie->PlaceAt(fw::FolderItem(dir.file("c.mov"))));
  EXPECT_FALSE(movie->NameTaken());
  EXPECT_EQ(probeMovie(dir.file("c.mov")).value_or(MovieInfo{}).frames, 2);
  EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"a.mov", "b.mov", "c.mov"}));
  EXPECT_EQ(readFile(dir.file("a.mov")), "the other program's");
}

// What a killed save left behind goes at the next movie in that folder; what another movie is
// still writing, or what is not such a file, stays.
TEST(CreateMovie, LeftoversThatNoOneWritesAreRemovedAtTheNextMovie) {
  TempDir dir, scratch;
  const std::vector<std::string> leftovers = {".Screen movie 3.mov.Ab12Cd.part", ".x.mov.000000.part"};
  const std::vector<std::string> kept = {".Screen movie 3.mov.Ab12C.part", ".notes.part",
                                         "Screen movie 2.mov.Ab12Cd.part", ".Screen movie 4.mov.Ab12Cd.part.old"};
  for (const auto& name : leftovers) writeFile(dir.file(name), "half a movie");
  for (const auto& name : kept) writeFile(dir.file(name), "not ours");
  std::filesystem::create_directory(dir.file(".folder.mov.Ab12Cd.part"));
  auto writing = movieOf(fw::FolderItem(dir.file("busy.mov")), 1, scratch);
  ASSERT_NE(writing, nullptr);
  std::set<std::string> before = entriesOf(dir.path());

  auto next = fw::FolderItem(dir.file("next.mov")).CreateMovie();
  ASSERT_NE(next, nullptr);
  next.reset();

  std::set<std::string> expected = before;
  for (const auto& name : leftovers) expected.erase(name);
  EXPECT_EQ(entriesOf(dir.path()), expected);
  EXPECT_TRUE(writing->CommitChanges());
  EXPECT_EQ(probeMovie(dir.file("busy.mov")).value_or(MovieInfo{}).frames, 1);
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

// Test picture `base` with a block of picture `seed`: columns 10 to 29 of the rows from `top` to
// `bottom` - 1.
std::string patchedRgb(int base, int seed, int top, int bottom, int width, int height) {
  std::string rgb = patternRgb(base, width, height);
  const std::string patch = patternRgb(seed, width, height);
  for (int y = top; y < bottom; ++y) {
    const auto at = static_cast<size_t>((y * width + 10) * 3);
    rgb.replace(at, 20 * 3, patch, at, 20 * 3);
  }
  return rgb;
}

// Frames changing whole, repeated, and changing in a few rows only (the first, the last, two far
// apart, one band's worth, none though the picture is another), over more than two keyframes'
// places: encoded a band of rows at a time on several threads, the movie holds the very packets
// that one encoder (the ffmpeg command line's) makes of the same frames.
TEST(CreateMovie, MovieWrittenOnEveryCoreIsTheOneThreadEncoding) {
  constexpr int kWidth = 48, kHeight = 32, kRate = 10, kPatterns = 40;
  TempDir dir;
  auto pictures = patternPictures(kPatterns, kWidth, kHeight, dir);
  std::vector<std::pair<std::string, std::shared_ptr<fw::Picture>>> shown;
  for (int k = 0; k < 70; ++k) shown.emplace_back(patternRgb(k % kPatterns, kWidth, kHeight), pictures[k % kPatterns]);
  for (int k = 0; k < 60; ++k) shown.emplace_back(patternRgb(3, kWidth, kHeight), pictures[3]);
  // Each a picture of its own, with a block in these rows: the rows that change are those of its
  // block and of the block before (the first and the last row, two far apart, a few, nearly all).
  const std::vector<std::pair<int, int>> rows = {{0, 1},  {31, 32}, {0, 1},   {5, 6},  {5, 6},   {14, 18},
                                                 {3, 29}, {0, 32},  {16, 17}, {1, 31}, {12, 13}, {30, 31}};
  for (int k = 0; k < 120; ++k) {
    const auto [top, bottom] = rows[static_cast<size_t>(k) % rows.size()];
    // Now and then the very pixels of the frame before, in a picture of their own.
    std::string rgb = k % 7 == 6 ? shown.back().first : patchedRgb(3, k % kPatterns, top, bottom, kWidth, kHeight);
    auto picture = pictureOf(rgb, kWidth, kHeight, dir);
    shown.emplace_back(std::move(rgb), std::move(picture));
  }
  std::string raw;
  for (const auto& frame : shown) raw += frame.first;
  writeFile(dir.file("frames.rgb"), raw);
  auto encoded = run({"ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "48x32", "-r", "10", "-i",
                      dir.file("frames.rgb"), "-c:v", "qtrle", "-g", "100", dir.file("one thread.mov")});
  ASSERT_EQ(encoded.status, 0) << encoded.output;

  auto movie = fw::FolderItem(dir.file("every core.mov")).CreateMovie();
  auto track = movie->NewVideoTrack(kWidth, kHeight, kRate);
  for (const auto& frame : shown) track->AppendPicture(frame.second.get());
  ASSERT_TRUE(movie->CommitChanges());

  auto frames = decodeFrames(dir.file("every core.mov"), kWidth, kHeight);
  ASSERT_EQ(frames.size(), shown.size());
  for (size_t k = 0; k < frames.size(); ++k) EXPECT_TRUE(frames[k] == shown[k].first) << k;
  auto keys = keyframes(dir.file("every core.mov"));
  for (size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(keys[k], k % 100 == 0) << "frame " << k;
  auto ours = packetDigests(dir.file("every core.mov"));
  EXPECT_EQ(ours.size(), shown.size());
  EXPECT_TRUE(ours == packetDigests(dir.file("one thread.mov")));
}

TEST(CreateMovie, FailedWriteMakesTheCommitFail) {
  TempDir dir, scratch;
  auto pictures = patternPictures(8, 120, 90, scratch);
  auto movie = fw::FolderItem(dir.file("full.mov")).CreateMovie();
  auto track = movie->NewVideoTrack(120, 90, 10);
  {
    FileSizeLimit fullDisk(16 * 1024);
    for (auto& picture : pictures) track->AppendPicture(picture.get());
    EXPECT_FALSE(movie->CommitChanges());
  }
  EXPECT_FALSE(movie->CommitChanges());
  EXPECT_FALSE(movie->NameTaken());
  EXPECT_TRUE(std::regex_match(movie->LastErrorMessage(),
                               std::regex(R"(write .*/\.full\.mov\.[A-Za-z0-9]{6}\.part: File too large)")))
      << movie->LastErrorMessage();
  EXPECT_TRUE(entriesOf(dir.path()).empty());
}

TEST(CreateMovie, AFolderThatCannotTakeTheMovieIsToldInTheSystemsWords) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("closed"));
  ReadOnlyFolder closed(dir.file("closed"));
  ASSERT_FALSE(closed.writable());
  fw::FolderItem item(dir.file("closed/a.mov"));
  EXPECT_EQ(item.CreateMovie(), nullptr);
  EXPECT_NE(item.LastErrorCode(), 0);
  EXPECT_TRUE(std::regex_match(
      item.LastErrorMessage(),
      std::regex(R"(create .*/closed/\.a\.mov\.[A-Za-z0-9]{6}\.part: (Permission denied|Operation not permitted))")))
      << item.LastErrorMessage();
  fw::FolderItem missing(dir.file("missing/a.mov"));
  EXPECT_EQ(missing.CreateMovie(), nullptr);
  EXPECT_NE(missing.LastErrorMessage().find(": No such file or directory"), std::string::npos)
      << missing.LastErrorMessage();
}

}  // namespace
