// The menu handlers, bound by menu item name at start-up. None of them brings the application to
// the front, checks a state or reports anything: startRecording and stopRecording guard
// themselves, and the windows come up as they show themselves.

#include "app/AboutWindow.h"
#include "app/App.h"
#include "framework/System.h"
#include "framework/Website.h"
#include "preferences/MainWindow.h"

#include <string>

namespace {

// The maker's website, given to the browser without a scheme: the host alone or the host followed
// directly by a page's path.
void showWebsitePage(const std::string& path) { fw::ShowURL(fw::WebsiteHost() + path); }

}  // namespace

bool App::_HelpDocumentation_Action() {
  showWebsitePage("/contentsgrid.php");
  return true;
}

bool App::_AppleAbout_Action() {
  AboutWindow()->Show();
  return true;
}

bool App::_HelpTranslate_Action() {
  showWebsitePage("/translate.php");
  return true;
}

bool App::_AppleQuit_Action() {
  quitApplication();
  return true;
}

bool App::_ApplePreferences_Action() {
  MainWindow()->Show();
  return true;
}

bool App::_HelpContact_Action() {
  showWebsitePage("/contacts.php");
  return true;
}

bool App::_HelpWebsite_Action() {
  showWebsitePage("");
  return true;
}

bool App::_RecordStart_Action() {
  startRecording();
  return false;
}

bool App::_RecordStop_Action() {
  stopRecording();
  return false;
}
