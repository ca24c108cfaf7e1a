/*
 * Defines each text function with one macro, which stringizes the module and function names and
 * joins them into the lookup key.
 */
#include "app/MenuModule.h"

#include "framework/System.h"

#define LOCALIZED_TEXT(module, name, english) \
  std::string name() { return fw::GetLocalizedString(#module "." #name, english, ""); }

namespace CommonMenuModule {
// The first argument only feeds the key and must be typed to match the enclosing namespace by
// hand: this one looks up CommonMenuModule.AppleAboutText, falling back to "About...".
LOCALIZED_TEXT(CommonMenuModule, AppleAboutText, "About...")
LOCALIZED_TEXT(CommonMenuModule, ApplePreferencesText, "Preferences...")
LOCALIZED_TEXT(CommonMenuModule, AppleQuitText, "Quit")
LOCALIZED_TEXT(CommonMenuModule, EditClearText, "Clear")
LOCALIZED_TEXT(CommonMenuModule, EditCopyText, "Copy")
LOCALIZED_TEXT(CommonMenuModule, EditCutText, "Cut")
LOCALIZED_TEXT(CommonMenuModule, EditPasteText, "Paste")
LOCALIZED_TEXT(CommonMenuModule, EditText, "Edit")
LOCALIZED_TEXT(CommonMenuModule, HelpDocumentationText, "Read the documentation...")
LOCALIZED_TEXT(CommonMenuModule, HelpTranslateText, "Translate into another language...")
LOCALIZED_TEXT(CommonMenuModule, HelpText, "Help")
LOCALIZED_TEXT(CommonMenuModule, HelpWebsiteText, "Go to the website...")
LOCALIZED_TEXT(CommonMenuModule, HelpContactText, "Contact us...")
LOCALIZED_TEXT(CommonMenuModule, EditSelectAllText, "Select all")
}  // namespace CommonMenuModule

namespace MenuModule {
// This one looks up MenuModule.RecordStartText, falling back to "Start recording...".
LOCALIZED_TEXT(MenuModule, RecordStartText, "Start recording...")
LOCALIZED_TEXT(MenuModule, RecordStopText, "Stop recording")
LOCALIZED_TEXT(MenuModule, RecordText, "Record")
}  // namespace MenuModule
