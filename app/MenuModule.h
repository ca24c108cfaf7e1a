#pragma once
// Localised texts of the menu entries, shared by the menu bar and the status-bar menu. Each asks
// the localised-string lookup anew under "<Module>.<Constant>" with its English default.

#include <string>

namespace CommonMenuModule {
std::string AppleAboutText();
std::string ApplePreferencesText();
std::string AppleQuitText();
std::string EditClearText();
std::string EditCopyText();
std::string EditCutText();
std::string EditPasteText();
std::string EditText();
std::string HelpDocumentationText();
std::string HelpTranslateText();
std::string HelpText();
std::string HelpWebsiteText();
std::string HelpContactText();
std::string EditSelectAllText();
}  // namespace CommonMenuModule

namespace MenuModule {
std::string RecordStartText();
std::string RecordStopText();
std::string RecordText();
}  // namespace MenuModule
