#include "tests/support/Recorder.h"

#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

namespace testsupport {

using namespace std::chrono_literals;

RecorderSession::RecorderSession(std::map<std::string, std::string> settings, bool withTray)
    : x_(std::make_unique<XServer>(1280, 800)), withTray_(withTray) {
  std::filesystem::create_directories(home_.file("config"));
  std::filesystem::create_directories(moviesFolder());
  if (!settings.empty()) {
    if (!settings.count("DESTINATIONFOLDER")) settings["DESTINATIONFOLDER"] = moviesFolder();
    std::string text;
    for (auto& [key, value] : settings) text += key + " = " + value + "\n";
    writeFile(settingsPath(), text);
  }
  if (withTray_) x_->startTray();
}

RecorderSession::~RecorderSession() {
  recorder_.reset();
  scene_.reset();
}

std::string RecorderSession::moviePath(int number) const {
  return moviesFolder() + "/Screen movie " + std::to_string(number) + ".mov";
}

void RecorderSession::showScene(int left, int top, int width, int height, bool moving) {
  std::vector<std::string> argv = {TEST_SCENE_EXECUTABLE, std::to_string(left), std::to_string(top),
                                   std::to_string(width), std::to_string(height)};
  if (moving) argv.push_back("--moving");
  scene_ = std::make_unique<Process>(argv, std::map<std::string, std::string>{{"DISPLAY", x_->display()}});
  waitUntil([&] { return !x_->windowsNamed("^test scene$").empty(); }, 10s);
}

void RecorderSession::start(const std::map<std::string, std::string>& environment) {
  std::map<std::string, std::string> variables = environment;
  variables.insert({{"DISPLAY", x_->display()},
                    {"HOME", home_.path()},
                    {"XDG_CONFIG_HOME", home_.file("config")},
                    {"LANGUAGE", "C"}});
  recorder_ = std::make_unique<Process>(std::vector<std::string>{RECORDER_EXECUTABLE}, variables,
                                        home_.file("recorder.log"));
  if (withTray_) {
    waitUntil([&] { return trayIcon().has_value(); }, 15s);
  } else {
    std::this_thread::sleep_for(1s);
  }
}

std::optional<int> RecorderSession::terminate(std::chrono::milliseconds limit) {
  recorder_->signal(SIGTERM);
  return recorder_->wait(limit);
}

void RecorderSession::pressStartHotKey() const { x_->xdotool({"key", "--clearmodifiers", "ctrl+alt+super+Return"}); }

void RecorderSession::pressStopHotKey() const { x_->xdotool({"key", "--clearmodifiers", "ctrl+alt+super+Escape"}); }

void RecorderSession::drag(int x1, int y1, int x2, int y2) const {
  x_->xdotool({"mousemove", "--sync", std::to_string(x1), std::to_string(y1)});
  std::this_thread::sleep_for(100ms);
  x_->xdotool({"mousedown", "1"});
  const int steps = 6;
  for (int i = 1; i <= steps; ++i) {
    x_->xdotool({"mousemove", "--sync", std::to_string(x1 + (x2 - x1) * i / steps),
                 std::to_string(y1 + (y2 - y1) * i / steps)});
    std::this_thread::sleep_for(30ms);
  }
  x_->xdotool({"mouseup", "1"});
}

bool RecorderSession::chooseStatusMenuEntry(int position, const std::string& button) const {
  auto icon = trayIcon();
  if (!icon) return false;
  clickSide_ = -clickSide_;
  x_->xdotool({"mousemove", "--sync", std::to_string(icon->left + icon->width / 2 + 5 * clickSide_),
               std::to_string(icon->top + icon->height / 2)});
  // Press and release apart, as a hand does: the menu is open before the button comes up.
  x_->xdotool({"mousedown", button});
  bool opened = waitUntil([&] { return statusMenuShown(); });
  x_->xdotool({"mouseup", button});
  if (!opened) return false;
  std::vector<std::string> keys = {"key", "--delay", "50"};
  for (int i = 0; i < position; ++i) keys.push_back("Down");
  keys.push_back("Return");
  x_->xdotool(keys);
  return true;
}

bool RecorderSession::statusMenuShown() const {
  for (const auto& window : visibleWindows()) {
    std::istringstream lines(x_->xdotool({"getwindowgeometry", "--shell", window}).output);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("HEIGHT=", 0) == 0 && std::stoi(line.substr(7)) > 60) return true;
    }
  }
  return false;
}

std::vector<std::string> RecorderSession::visibleWindows() const {
  auto result = x_->xdotool({"search", "--onlyvisible", "--pid", std::to_string(recorder_->pid())});
  std::vector<std::string> ids;
  std::istringstream lines(result.output);
  static const std::regex size(R"(Geometry: (\d+)x(\d+))");
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    // The docked status icon is a window of the program too, but not one of its windows.
    auto geometry = x_->xdotool({"getwindowgeometry", line});
    std::smatch m;
    if (std::regex_search(geometry.output, m, size) && std::stoi(m[1]) <= 64 && std::stoi(m[2]) <= 64) continue;
    ids.push_back(line);
  }
  return ids;
}

std::uint32_t RecorderSession::screenPixel(int x, int y) const {
  auto result = run({"ffmpeg", "-v", "error", "-f", "x11grab", "-video_size", "1x1", "-i",
                     x_->display() + ".0+" + std::to_string(x) + "," + std::to_string(y), "-frames:v", "1", "-f",
                     "rawvideo", "-pix_fmt", "rgb24", "-"});
  if (result.output.size() < 3) return 0xFFFFFFFF;
  auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(result.output[i])); };
  return (byte(0) << 16) | (byte(1) << 8) | byte(2);
}

std::optional<RecorderSession::Rect> RecorderSession::trayIcon() const {
  auto icon = x_->dockedTrayIcon();
  if (!icon) return std::nullopt;
  return Rect{icon->x, icon->y, icon->width, icon->height};
}

bool RecorderSession::waitForMovie(int number, std::chrono::milliseconds limit) const {
  std::string path = moviePath(number);
  return waitUntil(
      [&] {
        if (!fileExists(path)) return false;
        auto info = probeMovie(path);
        return info && info->frames > 0;
      },
      limit);
}

std::optional<MovieInfo> probeMovie(const std::string& path) {
  auto result = run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                     "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of", "default=noprint_wrappers=1",
                     path});
  if (result.status != 0) return std::nullopt;
  MovieInfo info;
  std::istringstream lines(result.output);
  for (std::string text; std::getline(lines, text);) {
    auto eq = text.find('=');
    if (eq == std::string::npos) continue;
    std::string key = text.substr(0, eq), value = text.substr(eq + 1);
    if (key == "codec_name") info.codec = value;
    if (key == "width") info.width = std::atoi(value.c_str());
    if (key == "height") info.height = std::atoi(value.c_str());
    if (key == "r_frame_rate") info.frameRate = value;
    if (key == "nb_read_frames") info.frames = std::atoi(value.c_str());
  }
  return info;
}

std::optional<std::uint32_t> moviePixel(const std::string& path, int frame, int x, int y) {
  std::string filter = "select=eq(n\\," + std::to_string(frame) + "),crop=1:1:" + std::to_string(x) + ":" +
                       std::to_string(y);
  auto result = run({"ffmpeg", "-v", "error", "-i", path, "-vf", filter, "-frames:v", "1", "-f", "rawvideo",
                     "-pix_fmt", "rgb24", "-"});
  if (result.status != 0 || result.output.size() < 3) return std::nullopt;
  auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(result.output[i])); };
  return (byte(0) << 16) | (byte(1) << 8) | byte(2);
}

bool near(std::uint32_t rgb, std::uint32_t expected, int tolerance) {
  for (int shift : {16, 8, 0}) {
    int a = static_cast<int>((rgb >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

}  // namespace testsupport
