// Frame capture at 1920 by 1080 against the X display in DISPLAY (scripts/bench starts a private
// Xvfb of that size), measured side by side in one run:
//
//  - memcpy of one frame's bytes between two buffers in use: the floor the others are compared to;
//  - the X server's shared-memory grab alone;
//  - capture plus keeping the frame, for a screen that changed since the last capture (at its far
//    corner, so the comparison with the previous frame reads all of it), a still screen, a still
//    screen with the pointer drawn at the same place, and a still screen with the pointer moving;
//    keeping includes the main thread's part of it, run by the events that follow the capture
//    (the frame joins its group; packed frames let their raw pixels go), while the packing itself
//    runs on other threads, also between captures;
//  - keeping a frame the naive way, for comparison: a fresh heap buffer and a memcpy;
//  - the pointer position;
//
// then the same at the recording's pace (33 ms between) taken in turn, so that all meet the same
// load: a memcpy, the X server's grab into shared memory through a connection of its own (the part
// of a capture that is the server's work and the wait for it), and capture+keep of a changed screen;
//
// then a recording of the whole screen at 30 frames per second through the real capture timer,
// with a changing and with a still screen: late ticks, time per tick, the memory the frames keep.

#include "app/App.h"
#include "app/Pictures.h"
#include "bench/Painter.h"
#include "bench/ScreenPainter.h"
#include "bench/Timings.h"
#include "framework/Application.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/ScreenshotRect.h"
#include "framework/System.h"
#include "framework/Timer.h"
#include "framework/Window.h"
#include "framework/testing/KeptFrames.h"
#include "framework/testing/TestHooks.h"
#include "framework/x11/ScreenGrabber.h"
#include "preferences/PreferencesModule.h"
#include "tests/support/AppTestAccess.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kFrameBytes = std::size_t{kWidth} * kHeight * 4;
using Clock = std::chrono::steady_clock;
using Frames = std::vector<std::shared_ptr<fw::Picture>>;

bench::Painter& painter() {
  static bench::Painter instance;
  return instance;
}

std::shared_ptr<fw::Picture> captureScreen() { return fw::ScreenshotRect(0, 0, kWidth, kHeight); }

// The events that follow a capture in a recording: the frame is kept, earlier frames whose packing
// is done let their raw pixels go.
void runEvents() { QCoreApplication::processEvents(); }

void checkFrames(benchmark::State& state, const Frames& frames, bool shared) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i]) return state.SkipWithError("a capture gave no picture");
    if (i > 0 && frames[i]->sharesPixelsWith(*frames[i - 1]) != shared)
      return state.SkipWithError(shared ? "a still frame was copied" : "a changed frame was shared");
  }
}

// `pace` as for CaptureChanged: the floor for captures made at that pace.
void Memcpy(benchmark::State& state, std::chrono::milliseconds pace) {
  std::vector<std::uint32_t> from(kFrameBytes / 4, 1), to(kFrameBytes / 4, 2);
  for (auto _ : state) {
    if (pace.count() > 0) {
      state.PauseTiming();
      std::this_thread::sleep_for(pace);
      state.ResumeTiming();
    }
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

// `pace` as for CaptureChanged.
void SharedMemoryGrab(benchmark::State& state, std::chrono::milliseconds pace) {
  auto* grabber = fw::detail::ScreenGrabber::shared();
  fw::detail::GrabbedPixels pixels, before;
  for (auto _ : state) {
    if (pace.count() > 0) {
      state.PauseTiming();
      painter().paint(kWidth - 16, kHeight - 16, 16);
      std::this_thread::sleep_for(pace);
      state.ResumeTiming();
    }
    if (!grabber->grab({0, 0, kWidth, kHeight}, pixels, before)) return state.SkipWithError("the grab failed");
    benchmark::DoNotOptimize(pixels.data);
  }
  if (!grabber->usesSharedMemory()) state.SkipWithError("no shared memory with the server");
}

// `pace`: a pause between captures, as between the ticks of a recording, in which the frame
// memory's helper thread gets the next block ready.
void CaptureChanged(benchmark::State& state, std::chrono::milliseconds pace) {
  Frames kept;
  captureScreen();
  for (auto _ : state) {
    state.PauseTiming();
    painter().paint(kWidth - 16, kHeight - 16, 16);
    std::this_thread::sleep_for(pace);
    state.ResumeTiming();
    kept.push_back(captureScreen());
    runEvents();
  }
  checkFrames(state, kept, false);
}

void CaptureStill(benchmark::State& state, bool withPointer) {
  auto pointer = CursorPicture();
  Frames kept;
  for (auto _ : state) {
    kept.push_back(captureScreen());
    if (withPointer) kept.back()->graphics().DrawPicture(*pointer, 700, 500);
    runEvents();
  }
  checkFrames(state, kept, true);
}

void CaptureStillPointerMoving(benchmark::State& state) {
  auto pointer = CursorPicture();
  Frames kept;
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    state.ResumeTiming();
    kept.push_back(captureScreen());
    kept.back()->graphics().DrawPicture(*pointer, 700 + ++step % 100, 500);
    runEvents();
  }
  checkFrames(state, kept, false);
}

void NaiveKeep(benchmark::State& state) {
  std::vector<std::uint32_t> from(kFrameBytes / 4, 1);
  std::vector<std::unique_ptr<std::uint32_t[]>> kept;
  for (auto _ : state) {
    kept.emplace_back(new std::uint32_t[kFrameBytes / 4]);
    std::memcpy(kept.back().get(), from.data(), kFrameBytes);
    benchmark::ClobberMemory();
  }
}

void PointerPosition(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fw::MouseX() + fw::MouseY());
}

// Keeps the console output and notes each benchmark's real time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (!run.error_occurred) seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;  // in the reporter's time unit
};

// The floor, the server's part and the capture, in turn, each after a pause of `pace`.
void interleaved(int rounds, std::chrono::milliseconds pace) {
  std::vector<std::uint32_t> from(kFrameBytes / 4, 1), to(kFrameBytes / 4, 2);
  bench::ScreenPainter server(kWidth, kHeight);  // only its grab
  Frames kept;
  captureScreen();
  bench::Timings copy, grab, capture;
  bool grabbed = true;
  for (int round = 0; round < rounds; ++round) {
    std::this_thread::sleep_for(pace);
    copy.time([&] {
      std::memcpy(to.data(), from.data(), kFrameBytes);
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    });
    painter().paint(kWidth - 16, kHeight - 16, 16);
    std::this_thread::sleep_for(pace);
    grab.time([&] { grabbed = server.grab() && grabbed; });
    painter().paint(kWidth - 16, kHeight - 16, 16);
    std::this_thread::sleep_for(pace);
    capture.time([&] {
      kept.push_back(captureScreen());
      runEvents();
    });
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (!kept[i] || (i > 0 && kept[i]->sharesPixelsWith(*kept[i - 1]))) {
      std::printf("  a capture gave no picture, or a changed screen was shared: no figures\n");
      return;
    }
  }
  if (!grabbed) std::printf("  the server's grab failed: its figures are no measure\n");
  std::printf("In turn, %d rounds, %lld ms before each (median; mean), per frame, against the memcpy's same figure:\n",
              rounds, static_cast<long long>(pace.count()));
  auto line = [&](const char* name, const std::vector<double>& values, const std::vector<double>& floor) {
    std::printf("  %-50s %7.3f ms %6.2f x; %7.3f ms %6.2f x\n", name, bench::median(values),
                bench::median(values) / bench::median(floor), bench::mean(values),
                bench::mean(values) / bench::mean(floor));
  };
  line("memcpy of one frame", copy.real, copy.real);
  line("X server's grab into shared memory", grab.real, copy.real);
  line("capture+keep, screen changed", capture.real, copy.real);
  const double ownMedian = bench::median(capture.real) - bench::median(grab.real);
  const double ownMean = bench::mean(capture.real) - bench::mean(grab.real);
  std::printf("  %-50s %7.3f ms %6.2f x; %7.3f ms %6.2f x\n", "capture+keep less the server's grab", ownMedian,
              ownMedian / bench::median(copy.real), ownMean, ownMean / bench::mean(copy.real));
  line("main thread's processor time: memcpy", copy.processor, copy.processor);
  line("main thread's processor time: capture+keep", capture.processor, copy.processor);
  std::printf("\n");
}

// The memory the kept frames hold once the packing has caught up, each group of frames sharing
// their pixels counted once. (The process's resident size is no measure of it: the frame memory
// keeps a stock of ready blocks, which grows when a recording starts and is let go after some
// seconds without use.)
std::size_t keptBytes(const Frames& frames) {
  const auto limit = Clock::now() + std::chrono::seconds(60);
  auto packed = [&] {
    return std::all_of(frames.begin(), frames.end(), [&](const auto& frame) {
      return !frame || fw::testing::isKeptPacked(*frame) || frame->sharesPixelsWith(*frames.back());
    });
  };
  while (!frames.empty() && !packed() && Clock::now() < limit) {
    runEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return fw::testing::keptFrameBytes();
}

// The application object of the recording, noting when each tick starts and what it costs.
class TimedApp : public App {
 public:
  void addScreenshotToMovie() override {
    const auto start = Clock::now();
    App::addScreenshotToMovie();
    starts.push_back(start);
    costs.push_back(Clock::now() - start);
  }
  std::vector<Clock::time_point> starts;
  std::vector<Clock::duration> costs;
};

enum class Scene { Changing, Still, PointerMoving };

void record(const char* title, std::chrono::seconds length, Scene scene) {
  TimedApp app;
  fw::registerApplication(&app);
  AppTestAccess::createMainTimer(app);
  PreferencesModule::numberOfFramesPerSecond_ = 30;
  PreferencesModule::framing_ = 0;
  PreferencesModule::mouse_ = 1;

  fw::Timer choose;  // the user chooses the whole screen at once
  choose.setPeriod(0);
  choose.Action = [&](fw::Timer&) {
    app.selectionLeft_ = 0;
    app.selectionTop_ = 0;
    app.selectionWidth_ = kWidth;
    app.selectionHeight_ = kHeight;
    fw::_GetImplicitWindow("SelectionWindow.SelectionWindow")->Close();
  };
  choose.setMode(fw::Timer::ModeSingle);

  // A small part of the screen changes, or the pointer moves, every 20 ms, from another thread
  // and connection.
  std::atomic<bool> painting{scene != Scene::Still};
  std::thread changes([&] {
    bench::Painter own;
    int step = 0;
    while (painting) {
      ++step;
      if (scene == Scene::Changing)
        own.paint(step * 37 % (kWidth - 64), step * 23 % (kHeight - 64), 64);
      else
        own.movePointer(step * 37 % kWidth, step * 23 % kHeight);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });

  app.startRecording();
  QEventLoop loop;
  QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(length), &loop, &QEventLoop::quit);
  loop.exec();
  const auto kept = static_cast<double>(keptBytes(app.pictureList_));
  painting = false;
  changes.join();

  std::size_t sharing = 0;
  for (std::size_t i = 1; i < app.pictureList_.size(); ++i)
    sharing += app.pictureList_[i] && app.pictureList_[i - 1] &&
               app.pictureList_[i]->sharesPixelsWith(*app.pictureList_[i - 1]);
  const std::size_t frames = app.pictureList_.size();

  fw::Timer closeSaving;  // no movie is written here
  closeSaving.setPeriod(0);
  closeSaving.Action = [](fw::Timer&) {
    if (auto saving = fw::_GetImplicitWindow("SavingWindow.SavingWindow")) saving->Close();
  };
  closeSaving.setMode(fw::Timer::ModeSingle);
  app.stopRecording();

  // Tick i is due i periods after the first; a tick more than half a period behind is late.
  const auto period = std::chrono::milliseconds(1000 / 30);
  std::size_t late = 0;
  // The worst tick is named: the first ones of a recording may map fresh frame memory, and a tick
  // longer than a period puts every later one behind.
  std::size_t worstTick = 0;
  Clock::duration worstLateness{}, worstCost{}, totalCost{};
  for (std::size_t i = 0; i < app.starts.size(); ++i) {
    const auto lateness = (app.starts[i] - app.starts[0]) - static_cast<long>(i) * period;
    worstLateness = std::max(worstLateness, lateness);
    if (lateness > period / 2) ++late;
    if (app.costs[i] > worstCost) {
      worstCost = app.costs[i];
      worstTick = i;
    }
    totalCost += app.costs[i];
  }
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  const std::size_t ticks = app.starts.size();
  std::printf(
      "%s, %lld s at 30 fps (period %lld ms): %zu ticks, %zu late (more than %lld ms behind), "
      "worst %.1f ms behind\n",
      title, static_cast<long long>(length.count()), static_cast<long long>(period.count()), ticks, late,
      static_cast<long long>(period.count() / 2), ms(worstLateness));
  std::printf(
      "  time per tick: mean %.2f ms, worst %.2f ms (tick %zu); frames sharing the previous one's pixels: %zu of "
      "%zu; memory the frames keep: %.1f MB (%.2f frames' worth)\n",
      ticks ? ms(totalCost) / static_cast<double>(ticks) : 0.0, ms(worstCost), worstTick, sharing,
      frames > 0 ? frames - 1 : 0, kept / (1 << 20), kept / static_cast<double>(kFrameBytes));
  fw::registerApplication(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  XInitThreads();  // the recording's scene paints from a thread of its own
  fw::ensureToolkit(fw::Platform::X11);
  fw::testing::setResourcesFolder(std::string(RECORDER_SOURCE_DIR) + "/resources");
  if (!fw::detail::ScreenGrabber::shared()) {
    std::fprintf(stderr, "No X display to capture (DISPLAY).\n");
    return 1;
  }
  if (fw::detail::ScreenGrabber::shared()->rootArea().width != kWidth ||
      fw::detail::ScreenGrabber::shared()->rootArea().height != kHeight)
    std::fprintf(stderr, "Warning: the screen is not %d by %d pixels.\n", kWidth, kHeight);
  fw::MouseX();
  painter().paint(0, 0, 64);

  struct Entry {
    const char* name;
    std::function<void(benchmark::State&)> run;
    int iterations;     // 0: as many as the library wants
    const char* floor;  // the memcpy it is compared with: made at the same pace
  };
  using namespace std::chrono_literals;
  // Pausing between captures, as a recording does between ticks, leaves the caches and the X server
  // cold; a memcpy made at the same pace is the fair floor for those.
  const char* const hot = "memcpy of one frame, back to back";
  const char* const paced = "memcpy of one frame, 5 ms between copies";
  const char* const recordingPace = "memcpy of one frame, 33 ms between copies";
  const std::vector<Entry> entries = {
      {hot, [](auto& s) { Memcpy(s, 0ms); }, 0, hot},
      {paced, [](auto& s) { Memcpy(s, 5ms); }, 200, paced},
      {recordingPace, [](auto& s) { Memcpy(s, 33ms); }, 100, recordingPace},
      {"shared-memory grab alone", [](auto& s) { SharedMemoryGrab(s, 0ms); }, 0, hot},
      {"shared-memory grab alone, 33 ms between", [](auto& s) { SharedMemoryGrab(s, 33ms); }, 100, recordingPace},
      {"capture+keep, screen changed, back to back", [](auto& s) { CaptureChanged(s, 0ms); }, 100, hot},
      {"capture+keep, screen changed, 5 ms between captures", [](auto& s) { CaptureChanged(s, 5ms); }, 100, paced},
      {"capture+keep, screen changed, 33 ms between (30 fps)", [](auto& s) { CaptureChanged(s, 33ms); }, 100,
       recordingPace},
      {"capture+keep, still screen", [](auto& s) { CaptureStill(s, false); }, 300, hot},
      {"capture+keep, still screen and pointer", [](auto& s) { CaptureStill(s, true); }, 300, hot},
      {"capture+keep, still screen, pointer moving, 5 ms between", CaptureStillPointerMoving, 100, paced},
      {"naive keep: new heap buffer + memcpy", NaiveKeep, 100, hot},
      {"pointer position (MouseX + MouseY)", PointerPosition, 0, hot},
  };
  for (const auto& entry : entries) {
    auto* registered =
        benchmark::RegisterBenchmark(entry.name, entry.run)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (entry.iterations > 0) registered->Iterations(entry.iterations);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nPer frame, against a memcpy of the same %zu bytes made at the same pace:\n", kFrameBytes);
  for (const auto& entry : entries) {
    if (!reporter.seconds.count(entry.name) || !reporter.seconds.count(entry.floor)) continue;
    const double time = reporter.seconds[entry.name];
    std::printf("  %-58s %7.3f ms  %6.2f x\n", entry.name, time, time / reporter.seconds[entry.floor]);
  }
  std::printf("\n");
  interleaved(150, 33ms);
  record("Recording of a changing screen", 5s, Scene::Changing);
  record("Recording of a still screen", 5s, Scene::Still);
  record("Recording of a still screen with the pointer moving", 5s, Scene::PointerMoving);
  benchmark::Shutdown();
  return 0;
}
