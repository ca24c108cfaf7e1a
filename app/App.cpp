/*
 * Runs the application's life. createApplication makes the App, installs the menu bar, registers
 * the App and binds each menu name to its handler. Event_Open then loads the preferences, checks
 * for an update and builds the status item, the hot keys and the capture timer, in that order.
 * Quit requests from the menu and from the system's quit event go through quitApplication.
 */
#include "app/App.h"

#include "app/CarbonApplicationEvents.h"
#include "app/Menu.h"
#include "app/NSMenuItem.h"
#include "framework/Dispatch.h"
#include "framework/Errors.h"
#include "framework/HotKey.h"
#include "framework/StatusItem.h"
#include "framework/System.h"
#include "framework/Text.h"
#include "framework/Window.h"
#include "preferences/CheckForUpdateModule.h"
#include "preferences/PreferencesModule.h"
#include "recording/MainTimer.h"

#include <algorithm>

App::App() { Constructor(); }

App::~App() {
  // Everything is released explicitly and in this order before the base destructor runs; implicit
  // member destruction would go in the reverse of declaration order instead.
  for (auto& item : nSMenuItem_) item.reset();
  nSStatusItem_.reset();
  mainTimer_.reset();
  tickList_.clear();
  pictureList_.clear();
  carbonApplicationEvents_.reset();
  for (auto& key : carbonHotKey_) key.reset();
}

App& app() {
  // dynamic_cast yields null both when no application is registered and when the registered one is
  // not an App.
  auto* application = dynamic_cast<App*>(fw::currentApplication());
  if (!application) throw fw::NilObjectException("There is no application object.");
  return *application;
}

std::unique_ptr<fw::Application> createApplication() {
  auto application = std::make_unique<App>();
  application->setMenuBar(Menu());
  fw::registerApplication(application.get());
  App* a = application.get();
  // The handlers capture the raw pointer, so they stay valid only while the returned unique_ptr
  // keeps the object alive; the names must match the entry names Menu gives.
  a->_AddMenuHandler("HelpDocumentation", [a] { return a->_HelpDocumentation_Action(); });
  a->_AddMenuHandler("AppleAbout", [a] { return a->_AppleAbout_Action(); });
  a->_AddMenuHandler("HelpTranslate", [a] { return a->_HelpTranslate_Action(); });
  a->_AddMenuHandler("AppleQuit", [a] { return a->_AppleQuit_Action(); });
  a->_AddMenuHandler("ApplePreferences", [a] { return a->_ApplePreferences_Action(); });
  a->_AddMenuHandler("HelpContact", [a] { return a->_HelpContact_Action(); });
  a->_AddMenuHandler("HelpWebsite", [a] { return a->_HelpWebsite_Action(); });
  a->_AddMenuHandler("RecordStart", [a] { return a->_RecordStart_Action(); });
  a->_AddMenuHandler("RecordStop", [a] { return a->_RecordStop_Action(); });
  return application;
}

void App::Event_Open() {
  PreferencesModule::loadPreferences();
  CheckForUpdateModule::checkForUpdate();
  createStatusItem();
  createHotKeys();
  createMainTimer();
}

void App::Event_Close() {
  stopRecording();
  PreferencesModule::savePreferences();
}

bool App::Event_HandleAppleEvent(const fw::AppleEvent&, const std::string& eventClass, const std::string& eventID) {
  // The system's quit event goes through quitApplication like the menu's Quit; any other event
  // answers false.
  if (eventClass == "aevt" && eventID == "quit") {
    quitApplication();
    return true;
  }
  return false;
}

bool App::Event_UnhandledException(const fw::RuntimeException* error) {
  if (!error) {
    displayMessage("Unhandled exception");
    return true;
  }
  std::string report = "Type: " + error->typeName();
  report += fw::EndOfLine + std::string("Number: ") + fw::Str(error->ErrorNumber());
  if (!error->Message().empty()) report += fw::EndOfLine + std::string("Message: ") + error->Message();
  const auto& stack = error->Stack();
  int last = std::min<int>(3, static_cast<int>(stack.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    report += fw::EndOfLine;
    report += i == 0 ? "Stack: " : "- ";
    report += stack[static_cast<size_t>(i)];
    fw::RuntimeBackgroundTask();
  }
  displayMessage("Unhandled exception" + std::string(fw::EndOfLine) + report);
  return true;
}

void App::displayMessage(const std::string& message) {
  fw::BringApplicationToFront();
  fw::Beep();
  fw::MsgBox(message);
}

void App::quitApplication() {
  // Quitting at once would end the progress window's modal wait before its save has run, and the
  // stop command would then drop the recording unwritten: the quit waits until the movie is written.
  if (fw::_GetImplicitWindow("SavingWindow.SavingWindow")) {
    quitWhenSaved_ = true;
    return;
  }
  Quit(0);
}

void App::createMainTimer() { mainTimer_ = std::make_shared<MainTimer>(); }
