#pragma once
// Hooks through which tests see and answer what would otherwise need a person at the screen.
// Each hook, while set, replaces the real behaviour; pass an empty function to restore it.
//
// They belong to the test desktop (TestDesktop.cpp), which the first of these calls puts in place
// of the program's own desktop services. Without a hook it behaves as the program's own, except
// that every message box it shows carries its text in the X property kMessageProperty, where a
// test, in this process or another, reads it.

#include <functional>
#include <optional>
#include <string>

namespace fw::testing {

// The X property (UTF-8 text) holding a message box's text.
inline constexpr const char* kMessageProperty = "_SCREENREEL_MESSAGE";

// Puts the test desktop in place, without any hook; done by each setter below as well.
void useTestDesktop();

// Message boxes: the hook receives the text and the box counts as dismissed at once.
void setMessageBoxHook(std::function<void(const std::string& text)> hook);
// The system beep.
void setBeepHook(std::function<void()> hook);
// Web addresses handed to ShowURL.
void setShowURLHook(std::function<void(const std::string& address)> hook);
// The folder chooser: the hook answers the chosen folder's path, or nothing for a cancel.
void setSelectFolderHook(std::function<std::optional<std::string>()> hook);
// The resources folder (pictures, translations).
void setResourcesFolder(std::optional<std::string> path);
// The maker's website host that WebsiteHost answers ("127.0.0.1:port" of a test server).
void setWebsiteHost(std::optional<std::string> host);

}  // namespace fw::testing
