// The status-bar item: the traffic-light icon, its tooltip and its seven-entry menu.

#include "framework/StatusItem.h"
#include "app/App.h"
#include "app/MenuModule.h"
#include "app/NSMenuItem.h"
#include "app/Pictures.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/StatusMenu.h"
#include "framework/Text.h"

#include <string>

namespace {

// Control+Option+Command (0x1C0000), the modifiers of the start and stop entries and of the hot keys.
constexpr std::int32_t kRecordModifierMask =
    fw::StatusMenuItem::kControlKeyMask | fw::StatusMenuItem::kOptionKeyMask | fw::StatusMenuItem::kCommandKeyMask;

// Every icon is a new 18 by 18 picture with the state's picture drawn in at its own size; what
// lies beyond 18 by 18 pixels is cut off. A missing picture leaves the icon blank.
std::shared_ptr<fw::Picture> iconFrom(const std::shared_ptr<fw::Picture>& statePicture) {
  auto icon = std::make_shared<fw::Picture>(18, 18, 32);
  if (statePicture) {
    icon->graphics().DrawPicture(*statePicture, 0, 0, fw::Graphics::kOwnSize, fw::Graphics::kOwnSize, 0, 0,
                                 fw::Graphics::kOwnSize, fw::Graphics::kOwnSize);
  }
  return icon;
}

}  // namespace

void App::createStatusItem() {
  auto fail = [this](const std::string& message) {
    displayMessage(message);
    quitApplication();
  };

  nSStatusItem_ = std::make_shared<fw::StatusItem>();
  if (!nSStatusItem_) return fail("The NS status item could not be created.");
  if (!fw::StatusItem::Available()) return fail("The NS status item is not available.");
  if (!nSStatusItem_->CreateMenu()) return fail("The NS status item menu could not be created.");

  nSStatusItem_->setToolTip(fw::ApplicationName() + " " + fw::Str(MajorVersion) + "." + fw::Str(MinorVersion));
  nSStatusItem_->setHighlightMode(true);
  nSStatusItem_->setImage(iconFrom(GreenPicture()));

  auto menu = std::make_shared<fw::StatusMenu>("");
  if (!menu) return fail("The NS menu could not be created.");

  // Entries by index; the separators have no text.
  const std::string texts[7] = {CommonMenuModule::AppleAboutText(),
                                CommonMenuModule::ApplePreferencesText(),
                                "",
                                MenuModule::RecordStartText(),
                                MenuModule::RecordStopText(),
                                "",
                                CommonMenuModule::AppleQuitText()};
  for (int i = 0; i < 7; ++i) {
    auto& entry = nSMenuItem_[static_cast<size_t>(i)];
    entry = std::make_shared<NSMenuItem>();
    if (!entry) return fail("The NS menu item could not be created.");
    bool separator = i == 2 || i == 5;
    if (separator) {
      entry->CreateSeparator();
    } else {
      entry->CreateMenuItem(texts[i], "");
    }
    if (i == 3 || i == 4) {
      entry->setKeyEquivalent(fw::Chr(i == 3 ? 13 : 27));
      entry->setKeyEquivalentModifierMask(kRecordModifierMask);
    }
    if (!separator) {
      entry->setEnabled(true);
      entry->setTag(i);
    }
    menu->addItem(entry);
  }
  nSStatusItem_->setMenu(menu);
}

void App::setStatusItemGreen() {
  if (nSStatusItem_) nSStatusItem_->setImage(iconFrom(GreenPicture()));
}

void App::setStatusItemYellow() {
  if (nSStatusItem_) nSStatusItem_->setImage(iconFrom(YellowPicture()));
}

void App::setStatusItemRed() {
  if (nSStatusItem_) nSStatusItem_->setImage(iconFrom(RedPicture()));
}
