// The menu handlers: not built yet.
#include "app/App.h"

bool App::_HelpDocumentation_Action() { return true; }
bool App::_AppleAbout_Action() { return true; }
bool App::_HelpTranslate_Action() { return true; }
bool App::_AppleQuit_Action() {
  quitApplication();
  return true;
}
bool App::_ApplePreferences_Action() { return true; }
bool App::_HelpContact_Action() { return true; }
bool App::_HelpWebsite_Action() { return true; }
bool App::_RecordStart_Action() {
  startRecording();
  return false;
}
bool App::_RecordStop_Action() {
  stopRecording();
  return false;
}
