// The real program's settings file when it is a symbolic link (as dotfile managers make it) or has
// lost its permissions: read at launch, written back at quit so that the next launch reads it.
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::set<std::string> itemsIn(const std::string& folder) {
  std::set<std::string> names;
  for (auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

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
    EXPECT_EQ(itemsIn(session.home().file("config")), std::set<std::string>{"Screen Reel"});
    EXPECT_EQ(itemsIn(fs::path(file).parent_path()), std::set<std::string>{fs::path(file).filename().string()});
  }
}

}  // namespace
