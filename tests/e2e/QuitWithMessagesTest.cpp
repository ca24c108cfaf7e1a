// Messages and the quit, with the real program: a quit request closes an open message box and goes
// on quitting, a message that the quit itself would show goes to standard error, and an error that
// ends the start-up is reported and ends the run with a failure status.
#include "tests/support/KeyGrab.h"
#include "tests/support/RecorderSteps.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::Process;
using testsupport::RecorderSession;

// Polls the X server's open message boxes for up to 60 s and answers true as soon as any box's
// text contains `text` anywhere in it; false means no such box appeared in time.
bool boxShows(const testsupport::XServer& x, const std::string& text) {
  return testsupport::waitUntil(
      [&] {
        for (const auto& box : x.messageBoxes())
          if (box.text.find(text) != std::string::npos) return true;
        return false;
      },
      60s);
}

// Each case opens a message box in its own way and then sends a quit signal while the box is still
// up; the run must end on its own within 60 s with status 0, and the stored settings must keep the
// FRAMING and destination values given at the start.
TEST(QuitWithAnOpenBox, TheQuitRequestClosesTheBoxAndTheProgramQuitsWithStatusZero) {
  struct Case {
    const char* what;
    int signal;
    std::string destination;  // relative to the home folder
    std::function<void(RecorderSession&)> openTheBox;
    const char* text;
  };
  // Declared outside the cases so that the grab made inside the first case's lambda outlives that
  // lambda; it is released at the end of every turn, and resetting an empty pointer in the second
  // turn does nothing.
  std::unique_ptr<testsupport::KeyGrab> otherProgram;
  const std::vector<Case> cases = {
      {"the stop hot key is held by another program", SIGTERM, "movies",
       [&](RecorderSession& session) {
         // The key is grabbed before the program starts, so the program finds Escape already taken
         // when it sets up its hot keys.
         otherProgram = std::make_unique<testsupport::KeyGrab>(session.x(), "Escape");
         session.start();
       },
       "The carbon hot key could not be added."},
      {"the movie cannot be created", SIGHUP, "no such folder",
       [](RecorderSession& session) {
         session.start();
         ASSERT_TRUE(testsupport::recordRegion(session, 200, 200, 300, 300)) << "no recording started";
         // The recording's length.
         std::this_thread::sleep_for(1s);
         session.pressStopHotKey();
       },
       "file could not be created"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir base;
    const std::string destination = base.file(c.destination);
    RecorderSession session({{"MOUSE", "0"}, {"FRAMING", "1"}, {"DESTINATIONFOLDER", destination}});
    // The lambda may stop on a failed assertion of its own, so a fatal failure inside it must end
    // this test too.
    ASSERT_NO_FATAL_FAILURE(c.openTheBox(session));
    ASSERT_TRUE(boxShows(session.x(), c.text)) << "no message box";
    session.recorder().signal(c.signal);
    auto status = session.recorder().wait(60s);
    // No value means the program was still running after 60 s.
    ASSERT_TRUE(status.has_value()) << "the quit waited for the box";
    EXPECT_EQ(*status, 0);
    auto values = testsupport::settingsIn(session.settingsPath());
    EXPECT_EQ(values["APPLICATIONNAME"], "Screen Reel") << "the settings were not written";
    EXPECT_EQ(values["FRAMING"], "1");
    EXPECT_EQ(values["DESTINATIONFOLDER"], destination);
    otherProgram.reset();
  }
}

// The program on its own X server with a tray, its settings in `home`/config, started through
// `wrapper` (a command that runs the program, or nothing).
class Launch {
 public:
  // The executable is appended last, so a wrapper such as {"setpriv", ...} runs as "setpriv ...
  // <executable>"; with no wrapper the program runs directly.
  Launch(const testsupport::XServer& x, const testsupport::TempDir& home, std::vector<std::string> wrapper = {})
      : log_(home.file("recorder.log")) {
    wrapper.push_back(TEST_RECORDER_EXECUTABLE);
    recorder_ = std::make_unique<Process>(
        wrapper, std::map<std::string, std::string>{{"DISPLAY", x.display()}, {"XDG_CONFIG_HOME", home.file("config")}},
        log_);
  }
  Process& recorder() { return *recorder_; }
  std::string standardError() const { return testsupport::readFile(log_); }

 private:
  std::string log_;
  std::unique_ptr<Process> recorder_;
};

TEST(QuitWithAMessage, AMessageThatTheQuitWouldShowGoesToStandardErrorAndThePreviousFileStays) {
  struct Case {
    const char* what;
    int signal;
    std::function<void(const std::string& configFolder)> prepare;
    std::vector<std::string> wrapper;
  };
  // Root writes into read-only folders; without that power it cannot, as any other user.
  const std::vector<std::string> withoutRootsFileAccess = {"setpriv", "--bounding-set=-dac_override,-dac_read_search",
                                                           "--inh-caps=-dac_override,-dac_read_search"};
  const std::vector<Case> cases = {
      {"a read-only configuration folder", SIGINT,
       [](const std::string& folder) {
         // Stored values that differ from the defaults; mode 0555 then leaves the folder readable
         // but lets nothing new be created in it.
         testsupport::writeFile(folder + "/Screen Reel", "MOUSE = 0\nDESTINATIONFOLDER = /srv/movies\n");
         ::chmod(folder.c_str(), 0555);
       },
       withoutRootsFileAccess},
      {"the settings path is a folder",
       SIGTERM,
       [](const std::string& folder) { std::filesystem::create_directories(folder + "/Screen Reel/kept"); },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::XServer x;
    x.startTray();
    testsupport::TempDir home;
    const std::string config = home.file("config");
    std::filesystem::create_directories(config);
    c.prepare(config);
    const std::string settings = config + "/Screen Reel";
    // Decides what "the previous file stays" means below: the folder and its contents survive, or
    // the file's bytes are unchanged.
    const bool isFolder = std::filesystem::is_directory(settings);
    const std::string before = isFolder ? "" : testsupport::readFile(settings);
    {
      // The block ends the Launch before the files are checked.
      Launch launch(x, home, c.wrapper);
      // The status item shows once the settings have been read.
      ASSERT_TRUE(testsupport::waitUntil([&] { return x.dockedTrayIcon().has_value(); }, 60s))
          << launch.standardError();
      launch.recorder().signal(c.signal);
      // The folder is made writable again before any assertion can return, so an early return does
      // not leave it read-only.
      auto status = launch.recorder().wait(60s);
      ::chmod(config.c_str(), 0755);
      ASSERT_TRUE(status.has_value()) << "the quit waited for a message box";
      EXPECT_EQ(*status, 0);
      EXPECT_NE(launch.standardError().find("Screen Reel: The preferences file could not be created.\n"),
                std::string::npos)
          << launch.standardError();
    }
    if (isFolder) {
      EXPECT_TRUE(std::filesystem::is_directory(settings + "/kept"));
    } else {
      EXPECT_EQ(testsupport::readFile(settings), before);
    }
  }
}

// A user id that names no account, as containers often run programs.
uid_t userWithoutAccount() {
  // The first id from 4242 upward with no passwd entry; if 4242 and 4243 have accounts, the answer
  // is 4244.
  uid_t id = 4242;
  while (::getpwuid(id)) ++id;
  return id;
}

TEST(StartupFailure, AnErrorEscapingTheStartUpIsReportedAndTheRunEndsWithAFailureStatus) {
  testsupport::XServer x;
  testsupport::TempDir home;
  // Both folders are given to that user with mode 0700, and home is opened to 0755 so the user can
  // reach them; chown needs privileges, hence the assertion.
  const uid_t user = userWithoutAccount();
  const std::string config = home.file("config");
  const std::string runtime = home.file("runtime");
  ::chmod(home.path().c_str(), 0755);
  for (const auto& folder : {config, runtime}) {
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), user, user), 0) << std::strerror(errno);
    ::chmod(folder.c_str(), 0700);
  }
  // No destination stored, and no home folder whose Desktop could stand in for it.
  const std::string stored = "MOUSE = 0\nFRAMING = 1\n";
  // No DESTINATIONFOLDER line, and HOME is removed below, so no destination can be found.
  testsupport::writeFile(config + "/Screen Reel", stored);
  const std::string id = std::to_string(user);
  // env removes HOME and points XDG_RUNTIME_DIR at the prepared folder; setpriv then runs the
  // program as the account-less id, with no supplementary groups.
  Launch launch(x, home,
                {"env", "-u", "HOME", "XDG_RUNTIME_DIR=" + runtime, "setpriv", "--reuid=" + id, "--regid=" + id,
                 "--clear-groups"});
  auto report = x.answerMessageBox(60s);
  ASSERT_TRUE(report.has_value()) << "no report\n" << launch.standardError();
  // rfind from position 0 returning 0 is a starts-with check on the report's text.
  EXPECT_EQ(report->rfind("Unhandled exception\nType: NilObjectException\nNumber: 0\nMessage: ", 0), 0u) << *report;
  auto status = launch.recorder().wait(60s);
  ASSERT_TRUE(status.has_value()) << "the program stayed, with no status item, hot keys or timer";
  EXPECT_EQ(*status, 1);
  // The failed start must not rewrite the stored settings, not even in the same words.
  EXPECT_EQ(testsupport::readFile(config + "/Screen Reel"), stored);
}

}  // namespace
