#pragma once
// Private to the framework: the desktop services of the running program (DesktopServices.h): the
// toolkit's message box, beep, browser hand-over and folder chooser, the Resources folder of the
// program's bundle and the website host the program was built with.

#include "framework/qt/DesktopServices.h"

namespace fw::detail {

class SystemDesktop : public DesktopServices {
 public:
  void showMessage(const std::string& text) override;
  void messageBoxShown(QWidget& box, const std::string& text) override;
  void beep() override;
  void openURL(const std::string& address) override;
  std::optional<std::string> chooseFolder() override;
  std::string resourcesFolder() override;
  std::string websiteHost() override;
};

}  // namespace fw::detail
