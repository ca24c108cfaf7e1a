// The two global hot keys: Control+Option+Command+Return starts a recording (identifier 0) and
// Control+Option+Command+Escape stops it (identifier 1), whichever application is in front.
#include "app/App.h"
#include "app/CarbonApplicationEvents.h"
#include "framework/Application.h"
#include "framework/HotKey.h"
#include "framework/KeyCodes.h"

namespace {

// 6400: Control, Option and Command held together, Shift not.
constexpr std::int32_t kHotKeyModifiers = fw::ControlKeyMask | fw::OptionKeyMask | fw::CommandKeyMask;
// The character each hot key's key types, by identifier: Return, Escape.
constexpr std::int32_t kHotKeyCharacters[2] = {13, 27};

}  // namespace

void App::createHotKeys() {
  // The layout's table is read once, here: the keys keep the codes of the layout current at launch.
  auto keyCodes = fw::KeyCodes::create();
  if (!keyCodes) {
    displayMessage("The key codes could not be created.");
    quitApplication();
    return;
  }
  carbonApplicationEvents_ = std::make_shared<CarbonApplicationEvents>();
  if (!carbonApplicationEvents_) {
    displayMessage("The carbon application events could not be created.");
    quitApplication();
    return;
  }
  carbonApplicationEvents_->Listen();
  for (std::int32_t id = 0; id < 2; ++id) {
    auto& hotKey = carbonHotKey_[static_cast<size_t>(id)];
    hotKey = fw::HotKey::create();
    if (!hotKey) {
      displayMessage("The carbon hot key could not be created.");
      quitApplication();
      return;
    }
    // The key code goes in unchecked: a layout without the key gives -1, which AddKey refuses.
    hotKey->AddKey(keyCodes->AsciiToKeyCode(kHotKeyCharacters[id]), kHotKeyModifiers,
                   static_cast<std::int32_t>(fw::OSTypeFromString(fw::ApplicationCreatorCode())), id);
    // A key another program holds only goes without: the rest of the program works.
    if (hotKey->LastError() != 0) displayMessage("The carbon hot key could not be added.");
  }
  keyCodes.reset();
}
