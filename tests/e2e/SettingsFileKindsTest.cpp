// The real program's settings file when it is a symbolic link (as dotfile managers make it) or has
// lost its permissions: read at launch, written back at quit so that the next launch reads it. And
// a folder whose path holds a line feed, chosen in the real folder chooser, never reaches it.
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using testsupport::entriesOf;
namespace fs = std::filesystem;

TEST(SettingsFileKinds, ALinkStaysAndAFileWithoutPermissionsComesBackReadableByItsOwner) {
  struct Case {
    std::string name;
    // Turns the settings file into this kind; answers the file that holds the settings.
    std::function<std::string(testsupport::RecorderSession&)> prepare;
    fs::perms permissionsAfter;
  };
  using P = fs::perms;
  const std::vector<Case> cases = {
      {"a link into a dotfiles folder",
       [](testsupport::RecorderSession& session) {
         const std::string target = session.home().file("dotfiles/screen-reel.conf");
         fs::create_directories(session.home().file("dotfiles"));
         fs::rename(session.settingsPath(), target);
         fs::create_symlink("../dotfiles/screen-reel.conf", session.settingsPath());
         fs::permissions(target, P::owner_read | P::owner_write | P::group_read);
         return target;
       },
       P::owner_read | P::owner_write | P::group_read},
      {"a file of mode 000",
       [](testsupport::RecorderSession& session) {
         fs::permissions(session.settingsPath(), P::none);
         return session.settingsPath();
       },
       P::owner_read | P::owner_write},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::RecorderSession session({{"NUMBEROFFRAMESPERSECOND", "7"}, {"FRAMING", "1"}, {"MOUSE", "0"}});
    const std::string file = c.prepare(session);
    const auto linkBefore = fs::is_symlink(session.settingsPath()) ? fs::read_symlink(session.settingsPath()) : "";
    session.start();
    ASSERT_TRUE(session.trayIcon()) << "the program did not come up";
    EXPECT_EQ(session.terminate(), 0);

    EXPECT_EQ(fs::is_symlink(session.settingsPath()), !linkBefore.empty());
    if (!linkBefore.empty()) EXPECT_EQ(fs::read_symlink(session.settingsPath()), linkBefore);
    EXPECT_EQ(fs::status(file).permissions(), c.permissionsAfter);
    std::string settings = testsupport::readFile(file);
    // The values were read through the link or in spite of the mode, and written back there.
    for (const char* line :
         {"APPLICATIONNAME = Screen Reel\n", "NUMBEROFFRAMESPERSECOND = 7\n", "FRAMING = 1\n", "MOUSE = 0\n"}) {
      EXPECT_NE(settings.find(line), std::string::npos) << line << " in:\n" << settings;
    }
    EXPECT_EQ(entriesOf(session.home().file("config")), std::set<std::string>{"Screen Reel"});
    EXPECT_EQ(entriesOf(fs::path(file).parent_path()), std::set<std::string>{fs::path(file).filename().string()});
  }
}

// The settings window's "Change folder..." button, clicked for real: the window's content area lies
// below its menu bar, at the bottom of the window (420 by 490).
void clickChangeFolder(const testsupport::XServer& x, const std::string& window) {
  std::map<std::string, int> geometry;
  std::istringstream lines(x.xdotool({"getwindowgeometry", "--shell", window}).output);
  for (std::string line; std::getline(lines, line);) {
    auto eq = line.find('=');
    if (eq != std::string::npos && line.substr(0, eq) != "WINDOW")
      geometry[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
  }
  const int left = geometry["X"], top = geometry["Y"] + geometry["HEIGHT"] - 490;
  x.xdotool({"mousemove", "--sync", std::to_string(left + 325), std::to_string(top + 220), "click", "1"});
}

// The folder is chosen in the desktop's folder chooser by typing the start of its name and taking
// the completion; the program refuses it with a message, and the file at quit holds its nine lines
// with the destination as it was.
TEST(SettingsFileKinds, AFolderWhosePathHoldsALineFeedIsRefusedAndNeverReachesTheFile) {
  testsupport::RecorderSession session(std::map<std::string, std::string>{{"MOUSE", "1"}});
  const std::string odd = session.home().file("Odd\nMOUSE = 0");
  fs::create_directories(odd);
  session.start();
  ASSERT_TRUE(session.chooseStatusMenuEntry(2)) << "the status menu did not open";
  std::string window;
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        auto found = session.x().windowsNamed("^Screen Reel$");
        if (!found.empty()) window = found.front();
        return !found.empty();
      },
      30s))
      << "no settings window";
  clickChangeFolder(session.x(), window);
  auto chooser = session.x().xdotool({"search", "--sync", "--onlyvisible", "--name", "Directory"});
  ASSERT_EQ(chooser.status, 0) << "no folder chooser";
  session.x().xdotool({"windowfocus", "--sync", chooser.output.substr(0, chooser.output.find('\n'))});
  const size_t windows = session.visibleWindows().size();
  session.x().xdotool({"type", session.home().file("Od")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return session.visibleWindows().size() > windows; }, 30s))
      << "no completion offered";
  // The completion taken with Return is the folder chosen.
  session.x().xdotool({"key", "--clearmodifiers", "Down", "Return"});
  EXPECT_EQ(session.x().answerMessageBox(30s),
            "You selected a folder whose path holds a line break, which the preferences file cannot keep.\r"
            "The destination folder stays as it was.");
  EXPECT_EQ(session.terminate(), 0);
  std::string settings = testsupport::readFile(session.settingsPath());
  EXPECT_EQ(std::count(settings.begin(), settings.end(), '\n'), 9) << settings;
  EXPECT_NE(settings.find("\nDESTINATIONFOLDER = " + session.moviesFolder() + "\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\nMOUSE = 1\n"), std::string::npos) << settings;
}

}  // namespace
