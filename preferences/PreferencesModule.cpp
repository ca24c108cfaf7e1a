// The settings store: not built yet; the values keep their defaults.
#include "preferences/PreferencesModule.h"

namespace PreferencesModule {

std::int32_t numberOfFramesPerSecond_ = 0;
std::int32_t framing_ = 0;
std::int32_t mouse_ = 0;
std::string destinationFolder_;
std::int32_t mainWindowLeft_ = 0;
std::int32_t mainWindowTop_ = 0;
bool checkForUpdate_ = false;
bool resetPreferences_ = false;

void loadPreferences() {
  numberOfFramesPerSecond_ = 10;
  framing_ = 0;
  mouse_ = 1;
  mainWindowLeft_ = -1;
  mainWindowTop_ = -1;
}

void savePreferences() {}

}  // namespace PreferencesModule
