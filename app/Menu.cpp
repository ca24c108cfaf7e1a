/*
 * Builds the menu bar in code. appendTopMenu adds a named top menu to the bar; appendEntry and
 * appendSeparator find that top menu by name with Child and append to it, so each top menu must be
 * appended before its entries. Entry names are also the keys createApplication binds handlers to,
 * so renaming one here unbinds its handler.
 */
#include "app/Menu.h"

#include "app/MenuModule.h"

#include <string>

namespace {

// A top menu, appended to the bar itself.
void appendTopMenu(fw::MenuBar& bar, const std::string& name, bool autoEnable, const std::string& text) {
  auto menu = std::make_shared<fw::MenuItem>();
  menu->setName(name);
  // Only the Record menu is created auto-enabled; Edit and Help pass false, while every entry
  // below them gets true.
  menu->setAutoEnable(autoEnable);
  menu->setText(text);
  menu->setKeyboardShortcut("");
  bar.Append(menu);
}

// An entry of the kind Kind, appended to the top menu named `topName`.
template <typename Kind = fw::MenuItem>
void appendEntry(fw::MenuBar& bar, const std::string& topName, const std::string& name, const std::string& text,
                 const std::string& shortcut = "") {
  // Kind lets the About, Preferences and Quit entries be the framework's special item types while
  // sharing the same setup.
  auto entry = std::make_shared<Kind>();
  entry->setName(name);
  entry->setAutoEnable(true);
  entry->setText(text);
  entry->setKeyboardShortcut(shortcut);
  bar.Child(topName)->Append(entry);
}

// A separator: the text "-" and no shortcut.
void appendSeparator(fw::MenuBar& bar, const std::string& topName, const std::string& name) {
  auto separator = std::make_shared<fw::MenuItem>();
  separator->setName(name);
  separator->setAutoEnable(true);
  // No keyboard shortcut is set here, while the other two helpers set one even when it is empty.
  separator->setText("-");
  bar.Child(topName)->Append(separator);
}

}  // namespace

// Call order is bar order: Record, Edit, Help.
void Menu::Constructor() {
  Untitled0();
  Untitled2();
  Untitled3();
}

void Menu::Untitled0() {
  appendTopMenu(*this, "Record", true, MenuModule::RecordText());
  appendEntry(*this, "Record", "RecordStart", MenuModule::RecordStartText());
  appendEntry(*this, "Record", "RecordStop", MenuModule::RecordStopText());
}

void Menu::Untitled2() {
  appendTopMenu(*this, "Edit", false, CommonMenuModule::EditText());
  appendEntry(*this, "Edit", "EditCut", CommonMenuModule::EditCutText(), "Cmd+X");
  appendEntry(*this, "Edit", "EditCopy", CommonMenuModule::EditCopyText(), "Cmd+C");
  appendEntry(*this, "Edit", "EditPaste", CommonMenuModule::EditPasteText(), "Cmd+V");
  appendEntry(*this, "Edit", "EditClear", CommonMenuModule::EditClearText());
  appendSeparator(*this, "Edit", "EditSeparator");
  appendEntry(*this, "Edit", "EditSelectAll", CommonMenuModule::EditSelectAllText(), "Cmd+A");
}

void Menu::Untitled3() {
  appendTopMenu(*this, "Help", false, CommonMenuModule::HelpText());
  appendEntry(*this, "Help", "HelpWebsite", CommonMenuModule::HelpWebsiteText());
  appendEntry(*this, "Help", "HelpContact", CommonMenuModule::HelpContactText());
  appendEntry(*this, "Help", "HelpDocumentation", CommonMenuModule::HelpDocumentationText());
  appendEntry(*this, "Help", "HelpTranslate", CommonMenuModule::HelpTranslateText());
  appendSeparator(*this, "Help", "HelpSeparator");
  appendEntry<fw::AppleMenuItem>(*this, "Help", "AppleAbout", CommonMenuModule::AppleAboutText());
  appendEntry<fw::PrefsMenuItem>(*this, "Help", "ApplePreferences", CommonMenuModule::ApplePreferencesText());
  appendEntry<fw::QuitMenuItem>(*this, "Help", "AppleQuit", CommonMenuModule::AppleQuitText());
}

std::shared_ptr<class Menu> Menu() {
  // A function-local static is initialised once, on the first call, and C++ makes that
  // initialisation thread-safe; `class Menu` is needed because this function's name hides the
  // class's.
  static std::shared_ptr<class Menu> instance = std::make_shared<class Menu>();
  return instance;
}
