// The settings store: reading rules of the key/value file, the settings values at launch, the nine
// lines written at quit, the reset and the messages. Real files in a temporary configuration folder.
#include "framework/FolderItem.h"
#include "framework/Window.h"
#include "preferences/CommonPreferencesModule.h"
#include "preferences/PreferencesModule.h"
#include "tests/support/AppFixture.h"
#include "tests/support/FileFailures.h"
#include "tests/support/Process.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>

namespace {

namespace store = CommonPreferencesModule;
namespace prefs = PreferencesModule;
using testsupport::entriesOf;
using testsupport::ScopedEnv;

// Snapshot of the seven PreferencesModule globals that loadPreferences assigns; the defaulted ==
// lets one EXPECT_EQ compare a whole launch result.
struct Values {
  std::int32_t left, top, framesPerSecond;
  std::string destination;
  std::int32_t framing, mouse;
  bool checkForUpdate;
  bool operator==(const Values&) const = default;
};

// Lets gtest print both snapshots field by field when a comparison of Values fails; the
// destination is quoted so an empty or blank path shows up.
std::ostream& operator<<(std::ostream& out, const Values& v) {
  return out << "{" << v.left << ", " << v.top << ", " << v.framesPerSecond << ", \"" << v.destination << "\", "
             << v.framing << ", " << v.mouse << ", " << v.checkForUpdate << "}";
}

// The brace list must follow the member order of Values, because aggregate initialisation fills
// the fields by position.
Values currentValues() {
  return {prefs::mainWindowLeft_, prefs::mainWindowTop_, prefs::numberOfFramesPerSecond_, prefs::destinationFolder_,
          prefs::framing_,        prefs::mouse_,         prefs::checkForUpdate_};
}

// Counterpart of currentValues; tests call it before savePreferences so that the save writes
// exactly these fields.
void setValues(const Values& v) {
  prefs::mainWindowLeft_ = v.left;
  prefs::mainWindowTop_ = v.top;
  prefs::numberOfFramesPerSecond_ = v.framesPerSecond;
  prefs::destinationFolder_ = v.destination;
  prefs::framing_ = v.framing;
  prefs::mouse_ = v.mouse;
  prefs::checkForUpdate_ = v.checkForUpdate;
}

// Each test gets HOME and XDG_CONFIG_HOME pointed into a fresh temporary folder, so the store's
// file is settingsFile() and nothing outside the test folder is read or written.
class SettingsStore : public testsupport::AppFixture {
 protected:
  void SetUp() override {
    testsupport::AppFixture::SetUp();
    // Only the home folder is made here; the configuration folder is left absent so each test can
    // make it, block it or leave it missing.
    std::filesystem::create_directories(home());
    // The optionals keep the ScopedEnv guards alive until TearDown resets them, config before
    // home, the reverse of the order they were set.
    home_.emplace("HOME", home());
    config_.emplace("XDG_CONFIG_HOME", config());
    // forget runs after the variables are set, so every test starts from the state of a freshly
    // started program in this environment.
    forget();
  }
  void TearDown() override {
    // The window is closed before the environment is restored, since loadPreferences may have
    // opened it.
    closeSettingsWindow();
    config_.reset();
    home_.reset();
    testsupport::AppFixture::TearDown();
  }

  // Back to the state of a program that has just started.
  void forget() {
    // Dropping the dictionary and the loaded flag means no entry parsed by an earlier case is
    // still present for the next load.
    store::dictionary_.reset();
    store::isFileLoaded_ = false;
    // All zeros differ from defaults() in every field except framing and checkForUpdate, so a case
    // expecting defaults shows that the launch assigned them.
    setValues({0, 0, 0, "", 0, 0, false});
    prefs::resetPreferences_ = false;
    closeSettingsWindow();
    messages.clear();
  }
  static void closeSettingsWindow() {
    // The window is looked up by name and closed only if it exists, so its visibility never leaks
    // into the next case.
    if (auto window = fw::_GetImplicitWindow("MainWindow.MainWindow")) window->Close();
  }
  static bool settingsWindowShown() {
    auto window = fw::_GetImplicitWindow("MainWindow.MainWindow");
    return window && window->Visible();
  }

  std::string home() const { return dir_.file("home"); }
  std::string config() const { return dir_.file("config"); }
  // The store's file sits directly in the configuration folder under the application's name.
  std::string settingsFile() const { return config() + "/Screen Reel"; }
  // The Desktop path comes from HOME because the temporary configuration folder holds no user-dirs
  // file.
  Values defaults() const { return {-1, -1, 10, home() + "/Desktop", 0, 1, false}; }

  // Parses through loadFile directly, without loadPreferences, so the test sees only the reading
  // rules, with no defaults and no window.
  void loadText(const std::string& content) {
    std::filesystem::create_directories(config());
    testsupport::writeFile(settingsFile(), content);
    store::loadFile(fw::GetFolderItem(settingsFile()));
  }

  testsupport::TempDir dir_;
  std::optional<ScopedEnv> home_, config_;
};

TEST_F(SettingsStore, ReadingRulesDecideWhichKeysHoldWhichValues) {
  struct Case {
    const char* what;
    std::string content;
    std::string key;
    std::optional<std::string> value;  // nothing: not defined
  };
  // One mebibyte of path after the slash checks that a line far longer than any usual buffer is
  // read whole.
  const std::string longPath = "/" + std::string(1 << 20, 'a');
  // sizeof junk - 1 drops only the terminator the literal adds; the std::string(pointer, length)
  // constructor keeps the embedded NUL bytes.
  const char junk[] = "\x00\xff\xfe = \x01\n\x80\x81\nMOUSE = 0\n\x1b[2J\x00";
  // Taken together: key and value split at the first " = " with a blank on each side, outer blanks
  // are trimmed, # starts a comment only at column zero, keys are case sensitive, and an empty
  // value counts as undefined.
  const std::vector<Case> cases = {
      {"plain line", "MOUSE = 0\n", "MOUSE", "0"},
      {"empty value counts as absent", "MOUSE = \n", "MOUSE", std::nullopt},
      {"later duplicate wins", "MOUSE = 0\nMOUSE = 1\n", "MOUSE", "1"},
      {"later empty duplicate wins", "MOUSE = 0\nMOUSE = \n", "MOUSE", std::nullopt},
      {"no blanks around =", "MOUSE=0\n", "MOUSE", std::nullopt},
      {"no blank after =", "MOUSE =0\n", "MOUSE", std::nullopt},
      {"runs of blanks, trimmed", "  MOUSE   =   0  \n", "MOUSE", "0"},
      {"comment", "#MOUSE = 0\n", "MOUSE", std::nullopt},
      {"blank before # is no comment", " #MOUSE = 0\n", "#MOUSE", "0"},
      {"blank lines and comments around", "\n\n# note\nMOUSE = 0\n\n", "MOUSE", "0"},
      {"CR-LF line ends", "FRAMING = 1\r\nMOUSE = 0\r\n", "MOUSE", "0"},
      {"no final line end", "FRAMING = 1\nMOUSE = 0", "MOUSE", "0"},
      {"only the first \" = \" splits", "DESTINATIONFOLDER = /a = b/c\n", "DESTINATIONFOLDER", "/a = b/c"},
      {"value loses outer blanks", "DESTINATIONFOLDER =  /x y \t\n", "DESTINATIONFOLDER", "/x y"},
      {"non-ASCII value", "DESTINATIONFOLDER = /home/zoë/Vidéos 映画\n", "DESTINATIONFOLDER", "/home/zoë/Vidéos 映画"},
      {"binary junk around a line", std::string(junk, sizeof junk - 1), "MOUSE", "0"},
      {"very long line", "DESTINATIONFOLDER = " + longPath + "\nMOUSE = 0\n", "DESTINATIONFOLDER", longPath},
      {"keys nobody reads are kept", "APPLICATIONNAME = Screen Reel\n", "APPLICATIONNAME", "Screen Reel"},
      {"letter case of keys counts", "mouse = 0\n", "MOUSE", std::nullopt},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty dictionary so that no key from the previous case can satisfy
    // it.
    store::dictionary_.reset();
    loadText(c.content);
    EXPECT_TRUE(store::isFileLoaded()) << c.what;
    // Definedness must match has_value, so an empty value, a comment and a key in the wrong case
    // all have to read as absent.
    EXPECT_EQ(store::isValueOfVariableDefined(c.key), c.value.has_value()) << c.what;
    if (c.value) EXPECT_EQ(store::getStringOfVariable(c.key), *c.value) << c.what;
  }
}

TEST_F(SettingsStore, TypedGettersConvertWithoutFailing) {
  struct Case {
    std::string value;
    std::int32_t integer;
    bool boolean;
  };
  // Numbers truncate toward zero and clamp to the int32 range, for example 12.9 gives 12 and
  // 99999999999 gives 2147483647; text gives 0, and only the exact word True is true.
  const std::vector<Case> cases = {
      {"0", 0, false},
      {"100", 100, false},
      {"-1", -1, false},
      {"12.9", 12, false},
      {"abc", 0, false},
      {"99999999999", std::numeric_limits<std::int32_t>::max(), false},
      {"-99999999999", std::numeric_limits<std::int32_t>::min(), false},
      {"True", 0, true},
      {"true", 0, false},
      {"yes", 0, false},
      {"1", 1, false},
  };
  for (const auto& c : cases) {
    // There is no reset between cases; every file defines KEY again, so the value checked is the
    // one just written.
    loadText("KEY = " + c.value + "\n");
    EXPECT_EQ(store::getIntegerOfVariable("KEY"), c.integer) << c.value;
    EXPECT_EQ(store::getBooleanOfVariable("KEY"), c.boolean) << c.value;
  }
  // A key that was never defined yields the empty string, 0 and false instead of failing.
  EXPECT_EQ(store::getStringOfVariable("ABSENT"), "");
  EXPECT_EQ(store::getIntegerOfVariable("ABSENT"), 0);
  EXPECT_FALSE(store::getBooleanOfVariable("ABSENT"));
  // Booleans are written with a capital first letter, the only spelling getBooleanOfVariable reads
  // as true, so a saved value reads back.
  EXPECT_EQ(store::getStringFromBoolean(true), "True");
  EXPECT_EQ(store::getStringFromBoolean(false), "False");
}

TEST_F(SettingsStore, LaunchAssignsStoredValuesOrDefaultsAndShowsTheWindowOnlyWhenNoFileWasRead) {
  struct Case {
    const char* what;
    std::optional<std::string> content;  // nothing: no file
    bool asFolder;                       // a folder in the file's place: it cannot be opened
    Values expected;
    bool windowShown;
  };
  const Values d = defaults();
  // The window appears only when no file could be read; an empty or comment-only file counts as
  // read and gives defaults with no window. Numbers are taken unchecked, "yes" is not True, and
  // keys missing from the file keep their defaults.
  const std::vector<Case> cases = {
      {"no file", std::nullopt, false, d, true},
      {"a folder in its place", std::nullopt, true, d, true},
      {"empty file", "", false, d, false},
      {"comments and blank lines only", "# nothing\n\n#MOUSE = 0\n", false, d, false},
      {"every key",
       "MAINWINDOWLEFT = 0\nMAINWINDOWTOP = 40\nNUMBEROFFRAMESPERSECOND = 100\nDESTINATIONFOLDER = /m\n"
       "FRAMING = 1\nMOUSE = 0\nCHECKFORUPDATE = True\n",
       false, Values{0, 40, 100, "/m", 1, 0, true}, false},
      {"out-of-range numbers are taken as they are",
       "NUMBEROFFRAMESPERSECOND = 0\nFRAMING = 7\nMOUSE = -3\nCHECKFORUPDATE = yes\n", false,
       Values{-1, -1, 0, d.destination, 7, -3, false}, false},
  };
  for (const auto& c : cases) {
    forget();
    // remove_all also clears a folder that the previous case left in the file's place.
    std::filesystem::remove_all(settingsFile());
    std::filesystem::create_directories(config());
    if (c.content) testsupport::writeFile(settingsFile(), *c.content);
    // A folder holding an entry makes the path exist but fail to open as a text file.
    if (c.asFolder) std::filesystem::create_directories(settingsFile() + "/inside");
    prefs::loadPreferences();
    EXPECT_EQ(currentValues(), c.expected) << c.what;
    EXPECT_EQ(settingsWindowShown(), c.windowShown) << c.what;
    // Neither a missing file nor one that cannot be opened produces a message.
    EXPECT_TRUE(messages.empty()) << c.what;
  }
}

TEST_F(SettingsStore, QuitWritesTheNineLinesInOrderAndTheNextLaunchReadsThemBack) {
  struct Case {
    Values values;
    std::string destinationLine;
  };
  // The second case puts " = " inside the path, which reads back because only the first " = "
  // splits; the third writes the int32 extremes and an empty destination.
  const std::vector<Case> cases = {
      {defaults(), "DESTINATIONFOLDER = " + home() + "/Desktop"},
      {Values{-5, 0, 30, "/mnt/Zoë's = movies/映画", 1, 0, true}, "DESTINATIONFOLDER = /mnt/Zoë's = movies/映画"},
      {Values{2147483647, -2147483648, 1, "", 0, 1, false}, "DESTINATIONFOLDER = "},
      // A line feed in the path would write a line of its own: the path is not stored at all.
      {Values{-1, -1, 10, "/mnt/two\nMOUSE = 7", 0, 1, false}, "DESTINATIONFOLDER = "},
  };
  for (const auto& c : cases) {
    forget();
    setValues(c.values);
    prefs::savePreferences();
    EXPECT_TRUE(messages.empty());
    const Values& v = c.values;
    // The file must hold exactly these nine lines in this order, each ending in a line feed, with
    // the version built as major.minor from the application object.
    EXPECT_EQ(testsupport::readFile(settingsFile()),
              "APPLICATIONNAME = Screen Reel\n"
              "APPLICATIONVERSION = " +
                  std::to_string(application->MajorVersion) + "." + std::to_string(application->MinorVersion) +
                  "\n"
                  "MAINWINDOWLEFT = " +
                  std::to_string(v.left) + "\nMAINWINDOWTOP = " + std::to_string(v.top) +
                  "\nNUMBEROFFRAMESPERSECOND = " + std::to_string(v.framesPerSecond) + "\n" + c.destinationLine +
                  "\nFRAMING = " + std::to_string(v.framing) + "\nMOUSE = " + std::to_string(v.mouse) +
                  "\nCHECKFORUPDATE = " + (v.checkForUpdate ? "True" : "False") + "\n");
    // No temporary or backup file may be left in the configuration folder after the save.
    EXPECT_EQ(entriesOf(config()), std::set<std::string>{"Screen Reel"}) << "nothing left beside it";

    forget();
    prefs::loadPreferences();
    Values expected = v;
    // An empty DESTINATIONFOLDER line reads back as undefined, so the next launch falls back to
    // the default Desktop path.
    if (c.destinationLine == "DESTINATIONFOLDER = ") expected.destination = defaults().destination;
    EXPECT_EQ(currentValues(), expected);
    // A file was read, so the settings window stays hidden.
    EXPECT_FALSE(settingsWindowShown());
  }
}

TEST_F(SettingsStore, WrittenFileCarriesTheCreatorCodeWhereTheFileSystemKeepsOne) {
  std::filesystem::create_directories(config());
  // A throwaway file tests whether this file system keeps creator codes at all, so the expectation
  // fits file systems either way.
  auto probe = fw::GetFolderItem(config() + "/probe");
  testsupport::writeFile(probe->AbsolutePath(), "");
  probe->setMacCreator("test");
  const bool kept = probe->MacCreator() == "test";
  // The probe is removed so it does not sit beside the settings file.
  probe->Delete();

  setValues(defaults());
  prefs::savePreferences();
  // SRel where the probe kept its code, the empty string where it did not.
  EXPECT_EQ(fw::GetFolderItem(settingsFile())->MacCreator(), kept ? "SRel" : "");
}

TEST_F(SettingsStore, ResetDeletesTheFileAndWritesNothing) {
  // Runs with and without an existing file; resetting when there is no file must not report
  // anything either.
  for (bool fileExists : {true, false}) {
    forget();
    std::filesystem::create_directories(config());
    if (fileExists) testsupport::writeFile(settingsFile(), "MOUSE = 0\n");
    setValues(defaults());
    prefs::resetPreferences_ = true;
    prefs::savePreferences();
    // With the reset flag set, savePreferences removes the file and does not write the nine lines.
    EXPECT_FALSE(testsupport::fileExists(settingsFile())) << fileExists;
    EXPECT_TRUE(messages.empty()) << fileExists;

    forget();
    prefs::loadPreferences();
    EXPECT_EQ(currentValues(), defaults());
    // Nothing is read at the next launch, so the defaults return and the window opens as on a
    // first start.
    EXPECT_TRUE(settingsWindowShown());
  }
}

TEST_F(SettingsStore, ConfigurationFolderThatCannotBeMadeIsReportedAndNothingIsWrittenOrDeleted) {
  // The configuration folder would have to be made inside a plain file.
  testsupport::writeFile(dir_.file("plain"), "x");
  ScopedEnv unusable("XDG_CONFIG_HOME", dir_.file("plain/config"));
  // Loading and both kinds of save are all expected to report this same message.
  const std::string missing = "The \"Preferences\" folder does not exist.";

  prefs::loadPreferences();
  EXPECT_EQ(messages, std::vector<std::string>{missing});
  // After reporting, loading still assigns the defaults and opens the window.
  EXPECT_EQ(currentValues(), defaults());
  EXPECT_TRUE(settingsWindowShown());

  for (bool reset : {false, true}) {
    messages.clear();
    prefs::resetPreferences_ = reset;
    prefs::savePreferences();
    // Saving and resetting each stop at the missing folder with exactly one message.
    EXPECT_EQ(messages, std::vector<std::string>{missing}) << reset;
  }
  // The plain file that blocks the path keeps its content.
  EXPECT_EQ(testsupport::readFile(dir_.file("plain")), "x");
}

using testsupport::FileSizeLimit;
using testsupport::WithoutPermissionOverride;

TEST_F(SettingsStore, FailedWriteIsReportedAndKeepsThePreviousFileWhole) {
  const std::string previous = "MOUSE = 0\nFRAMING = 1\n";
  const std::string failed = "The preferences file could not be created.";
  // Two ways a write can fail: the folder refuses a new entry, or the size limit cuts the write
  // off after it has begun.
  enum class Failure { ReadOnlyFolder, WriteFailsMidway };
  for (Failure failure : {Failure::ReadOnlyFolder, Failure::WriteFailsMidway}) {
    forget();
    std::filesystem::create_directories(config());
    testsupport::writeFile(settingsFile(), previous);
    setValues(defaults());
    if (failure == Failure::ReadOnlyFolder) {
      ::chmod(config().c_str(), 0555);
      // The permission override is held off during the save, since a process allowed to bypass
      // file permissions would write into the read-only folder anyway.
      WithoutPermissionOverride asOrdinaryUser;
      prefs::savePreferences();
      ::chmod(config().c_str(), 0755);
    } else {
      // A 64-byte file size limit, smaller than the nine lines, makes the write fail partway.
      FileSizeLimit smallerThanTheNineLines(64);
      prefs::savePreferences();
    }
    const int which = static_cast<int>(failure);
    EXPECT_EQ(messages, std::vector<std::string>{failed}) << which;
    // The earlier content must survive whole: the failed text never takes its place.
    EXPECT_EQ(testsupport::readFile(settingsFile()), previous) << which;
    // No partly written file is left beside the settings file.
    EXPECT_EQ(entriesOf(config()), std::set<std::string>{"Screen Reel"}) << which;
  }
}

}  // namespace
