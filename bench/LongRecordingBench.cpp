// A minute of recording at 1920 by 1080 and 30 frames per second (1800 frames) for three contents
// the benchmark makes itself: a still screen, scrolling terminal-like text and full-screen motion
// (ffmpeg's testsrc2). Each frame is painted on the X display in DISPLAY (scripts/bench starts a
// private Xvfb) and captured and kept as a recording's tick does, at most 30 times a second.
// Measured side by side in this one run, for each content:
//
//  - the memory the kept frames hold, against the size of the qtrle movie of the same frames;
//  - writing the movie from the kept frames (as the progress window does), in frames per second,
//    against the ffmpeg command line encoding the same frames to qtrle with the same keyframes,
//    fed from the kept frames through a pipe (its own "-benchmark" time); the peak memory the
//    process takes during the save above what it held before (the kept frames and the program);
//    whether both movies hold the same packets.
//
// Usage: long_recording_bench [frames]   (1800 unless given)

#include "bench/ScreenPainter.h"
#include "framework/Application.h"
#include "framework/Dispatch.h"
#include "framework/EditableMovie.h"
#include "framework/FolderItem.h"
#include "framework/Picture.h"
#include "framework/ScreenshotRect.h"
#include "framework/VideoTrack.h"
#include "framework/qt/KeptFrames.h"
#include "framework/qt/PackedPixels.h"
#include "framework/testing/KeptFrames.h"

#include <QCoreApplication>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRate = 30;
constexpr double kFrameBytes = double(kWidth) * kHeight * 4;
constexpr double kMB = 1e6;
using Clock = std::chrono::steady_clock;
using Frames = std::vector<std::shared_ptr<fw::Picture>>;
namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void runEvents() { QCoreApplication::processEvents(); }

// Captures `count` frames of the content, each painted on the screen first, at most kRate a second.
Frames record(bench::ScreenPainter& screen, bench::Content& content, int count) {
  Frames frames;
  const auto period = std::chrono::microseconds(1000000 / kRate);
  auto due = Clock::now();
  for (int k = 0; k < count; ++k) {
    screen.paint(content.frame(k));
    frames.push_back(fw::ScreenshotRect(0, 0, kWidth, kHeight));
    due += period;
    do runEvents();
    while (Clock::now() < due);
  }
  return frames;
}

// Waits until the packer threads are done: every frame packed but the newest picture's.
void waitForPacking(const Frames& frames) {
  const auto& newest = frames.back();
  const auto limit = Clock::now() + std::chrono::minutes(5);
  auto packed = [&] {
    return std::all_of(frames.begin(), frames.end(),
                       [&](const auto& f) { return f->sharesPixelsWith(*newest) || fw::testing::isKeptPacked(*f); });
  };
  while (!packed() && Clock::now() < limit) {
    runEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

struct Save {
  double seconds = 0;
  std::size_t peakAbove = 0;  // resident memory taken above what the process held before
  double cores = 0;           // processor time over wall time: how many cores it kept busy
};

double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Writes the movie as the progress window does, sampling the resident size meanwhile.
Save saveMovie(const Frames& frames, const std::string& path) {
  const std::size_t before = residentBytes();
  std::atomic<bool> saving{true};
  std::atomic<std::size_t> peak{before};
  std::thread sampler([&] {
    while (saving) {
      peak = std::max(peak.load(), residentBytes());
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  const auto start = Clock::now();
  const double processorBefore = processorSeconds();
  auto movie = fw::FolderItem(path).CreateMovie();
  auto track = movie->NewVideoTrack(kWidth, kHeight, kRate);
  for (const auto& frame : frames) {
    track->AppendPicture(frame.get());
    fw::RuntimeBackgroundTask();
  }
  track.reset();
  const bool written = movie->CommitChanges();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double processor = processorSeconds() - processorBefore;
  saving = false;
  sampler.join();
  if (!written) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  return {seconds, peak - before, processor / seconds};
}

// ffmpeg's own time ("-benchmark" rtime) encoding the frames to qtrle, fed through a pipe.
double ffmpegSeconds(const Frames& frames, const std::string& path, const std::string& log) {
  std::vector<fw::detail::FramePixels> pixels;
  for (const auto& frame : frames) pixels.push_back(fw::detail::framePixels(frame.get()));
  const std::string command = "ffmpeg -nostdin -hide_banner -benchmark -y -f rawvideo -pix_fmt bgra -s " +
                              std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -r " + std::to_string(kRate) +
                              " -i - -c:v qtrle -pix_fmt rgb24 -g " + std::to_string(10 * kRate) + " '" + path +
                              "' >'" + log + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "w");
  if (!pipe) std::exit(1);
  for (const auto& frame : pixels) {
    QImage image = frame.raw.isNull() ? frame.packed->unpack() : frame.raw;
    std::fwrite(image.constBits(), 1, static_cast<std::size_t>(image.sizeInBytes()), pipe);
  }
  if (pclose(pipe) != 0) {
    std::fprintf(stderr, "ffmpeg failed:\n%s", readFile(log).c_str());
    std::exit(1);
  }
  const std::string text = readFile(log);
  const auto at = text.rfind("rtime=");
  return at == std::string::npos ? 0 : std::atof(text.c_str() + at + 6);
}

// The size and MD5 of every packet of the movie's video, in order.
std::string packetDigests(const std::string& path, const std::string& log) {
  const std::string command =
      "ffmpeg -nostdin -v error -i '" + path + "' -c copy -f framemd5 - | grep -v '^#' | cut -d, -f5- >'" + log + "'";
  return std::system(command.c_str()) == 0 ? readFile(log) : "(reading failed)";
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(2, std::atoi(argv[1])) : 60 * kRate;
  fw::ensureToolkit(fw::Platform::X11);
  bench::ScreenPainter screen(kWidth, kHeight);
  const fs::path folder = fs::temp_directory_path() / ("long-recording-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string ours = (folder / "ours.mov").string(), theirs = (folder / "ffmpeg.mov").string();
  const std::string log = (folder / "log.txt").string();

  struct Row {
    std::string name;
    double kept, movie, seconds, ffmpeg;
    std::size_t peakAbove;
    double cores;
    bool same;
  };
  std::vector<Row> rows;
  for (auto& content : bench::contents(kWidth, kHeight, count)) {
    std::fprintf(stderr, "recording %d frames of %s...\n", count, content->name().c_str());
    Frames frames = record(screen, *content, count);
    waitForPacking(frames);
    const double kept = double(fw::testing::keptFrameBytes());
    const Save save = saveMovie(frames, ours);
    const double ffmpeg = ffmpegSeconds(frames, theirs, log);
    rows.push_back({content->name(), kept, double(fs::file_size(ours)), save.seconds, ffmpeg, save.peakAbove,
                    save.cores, packetDigests(ours, log) == packetDigests(theirs, log)});
    if (rows.back().same) {
      fs::remove(ours);
      fs::remove(theirs);
    } else {
      // Kept for a look.
      fs::rename(ours, folder / (content->name() + " ours.mov"));
      fs::rename(theirs, folder / (content->name() + " ffmpeg.mov"));
    }
  }
  if (std::all_of(rows.begin(), rows.end(), [](const auto& r) { return r.same; }))
    fs::remove_all(folder);
  else
    std::fprintf(stderr, "The movies that differ are kept in %s\n", folder.c_str());

  std::printf("%d frames of %dx%d at %d fps (%.1f minutes), captured and kept as a recording keeps them;\n", count,
              kWidth, kHeight, kRate, count / double(kRate) / 60);
  std::printf("the qtrle movie of the same frames has a keyframe every %d frames; %u cores.\n\n", 10 * kRate,
              std::thread::hardware_concurrency());
  std::printf("Memory kept (targets: at most 2x the movie; a still screen about one frame)\n");
  std::printf("  %-22s %10s %10s %12s %12s %14s\n", "content", "kept MB", "movie MB", "kept/movie", "raw/movie",
              "frames' worth");
  for (const auto& r : rows)
    std::printf("  %-22s %10.1f %10.1f %12.2f %12.1f %14.2f\n", r.name.c_str(), r.kept / kMB, r.movie / kMB,
                r.kept / r.movie, count * kFrameBytes / r.movie, r.kept / kFrameBytes);
  std::printf(
      "\nWriting the movie (targets: at least 4x ffmpeg's frames per second on 8 cores; peak memory\n"
      "at most the kept frames plus a few frames)\n");
  std::printf("  %-22s %10s %10s %8s %11s %18s %8s\n", "content", "ours fps", "ffmpeg fps", "ratio", "cores busy",
              "peak above kept", "packets");
  for (const auto& r : rows)
    std::printf("  %-22s %10.1f %10.1f %8.2f %11.1f %11.1f frames %8s\n", r.name.c_str(), count / r.seconds,
                count / r.ffmpeg, r.ffmpeg / r.seconds, r.cores, double(r.peakAbove) / kFrameBytes,
                r.same ? "same" : "DIFFER");
  return std::all_of(rows.begin(), rows.end(), [](const Row& r) { return r.same; }) ? 0 : 1;
}
