/*
 * Starts and stops a private X server for one test process and wraps the X clients that drive and
 * inspect it. The constructor launches Xvfb for a single screen, or Xorg with the dummy driver and
 * a generated config when monitors are given, which placeMonitors then lays out with xrandr. In
 * both cases startServer learns the display number that the server writes to descriptor 3. Most
 * queries run an external client through x, which points DISPLAY at this server, and parse its
 * text output; a few open a short Xlib connection of their own.
 */
#include "tests/support/XServer.h"

#include "framework/testing/TestHooks.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

// The spawned server inherits this process's environment through environ.
extern char** environ;

namespace testsupport {
namespace {

// The server tells its display number through a descriptor; that needs a start of our own.
int startServer(std::vector<std::string> argv, std::string& display) {
  int fds[2];
  // The write end of the pipe becomes descriptor 3 in the child, matching the "-displayfd 3"
  // argument; the server writes its display number there once it accepts clients.
  if (::pipe(fds) != 0) throw std::runtime_error("pipe");
  std::vector<char*> args;
  // The char pointers point into argv's strings; argv is taken by value and outlives the spawn.
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Process group 0 gives the server a group of its own, so signals sent to the test's terminal
  // group do not reach it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    throw std::runtime_error("cannot start " + argv.front());
  }
  // The parent has closed its copy of the write end, so a server that exits without writing makes
  // read return 0 and the loop stop with number empty, instead of blocking.
  std::string number;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) throw std::runtime_error(argv.front() + " did not start");
  display = ":" + number;
  return pid;
}

// Whether a client owns the system tray selection of screen 0, that is a tray is ready to dock icons.
bool trayOwned(const std::string& display) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return false;
  Atom selection = XInternAtom(connection, "_NET_SYSTEM_TRAY_S0", False);
  bool owned = XGetSelectionOwner(connection, selection) != None;
  XCloseDisplay(connection);
  return owned;
}

}  // namespace

XServer::XServer(int width, int height) : XServer(XServerOptions{.width = width, .height = height}) {}

XServer::XServer(const XServerOptions& options) : width_(options.width), height_(options.height) {
  // No key repeat: a key held while the server is busy must not type itself again.
  if (options.monitors.empty()) {
    // The screen geometry is WIDTHxHEIGHTxDEPTH, for example 1280x800x24.
    std::string geometry =
        std::to_string(options.width) + "x" + std::to_string(options.height) + "x" + std::to_string(options.depth);
    // -noreset keeps the server from resetting when its last client leaves; -ac lets clients
    // connect without authorization.
    serverPid_ = startServer({"Xvfb", "-displayfd", "3", "-screen", "0", geometry, "-nolisten", "tcp", "-noreset",
                              "+extension", "MIT-SHM", "-ac", "-r"},
                             display_);
    return;
  }
  // The root size is the monitors' bounding box measured from the origin. For example,
  // {0,0,1920,1080} and {1920,200,1280,1024} give 3200x1224.
  width_ = height_ = 0;
  for (const auto& m : options.monitors) {
    width_ = std::max(width_, m.x + m.width);
    height_ = std::max(height_, m.y + m.height);
  }
  files_ = std::make_unique<TempDir>();
  // Virtual sizes the dummy screen to that bounding box, which the later "xrandr --fb" to the same
  // size must fit.
  writeFile(files_->file("xorg.conf"),
            "Section \"Device\"\n  Identifier \"dummy\"\n  Driver \"dummy\"\n  VideoRam 256000\nEndSection\n"
            "Section \"Monitor\"\n  Identifier \"monitor\"\n  HorizSync 5.0-1000.0\n  VertRefresh 5.0-200.0\n"
            "EndSection\n"
            "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"dummy\"\n  Monitor \"monitor\"\n"
            "  DefaultDepth " +
                std::to_string(options.depth) + "\n  SubSection \"Display\"\n    Depth " +
                std::to_string(options.depth) + "\n    Virtual " + std::to_string(width_) + " " +
                std::to_string(height_) + "\n  EndSubSection\nEndSection\n");
  serverPid_ = startServer(
      {"Xorg", "-displayfd", "3", "-config", files_->file("xorg.conf"), "-logfile", files_->file("xorg.log"),
       "-nolisten", "tcp", "-noreset", "-ac", "-sharevts", "-novtswitch", "+extension", "MIT-SHM", "-r"},
      display_);
  // This runs only after startServer has read the display number, so the server already accepts
  // xrandr.
  placeMonitors(options.monitors);
}

void XServer::placeMonitors(const std::vector<XServerOptions::Monitor>& monitors) {
  // The dummy driver offers outputs DUMMY0, DUMMY1, ...: each gets a mode of its monitor's size.
  std::vector<std::string> layout = {"xrandr", "--fb", std::to_string(width_) + "x" + std::to_string(height_)};
  for (size_t i = 0; i < monitors.size(); ++i) {
    const auto& m = monitors[i];
    std::string mode = "monitor" + std::to_string(i), output = "DUMMY" + std::to_string(i);
    // Blanking adds 160 columns and 25 lines, and the clock is total pixels per frame times 60 Hz,
    // in MHz. For example, 1920x1080 gives 2080*1105*60/1e6, printed as 137.90.
    const int hTotal = m.width + 160, vTotal = m.height + 25;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%.2f", hTotal * vTotal * 60 / 1e6);
    auto number = [](int n) { return std::to_string(n); };
    // Each monitor gets its own mode name, even when sizes repeat. The statuses of --newmode and
    // --addmode are not checked; only the final layout call's status is.
    x({"xrandr", "--newmode", mode, clock, number(m.width), number(m.width + 48), number(m.width + 80), number(hTotal),
       number(m.height), number(m.height + 3), number(m.height + 6), number(vTotal), "-hsync", "+vsync"});
    x({"xrandr", "--addmode", output, mode});
    layout.insert(layout.end(), {"--output", output, "--mode", mode, "--pos", number(m.x) + "x" + number(m.y)});
    if (i == 0) layout.push_back("--primary");
  }
  // A single xrandr call sets the framebuffer size and every output together; a nonzero status
  // throws.
  if (x(layout).status != 0) throw std::runtime_error("xrandr could not place the monitors");
}

XServer::~XServer() {
  tray_.reset();
  if (serverPid_ > 0) {
    ::kill(serverPid_, SIGTERM);
    // After SIGTERM the server gets up to 100 non-blocking polls 20 ms apart (about 2 s). SIGKILL
    // follows regardless, and the last waitpid reaps the server if it has already ended.
    int raw = 0;
    for (int i = 0; i < 100 && ::waitpid(serverPid_, &raw, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(serverPid_, SIGKILL);
    ::waitpid(serverPid_, &raw, WNOHANG);
  }
}

CommandResult XServer::x(std::vector<std::string> argv, std::chrono::milliseconds limit) const {
  // Clients reach this server through their own DISPLAY entry, whatever the test process's DISPLAY
  // is.
  return run(argv, {{"DISPLAY", display_}}, limit);
}

CommandResult XServer::xdotool(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), "xdotool");
  return x(arguments);
}

void XServer::movePointer(int x, int y) const {
  Display* connection = XOpenDisplay(display_.c_str());
  if (!connection) throw std::runtime_error("cannot reach " + display_);
  ::Window root = None, child = None;
  int atX = -1, atY = -1, inX = 0, inY = 0;
  unsigned mask = 0;
  // atX and atY start at -1, so when the query leaves them untouched, the pointer is still moved.
  XQueryPointer(connection, DefaultRootWindow(connection), &root, &child, &atX, &atY, &inX, &inY, &mask);
  XCloseDisplay(connection);
  if (atX != x || atY != y) xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void XServer::startTray() {
  tray_ = std::make_unique<Process>(
      std::vector<std::string>{"trayer", "--edge", "bottom", "--align", "left", "--widthtype", "request", "--height",
                               "24", "--SetDockType", "false", "--SetPartialStrut", "false"},
      std::map<std::string, std::string>{{"DISPLAY", display_}});
  // trayOwned opens a fresh connection on each poll, until the selection has an owner or
  // waitUntil's limit runs out.
  bool owned = waitUntil([this] { return trayOwned(display_); });
  if (!owned) throw std::runtime_error("the tray host did not start");
}

std::optional<XServer::Rect> XServer::dockedTrayIcon() const {
  // In the window tree the panel's descendants are indented deeper than the panel; an embedded
  // icon is the first of them with a name and class. Geometry: "WxH+x+y  +absX+absY".
  static const std::regex geometry(R"((\d+)x(\d+)[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+))");
  // Lines are skipped until the one naming "panel", whose indent is recorded; deeper lines after
  // it are its descendants, and the first line at or above that indent ends the search.
  std::istringstream lines(x({"xwininfo", "-root", "-tree"}).output);
  size_t panelIndent = std::string::npos;
  for (std::string line; std::getline(lines, line);) {
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    if (panelIndent == std::string::npos) {
      if (line.find("\"panel\": (") != std::string::npos) panelIndent = indent;
      continue;
    }
    if (indent <= panelIndent) break;
    std::smatch match;
    // Only named lines carry '": ('. For example, '0x1200003 "x": ("x" "X")  22x22+0+0  +4+780'
    // gives x 4, y 780 and size 22x22, and stoul with base 16 accepts the id's 0x prefix.
    if (line.find("\": (") == std::string::npos || !std::regex_search(line, match, geometry)) continue;
    return Rect{std::stoi(match[3]), std::stoi(match[4]), std::stoi(match[1]), std::stoi(match[2]),
                std::stoul(line.substr(indent), nullptr, 16)};
  }
  return std::nullopt;
}

std::optional<XServer::Rect> XServer::topWindowAt(int x, int y) const {
  Display* connection = XOpenDisplay(display_.c_str());
  if (!connection) return std::nullopt;
  std::optional<Rect> found;
  ::Window root = DefaultRootWindow(connection), child = None, ignored = None;
  int atX = 0, atY = 0, left = 0, top = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  // Translating root to root returns, in child, the root's child that holds the point, or None
  // over bare root; its geometry is then relative to the root.
  if (XTranslateCoordinates(connection, root, root, x, y, &atX, &atY, &child) && child != None &&
      XGetGeometry(connection, child, &ignored, &left, &top, &width, &height, &border, &depth)) {
    found = Rect{left, top, static_cast<int>(width), static_cast<int>(height), child};
  }
  XCloseDisplay(connection);
  return found;
}

std::vector<std::string> XServer::windowsNamed(const std::string& pattern) const {
  // --onlyvisible leaves out unmapped windows, and the blank lines of the output are dropped
  // below.
  auto result = xdotool({"search", "--onlyvisible", "--name", pattern});
  std::vector<std::string> ids;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) ids.push_back(line);
  return ids;
}

std::vector<XServer::MessageBox> XServer::messageBoxes() const {
  std::vector<MessageBox> boxes;
  for (auto& id : windowsNamed(".*")) {
    // With -notype, xprop prints NAME = "text". A window without the property prints no ' = "' and
    // is skipped, as is any xprop failure.
    auto property = x({"xprop", "-id", id, "-notype", fw::testing::kMessageProperty});
    auto eq = property.output.find(" = \"");
    if (property.status != 0 || eq == std::string::npos) continue;
    std::string text = property.output.substr(eq + 4);
    while (!text.empty() && (text.back() == '\n' || text.back() == '"')) text.pop_back();
    // xprop escapes control characters and quotes: a carriage return comes as the octal \015.
    std::string plain;
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    for (size_t i = 0; i < text.size(); ++i) {
      // Three octal digits must all follow the backslash. For example, \015 gives 0*64 + 1*8 + 5 =
      // 13, a carriage return.
      if (text[i] == '\\' && i + 3 < text.size() && octal(text[i + 1]) && octal(text[i + 2]) && octal(text[i + 3])) {
        plain += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
        i += 3;
      } else if (text[i] == '\\' && i + 1 < text.size()) {
        char n = text[++i];
        plain += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
      } else {
        plain += text[i];
      }
    }
    boxes.push_back({id, plain});
  }
  return boxes;
}

std::optional<std::string> XServer::answerMessageBox(std::chrono::milliseconds limit) const {
  std::vector<MessageBox> boxes;
  // The predicate keeps the boxes it found, so the box dismissed is the first of that same list.
  if (!waitUntil([&] { return !(boxes = messageBoxes()).empty(); }, limit)) return std::nullopt;
  auto& box = boxes.front();
  // --sync waits for the focus to land, so Return reaches the box and not another window.
  xdotool({"windowfocus", "--sync", box.window});
  xdotool({"key", "--clearmodifiers", "Return"});
  // Waits up to 60 s for the box's window to leave the visible list. The outcome is not checked,
  // and the text is returned either way.
  waitUntil(
      [&] {
        auto open = windowsNamed(".*");
        return std::find(open.begin(), open.end(), box.window) == open.end();
      },
      std::chrono::seconds(60));
  return box.text;
}

std::uint32_t XServer::rootPixel(int x, int y) const {
  Display* connection = XOpenDisplay(display_.c_str());
  if (!connection) return 0xFFFFFFFF;
  std::uint32_t rgb = 0xFFFFFFFF;
  if (XImage* image = XGetImage(connection, DefaultRootWindow(connection), x, y, 1, 1, AllPlanes, ZPixmap)) {
    // Masking keeps the low 24 bits, so a pixel that was read can never equal the 0xFFFFFFFF
    // failure value.
    rgb = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
  }
  XCloseDisplay(connection);
  return rgb;
}

void XServer::paintRoot(const std::string& colour) const { x({"xsetroot", "-solid", colour}); }

}  // namespace testsupport
