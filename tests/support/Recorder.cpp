/*
 * Drives the recorder end to end on its own X server. The constructor prepares a temporary home
 * with config, movies and tmp folders and an optional settings file. start() launches the program
 * with an environment pointing there, then waits on a StartupWatch and for the docked tray icon.
 * The input helpers then pass xdotool command lines to the X server object. Menus, windows and the
 * lamp are observed, not queried: window geometry and screen pixels are read back from the server.
 * Free functions read finished movies by running ffprobe and ffmpeg and parsing their key=value
 * text or raw RGB bytes.
 */
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

namespace testsupport {

using namespace std::chrono_literals;

// Delegates with default XServerOptions, so both constructors share one set-up path.
RecorderSession::RecorderSession(std::map<std::string, std::string> settings, bool withTray, Desktop desktop)
    : RecorderSession(std::move(settings), withTray, XServerOptions{}, desktop) {}

// x_ must be built before desktop_, which takes it by reference; the member declaration order in
// the header is what guarantees this.
RecorderSession::RecorderSession(std::map<std::string, std::string> settings, bool withTray,
                                 const XServerOptions& server, Desktop desktop)
    : x_(std::make_unique<XServer>(server)),
      desktop_(std::make_unique<DesktopServices>(*x_, desktop)),
      withTray_(withTray) {
  std::filesystem::create_directories(home_.file("config"));
  std::filesystem::create_directories(moviesFolder());
  std::filesystem::create_directories(temporaryFolder());
  // An empty map writes no settings file at all. Otherwise a missing DESTINATIONFOLDER is pointed
  // at moviesFolder(), so movies land where moviePath() looks; a value the caller gave is kept.
  if (!settings.empty()) {
    if (!settings.count("DESTINATIONFOLDER")) settings["DESTINATIONFOLDER"] = moviesFolder();
    std::string text;
    // std::map iterates in key order, so the file's lines come sorted by key, each in the "KEY =
    // value" form that settingsIn reads back.
    for (auto& [key, value] : settings) text += key + " = " + value + "\n";
    writeFile(settingsPath(), text);
  }
  // The tray host starts only after the desktop services have been built.
  if (withTray_) x_->startTray();
}

RecorderSession::~RecorderSession() {
  // The program is released first and the scene next, while the X server and the home they use
  // still exist.
  recorder_.reset();
  scene_.reset();
}

std::string RecorderSession::moviePath(int number) const {
  // For example, 3 gives "<home>/movies/Screen movie 3.mov".
  return moviesFolder() + "/Screen movie " + std::to_string(number) + ".mov";
}

void RecorderSession::showScene(int left, int top, int width, int height, bool moving) {
  std::vector<std::string> argv = {TEST_SCENE_EXECUTABLE, std::to_string(left), std::to_string(top),
                                   std::to_string(width), std::to_string(height)};
  if (moving) argv.push_back("--moving");
  // The scene is pointed at this session's display.
  scene_ = std::make_unique<Process>(argv, std::map<std::string, std::string>{{"DISPLAY", x_->display()}});
  // The regex is anchored, so only a window titled exactly "test scene" counts. ASSERT_TRUE
  // returns from this function alone, which is why callers wrap it.
  ASSERT_TRUE(waitUntil([&] { return !x_->windowsNamed("^test scene$").empty(); }, 60s)) << "no test scene";
}

void RecorderSession::start(const std::map<std::string, std::string>& added) {
  std::map<std::string, std::string> environment = added;
  // map::insert keeps entries already present, so any of these keys given in `added` wins over the
  // value here.
  environment.insert({{"DISPLAY", x_->display()},
                      {"HOME", home_.path()},
                      {"XDG_CONFIG_HOME", home_.file("config")},
                      {"TMPDIR", temporaryFolder()},
                      {"LANGUAGE", "C"}});
  // The watch is made before the launch, so it listens on the root window before the first
  // start-up message can arrive. Its DESKTOP_STARTUP_ID entry goes into the environment.
  watch_ = std::make_unique<StartupWatch>(*x_);
  environment.insert(watch_->environment());
  recorder_ = std::make_unique<Process>(std::vector<std::string>{TEST_RECORDER_EXECUTABLE}, environment, logPath());
  // Without a tray the program reports the missing tray during its start-up and quits.
  if (!withTray_) return;
  ASSERT_TRUE(watch_->waitUntilFinished()) << "start-up did not finish";
  // The watch's connection goes now: a test may end the X server, and Xlib ends a process whose
  // connection is lost.
  watch_.reset();
  // Docking is checked separately from the end of start-up, with its own 60 s limit.
  ASSERT_TRUE(waitUntil([&] { return trayIcon().has_value(); }, 60s)) << "the status item did not dock";
}

std::optional<int> RecorderSession::terminate(std::chrono::milliseconds limit) {
  // Sends SIGTERM once and answers whatever wait gives within `limit`; no stronger signal follows
  // here.
  recorder_->signal(SIGTERM);
  return recorder_->wait(limit);
}

// Both hot keys use --clearmodifiers, so modifiers held at the time do not alter the chord.
void RecorderSession::pressStartHotKey() const { x_->xdotool({"key", "--clearmodifiers", "ctrl+alt+super+Return"}); }

void RecorderSession::pressStopHotKey() const { x_->xdotool({"key", "--clearmodifiers", "ctrl+alt+super+Escape"}); }

std::chrono::steady_clock::time_point RecorderSession::drag(int x1, int y1, int x2, int y2) const {
  // The button goes down at the start point, and the path is cut into six moves with integer
  // division. From (0,0) to (100,50) the first lands on (16,8) and the sixth exactly on (100,50).
  // --sync waits for each move to arrive.
  x_->movePointer(x1, y1);
  x_->xdotool({"mousedown", "1"});
  const int steps = 6;
  for (int i = 1; i <= steps; ++i) {
    x_->xdotool({"mousemove", "--sync", std::to_string(x1 + (x2 - x1) * i / steps),
                 std::to_string(y1 + (y2 - y1) * i / steps)});
  }
  // The time is taken before the release, so it is no later than the moment the program sees the
  // button come up.
  auto beforeRelease = std::chrono::steady_clock::now();
  x_->xdotool({"mouseup", "1"});
  return beforeRelease;
}

bool RecorderSession::openStatusMenu(const std::string& button) const {
  auto icon = trayIcon();
  if (!icon) return false;
  // clickSide_ flips between 1 and -1 on each call, so presses land 5 pixels left, then right of
  // the icon's centre; the first call goes left.
  clickSide_ = -clickSide_;
  x_->xdotool({"mousemove", "--sync", std::to_string(icon->left + icon->width / 2 + 5 * clickSide_),
               std::to_string(icon->top + icon->height / 2)});
  x_->xdotool({"mousedown", button});
  // The button is held until the menu shows or 60 s pass, and it is released either way, so no
  // button stays down after a failure.
  bool opened = waitUntil([&] { return statusMenuShown(); }, 60s);
  x_->xdotool({"mouseup", button});
  return opened;
}

bool RecorderSession::handledEarlierInput() const {
  // Uses the right button. Answers false when the icon is not docked or the menu never appears.
  if (!openStatusMenu("3")) return false;
  x_->xdotool({"key", "Escape"});
  return waitUntil([&] { return !statusMenuShown(); }, 60s);
}

bool RecorderSession::chooseStatusMenuEntry(int position, const std::string& button,
                                            std::chrono::steady_clock::time_point* beforeKeys) const {
  if (!openStatusMenu(button)) return false;
  // Recorded after the menu is open and before any key is sent.
  if (beforeKeys) *beforeKeys = std::chrono::steady_clock::now();
  std::vector<std::string> keys = {"key", "--delay", "50"};
  // Sends `position` Downs and then Return, 50 ms apart: 2 sends Down, Down, Return, and 0 sends
  // Return alone.
  for (int i = 0; i < position; ++i) keys.push_back("Down");
  keys.push_back("Return");
  x_->xdotool(keys);
  return true;
}

bool RecorderSession::statusMenuShown() const {
  for (const auto& window : visibleWindows()) {
    // The --shell form prints KEY=value lines; only HEIGHT is used. "HEIGHT=" is seven characters,
    // hence substr(7), and a height above 60 pixels counts as a menu.
    std::istringstream lines(x_->xdotool({"getwindowgeometry", "--shell", window}).output);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("HEIGHT=", 0) == 0 && std::stoi(line.substr(7)) > 60) return true;
    }
  }
  return false;
}

std::vector<std::string> RecorderSession::visibleWindows() const {
  // Lists the visible windows owned by the recorder's process id, one id per line.
  auto result = x_->xdotool({"search", "--onlyvisible", "--pid", std::to_string(recorder_->pid())});
  std::vector<std::string> ids;
  std::istringstream lines(result.output);
  static const std::regex size(R"(Geometry: (\d+)x(\d+))");
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    // The docked status icon is a window of the program too, but not one of its windows.
    auto geometry = x_->xdotool({"getwindowgeometry", line});
    std::smatch m;
    // A window of at most 64 by 64 is taken for the status icon and skipped. A window whose
    // geometry does not parse is kept.
    if (std::regex_search(geometry.output, m, size) && std::stoi(m[1]) <= 64 && std::stoi(m[2]) <= 64) continue;
    ids.push_back(line);
  }
  return ids;
}

std::uint32_t RecorderSession::screenPixel(int x, int y) const { return x_->rootPixel(x, y); }

RecorderSession::Lamp RecorderSession::lamp() const {
  auto icon = trayIcon();
  if (!icon) return Lamp::Unknown;
  std::uint32_t rgb = screenPixel(icon->left + icon->width / 2, icon->top + icon->height / 2);
  // Splits 0xRRGGBB into channels and tests Yellow first, then for one channel leading both others
  // by more than 60. For (224,208,64), red and green are over 150 and blue is under 120, so the
  // answer is Yellow. For (40,200,60), green leads by 140 and 160, so Green. Anything else answers
  // Unknown.
  int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  if (r > 150 && g > 150 && b < 120) return Lamp::Yellow;
  if (g > r + 60 && g > b + 60) return Lamp::Green;
  if (r > g + 60 && r > b + 60) return Lamp::Red;
  return Lamp::Unknown;
}

std::optional<std::chrono::steady_clock::time_point> RecorderSession::lampSeen(std::vector<Lamp> lamps,
                                                                               std::chrono::milliseconds limit) const {
  // The moment is taken after the poll that matched, so it comes no earlier than the lamp's
  // change.
  if (!waitUntil([&] { return std::find(lamps.begin(), lamps.end(), lamp()) != lamps.end(); }, limit))
    return std::nullopt;
  return std::chrono::steady_clock::now();
}

std::optional<RecorderSession::Rect> RecorderSession::trayIcon() const {
  auto icon = x_->dockedTrayIcon();
  if (!icon) return std::nullopt;
  // Copies the server's docked-icon geometry field by field into Rect.
  return Rect{icon->x, icon->y, icon->width, icon->height};
}

bool RecorderSession::waitForMovie(int number, std::chrono::milliseconds limit) const {
  std::string path = moviePath(number);
  return waitUntil(
      [&] {
        // An existing file is not enough: it must also probe and show at least one decoded frame,
        // so a movie still being written or unreadable keeps the wait going.
        if (!fileExists(path)) return false;
        auto info = probeMovie(path);
        return info && info->frames > 0;
      },
      limit);
}

std::map<std::string, std::string> programEnvironment(const XServer& server, const TempDir& home,
                                                      const StartupWatch& watch) {
  return {{"DISPLAY", server.display()},
          {"HOME", home.path()},
          {"XDG_CONFIG_HOME", home.file(".config")},
          watch.environment()};
}

std::optional<MovieInfo> probeMovie(const std::string& path) {
  // -count_frames decodes the first video stream, so nb_read_frames is a counted value.
  // default=noprint_wrappers=1 prints plain key=value lines.
  auto result =
      run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
           "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of", "default=noprint_wrappers=1", path});
  // A failed ffprobe answers nothing. On success, keys that are missing keep their defaults of 0
  // or empty.
  if (result.status != 0) return std::nullopt;
  MovieInfo info;
  std::istringstream lines(result.output);
  for (std::string text; std::getline(lines, text);) {
    auto eq = text.find('=');
    if (eq == std::string::npos) continue;
    // Splits at the first '=', so r_frame_rate keeps its whole fraction, such as "10/1".
    std::string key = text.substr(0, eq), value = text.substr(eq + 1);
    if (key == "codec_name") info.codec = value;
    // atoi gives 0 for text that is not a number, such as "N/A".
    if (key == "width") info.width = std::atoi(value.c_str());
    if (key == "height") info.height = std::atoi(value.c_str());
    if (key == "r_frame_rate") info.frameRate = value;
    if (key == "nb_read_frames") info.frames = std::atoi(value.c_str());
  }
  return info;
}

std::optional<std::uint32_t> moviePixel(const std::string& path, int frame, int x, int y) {
  // The comma inside eq() is escaped because a bare comma separates filters. select keeps only
  // frame `frame` (counted from 0), and crop cuts out the 1x1 pixel at (x, y), so rgb24 output is
  // three bytes.
  std::string filter =
      "select=eq(n\\," + std::to_string(frame) + "),crop=1:1:" + std::to_string(x) + ":" + std::to_string(y);
  auto result = run({"ffmpeg", "-v", "error", "-i", path, "-vf", filter, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                     "rgb24", "-"});
  if (result.status != 0 || result.output.size() < 3) return std::nullopt;
  // Each byte goes through unsigned char before widening, so values above 127 do not sign-extend;
  // bytes 0x12, 0x34, 0x56 give 0x123456.
  auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(result.output[i])); };
  return (byte(0) << 16) | (byte(1) << 8) | byte(2);
}

std::uint32_t DecodedPicture::pixel(int x, int y) const {
  const int channels = alpha ? 4 : 3;
  // The offset is (y * width + x) * channels: in a 4-wide RGB picture, (1, 2) starts at byte 27.
  const auto* p =
      reinterpret_cast<const unsigned char*>(bytes.data()) + (static_cast<size_t>(y) * width + x) * channels;
  std::uint32_t rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  return alpha ? (std::uint32_t{p[3]} << 24) | rgb : rgb;
}

std::optional<DecodedPicture> decodeFrame(const std::string& path, int frame, int width, int height, bool alpha) {
  std::string filter = "select=eq(n\\," + std::to_string(frame) + ")";
  auto result = run({"ffmpeg", "-v", "error", "-i", path, "-vf", filter, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                     alpha ? "rgba" : "rgb24", "-"},
                    {}, 120s);
  DecodedPicture picture{width, height, alpha, std::move(result.output)};
  // The byte count must match exactly; a 2 by 2 RGBA picture needs 16 bytes. A width or height
  // that does not fit the file answers nothing instead of a misread picture.
  if (result.status != 0 || picture.bytes.size() != static_cast<size_t>(width) * height * (alpha ? 4 : 3))
    return std::nullopt;
  return picture;
}

std::optional<std::vector<std::uint32_t>> movieFrame(const std::string& path, int frame) {
  auto result = run({"ffmpeg", "-v", "error", "-i", path, "-vf", "select=eq(n\\," + std::to_string(frame) + ")",
                     "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  // The frame's size is not known here, so only a whole number of RGB triples is checked, and rows
  // come unseparated.
  if (result.status != 0 || result.output.empty() || result.output.size() % 3 != 0) return std::nullopt;
  std::vector<std::uint32_t> pixels(result.output.size() / 3);
  auto byte = [&](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(result.output[i])); };
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (byte(3 * i) << 16) | (byte(3 * i + 1) << 8) | byte(3 * i + 2);
  return pixels;
}

bool near(std::uint32_t rgb, std::uint32_t expected, int tolerance) {
  // Each channel is compared on its own with an inclusive bound. With tolerance 8, 0x102030
  // against 0x182030 differs by 8 in red and passes; a difference of 9 fails.
  for (int shift : {16, 8, 0}) {
    int a = static_cast<int>((rgb >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

}  // namespace testsupport
