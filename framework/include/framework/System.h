#pragma once
// System services: time, sound, messages, localised texts, the pointer.

#include <cstdint>
#include <string>

namespace fw {

// Sixtieths of a second since the program started.
std::int32_t Ticks();

// Sounds the system beep.
void Beep();

// Shows `text` in a modal message box with one button; returns when the user has dismissed it.
// Safe to call from any thread: from another thread, and from work that another thread handed to
// the main thread (Thread::PostToMainThread), the box is shown on the main thread and the call
// returns without waiting for the user.
void MsgBox(const std::string& text);

// The translation of `key` for the user's language, or `defaultText` when there is none.
// Translations are files "<language>.strings" in the resources folder (see Localization.cpp).
std::string GetLocalizedString(const std::string& key, const std::string& defaultText,
                               const std::string& language = {});

// The pointer position in global screen pixels, origin at the main screen's top left.
int MouseX();
int MouseY();

// Opens a scheme-less web address ("host[:port]/path") in the user's browser as an http address.
void ShowURL(const std::string& address);

// The folder "Resources" in the parent of the folder that holds the executable.
std::string resourcesFolderPath();

}  // namespace fw
