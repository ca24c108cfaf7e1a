// The menu bar: its menus and entries, the handlers bound to them, and a translated text.
#include "app/AboutWindow.h"
#include "app/App.h"
#include "app/Menu.h"
#include "framework/BundleInfo.h"
#include "framework/System.h"
#include "framework/Window.h"
#include "framework/testing/TestHooks.h"
#include "preferences/MainWindow.h"
#include "tests/support/CommandCountingApp.h"
#include "tests/support/Process.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One row per entry, menus first: the top menu's name, then the entry's Name, Text, shortcut,
// AutoEnable and kind.
struct Row {
  // `menu` is empty on the row of a top-level menu and holds the owning menu's Name on an entry's
  // row.
  std::string menu, name, text, shortcut;
  bool autoEnable;
  fw::MenuItem::Role role;
  bool operator==(const Row&) const = default;
};

// Lets gtest print a Row when a comparison fails. The role is printed as its underlying number.
std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << row.menu << "/" << row.name << " \"" << row.text << "\" \"" << row.shortcut << "\" " << row.autoEnable
             << " role " << static_cast<int>(row.role);
}

// Walks two levels: a row for each top menu, followed by a row for each of its entries. Because
// every entry is checked to have no children, a nested submenu fails the test instead of being
// skipped without notice.
std::vector<Row> rowsOf(const fw::MenuItem& bar) {
  std::vector<Row> rows;
  for (int i = 0; i < bar.Count(); ++i) {
    auto menu = bar.Item(i);
    rows.push_back({"", menu->Name(), menu->Text(), menu->KeyboardShortcut(), menu->AutoEnable(), menu->role()});
    for (int j = 0; j < menu->Count(); ++j) {
      auto entry = menu->Item(j);
      EXPECT_EQ(entry->Count(), 0) << entry->Name();
      rows.push_back(
          {menu->Name(), entry->Name(), entry->Text(), entry->KeyboardShortcut(), entry->AutoEnable(), entry->role()});
    }
  }
  return rows;
}

// The language of the lookups for one test; "C" means no translation.
class Language {
 public:
  // Holds LANGUAGE at `language` for as long as the object lives.
  explicit Language(const std::string& language) : variable_("LANGUAGE", language) {}
  // Also drops any resources folder the test set, so a later test does not read this test's
  // translation file.
  ~Language() { fw::testing::setResourcesFolder(std::nullopt); }

 private:
  testsupport::ScopedEnv variable_;
};

using Role = fw::MenuItem::Role;

// With "C" no text is translated, so the expected texts are the built-in ones. The Edit and Help
// menus are expected to have AutoEnable false, and Record to have true.
TEST(MenuBar, HoldsRecordEditAndHelpWithTheirEntriesInOrder) {
  Language english("C");
  const std::vector<Row> expected = {
      {"", "Record", "Record", "", true, Role::Plain},
      {"Record", "RecordStart", "Start recording...", "", true, Role::Plain},
      {"Record", "RecordStop", "Stop recording", "", true, Role::Plain},
      {"", "Edit", "Edit", "", false, Role::Plain},
      {"Edit", "EditCut", "Cut", "Cmd+X", true, Role::Plain},
      {"Edit", "EditCopy", "Copy", "Cmd+C", true, Role::Plain},
      {"Edit", "EditPaste", "Paste", "Cmd+V", true, Role::Plain},
      {"Edit", "EditClear", "Clear", "", true, Role::Plain},
      {"Edit", "EditSeparator", "-", "", true, Role::Plain},
      {"Edit", "EditSelectAll", "Select all", "Cmd+A", true, Role::Plain},
      {"", "Help", "Help", "", false, Role::Plain},
      {"Help", "HelpWebsite", "Go to the website...", "", true, Role::Plain},
      {"Help", "HelpContact", "Contact us...", "", true, Role::Plain},
      {"Help", "HelpDocumentation", "Read the documentation...", "", true, Role::Plain},
      {"Help", "HelpTranslate", "Translate into another language...", "", true, Role::Plain},
      {"Help", "HelpSeparator", "-", "", true, Role::Plain},
      {"Help", "AppleAbout", "About...", "", true, Role::About},
      {"Help", "ApplePreferences", "Preferences...", "", true, Role::Preferences},
      {"Help", "AppleQuit", "Quit", "", true, Role::Quit},
  };
  auto rows = rowsOf(*Menu());
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i;
  // Menu() must hand back the same pointer on every call.
  EXPECT_EQ(Menu(), Menu()) << "one instance for the whole run";
}

// The strings file has a single key, MenuModule.RecordStartText. Only that entry changes; the stop
// entry and the Record menu keep their built-in texts.
TEST(MenuBar, TranslationFileReplacesOneTextAndLeavesTheOthers) {
  testsupport::TempDir resources;
  testsupport::writeFile(resources.file("xx.strings"),
                         "# test translation\nMenuModule.RecordStartText = Aufnahme starten...\n");
  // The folder is set before the Language object is made, and the Language destructor clears it
  // again at the end of the test.
  fw::testing::setResourcesFolder(resources.path());
  Language translated("xx_YY.UTF-8");
  // "class Menu" names the type rather than the Menu() function. This builds a new bar under the
  // translated language instead of using the shared one.
  auto bar = std::make_shared<class Menu>();
  auto record = bar->Child("Record");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Child("RecordStart")->Text(), "Aufnahme starten...");
  EXPECT_EQ(record->Child("RecordStop")->Text(), "Stop recording");
  EXPECT_EQ(record->Text(), "Record");
}

// A plain visible window, to see whether the application is brought to the front.
class PlainWindow : public fw::Window {
 public:
  PlainWindow() : fw::Window("PlainWindow") {}
  void Layout() override { applyDesign(fw::WindowDesign{.width = 100, .height = 80, .title = "Plain"}); }
};

// The record handlers must call the application's start and stop, answer false, and leave a hidden
// application hidden.
TEST(MenuHandlers, RecordEntriesCallStartAndStopAnswerFalseAndLeaveTheApplicationHidden) {
  testsupport::CommandCountingApp application;
  fw::registerApplication(&application);
  auto window = std::make_shared<PlainWindow>();
  window->Constructor();
  window->Show();
  // Hiding the application hides its visible window, which is what the later Visible checks rely
  // on.
  fw::HideApplication();
  ASSERT_FALSE(window->Visible());

  EXPECT_FALSE(application._RecordStart_Action());
  EXPECT_EQ(application.starts, 1);
  EXPECT_EQ(application.stops, 0);
  EXPECT_FALSE(application._RecordStop_Action());
  EXPECT_EQ(application.stops, 1);
  EXPECT_FALSE(window->Visible()) << "a menu-bar command does not bring the application to the front";

  // Bringing the application to the front makes the window visible again. This shows the earlier
  // false result came from the record handlers and not from a window that could never reappear.
  fw::BringApplicationToFront();
  EXPECT_TRUE(window->Visible()) << "the front check itself sees a window come back";
  window->Close();
  // Unregisters the application before it goes out of scope.
  fw::registerApplication(nullptr);
}

// Each entry chosen by Name through the application made at start-up: its answer and its effect.
TEST(MenuHandlers, EachEntryAnswersAndDoesWhatItsNameSays) {
  const std::string host = fw::bundle::kWebsiteHost;
  struct Case {
    std::string name;
    bool answer;
    std::vector<std::string> addresses;
    std::string window;  // the window class shown, if any
    bool quits;
  };
  // The last five entries answer false and have no effect that the test can see: no address, no
  // window, no quit.
  const std::vector<Case> cases = {
      {"HelpDocumentation", true, {host + "/contentsgrid.php"}, "", false},
      {"AppleAbout", true, {}, "AboutWindow", false},
      {"HelpTranslate", true, {host + "/translate.php"}, "", false},
      {"AppleQuit", true, {}, "", true},
      {"ApplePreferences", true, {}, "MainWindow", false},
      {"HelpContact", true, {host + "/contacts.php"}, "", false},
      {"HelpWebsite", true, {host}, "", false},
      {"RecordStart", false, {}, "", false},
      {"RecordStop", false, {}, "", false},
      {"EditCut", false, {}, "", false},
      {"EditSelectAll", false, {}, "", false},
      {"HelpSeparator", false, {}, "", false},
  };
  std::vector<std::string> addresses;
  // The hook collects each address asked for, so the test can compare them per case.
  fw::testing::setShowURLHook([&](const std::string& address) { addresses.push_back(address); });
  for (const auto& c : cases) {
    addresses.clear();
    // Each case builds a new application, so a quit flag or a window from one case cannot affect
    // the next. The registerApplication(nullptr) at the end of the loop unregisters it.
    auto application = createApplication();
    ASSERT_EQ(fw::currentApplication(), application.get());
    EXPECT_EQ(application->dispatchMenuItem(c.name), c.answer) << c.name;
    EXPECT_EQ(addresses, c.addresses) << c.name;
    EXPECT_EQ(application->isQuitting(), c.quits) << c.name;
    if (!c.window.empty()) {
      // A window is found by its class name written twice, as "Class.Class".
      auto shown = fw::_GetImplicitWindow(c.window + "." + c.window);
      ASSERT_TRUE(shown) << c.name;
      EXPECT_TRUE(shown->Visible()) << c.name;
      // Chosen again, the entry shows the same window, not a second one.
      EXPECT_TRUE(application->dispatchMenuItem(c.name));
      EXPECT_EQ(fw::_GetImplicitWindow(c.window + "." + c.window), shown) << c.name;
      shown->Close();
    }
    fw::registerApplication(nullptr);
  }
  fw::testing::setShowURLHook({});
}

}  // namespace
