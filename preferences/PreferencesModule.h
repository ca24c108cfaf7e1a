#pragma once
// The settings values: module-wide, read and written in place by the whole program on the main
// thread. They hold 0, the empty text or False until loadPreferences assigns them at launch.

#include <cstdint>
#include <string>

namespace PreferencesModule {

extern std::int32_t numberOfFramesPerSecond_;  // frames captured per second (default 10)
extern std::int32_t framing_;                  // 0 stay fixed, 1 follow the mouse (default 0)
extern std::int32_t mouse_;                    // 0 hide the pointer, 1 show it (default 1)
extern std::string destinationFolder_;         // absolute path of the movies' folder
extern std::int32_t mainWindowLeft_;           // settings window's place; -1: not placed yet
extern std::int32_t mainWindowTop_;
extern bool checkForUpdate_;    // look for a new version at launch (default false)
extern bool resetPreferences_;  // delete the settings file at quit (never stored)

// The frame rates that the settings window offers.
inline constexpr std::int32_t kMinimumFramesPerSecond = 1;
inline constexpr std::int32_t kMaximumFramesPerSecond = 30;

// The frame rate that capture and movie writing use: numberOfFramesPerSecond_ within the rates the
// settings window offers. A hand-edited settings file can hold any number; 0 would lose the
// recording at the stop and a huge rate would make a save that never ends.
std::int32_t framesPerSecondInUse();

// Reads the settings file once, at launch; shows the settings window when no file was read.
void loadPreferences();
// Writes the settings file once, at quit, or deletes it when the reset is ticked.
void savePreferences();

}  // namespace PreferencesModule
