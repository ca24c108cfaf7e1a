// The settings values and their file "<configuration folder>/<application name>": lines
// "KEY = value", read once at launch and written whole once at quit.
#include "preferences/PreferencesModule.h"

#include "app/App.h"
#include "framework/Application.h"
#include "framework/Errors.h"
#include "framework/FolderItem.h"
#include "framework/Text.h"
#include "framework/TextOutputStream.h"
#include "preferences/CommonPreferencesModule.h"
#include "preferences/MainWindow.h"

#include <algorithm>

namespace PreferencesModule {

std::int32_t numberOfFramesPerSecond_ = 0;
std::int32_t framing_ = 0;
std::int32_t mouse_ = 0;
std::string destinationFolder_;
std::int32_t mainWindowLeft_ = 0;
std::int32_t mainWindowTop_ = 0;
bool checkForUpdate_ = false;
bool resetPreferences_ = false;

using namespace CommonPreferencesModule;

std::int32_t framesPerSecondInUse() {
  return std::clamp(numberOfFramesPerSecond_, kMinimumFramesPerSecond, kMaximumFramesPerSecond);
}

namespace {

// A line feed would end a line early and make the rest of the value a line of its own, a setting
// of its choosing at the next launch: a text holding one is not stored (its key then gets the
// default at the next launch).
std::string storableText(const std::string& text) { return fw::InStr(text, "\n") > 0 ? std::string() : text; }

}  // namespace

void loadPreferences() {
  auto preferencesFolder = fw::SpecialFolder::Preferences();
  if (!preferencesFolder) {
    app().displayMessage("The \"Preferences\" folder does not exist.");
  } else {
    loadFile(preferencesFolder->Child(fw::ApplicationName()));
  }

  mainWindowLeft_ = isValueOfVariableDefined("MAINWINDOWLEFT") ? getIntegerOfVariable("MAINWINDOWLEFT") : -1;
  mainWindowTop_ = isValueOfVariableDefined("MAINWINDOWTOP") ? getIntegerOfVariable("MAINWINDOWTOP") : -1;
  numberOfFramesPerSecond_ =
      isValueOfVariableDefined("NUMBEROFFRAMESPERSECOND") ? getIntegerOfVariable("NUMBEROFFRAMESPERSECOND") : 10;
  if (isValueOfVariableDefined("DESTINATIONFOLDER")) {
    destinationFolder_ = getStringOfVariable("DESTINATIONFOLDER");
  } else {
    auto desktop = fw::SpecialFolder::Desktop();
    destinationFolder_ = fw::requireObject(desktop, "There is no Desktop folder.")->AbsolutePath();
  }
  framing_ = isValueOfVariableDefined("FRAMING") ? getIntegerOfVariable("FRAMING") : 0;
  mouse_ = isValueOfVariableDefined("MOUSE") ? getIntegerOfVariable("MOUSE") : 1;
  checkForUpdate_ = isValueOfVariableDefined("CHECKFORUPDATE") ? getBooleanOfVariable("CHECKFORUPDATE") : false;

  if (!isFileLoaded()) {
    fw::BringApplicationToFront();
    MainWindow()->Show();
  }
}

void savePreferences() {
  auto preferencesFolder = fw::SpecialFolder::Preferences();
  if (!preferencesFolder) {
    app().displayMessage("The \"Preferences\" folder does not exist.");
    return;
  }
  auto file = preferencesFolder->Child(fw::ApplicationName());
  if (!file) {
    app().displayMessage("The preferences file does not exist.");
    return;
  }
  if (resetPreferences_) {
    file->Delete();
    return;
  }

  auto stream = fw::TextOutputStream::Create(*file);
  file->setMacCreator(fw::ApplicationCreatorCode());
  if (!stream) {
    app().displayMessage("The preferences file could not be created.");
    return;
  }
  // Always all nine, in this order. Reading goes by key, so files of other versions still load.
  stream->WriteLine("APPLICATIONNAME = " + fw::ApplicationName());
  stream->WriteLine("APPLICATIONVERSION = " + fw::Str(app().MajorVersion) + "." + fw::Str(app().MinorVersion));
  stream->WriteLine("MAINWINDOWLEFT = " + fw::Str(mainWindowLeft_));
  stream->WriteLine("MAINWINDOWTOP = " + fw::Str(mainWindowTop_));
  stream->WriteLine("NUMBEROFFRAMESPERSECOND = " + fw::Str(numberOfFramesPerSecond_));
  stream->WriteLine("DESTINATIONFOLDER = " + storableText(destinationFolder_));
  stream->WriteLine("FRAMING = " + fw::Str(framing_));
  stream->WriteLine("MOUSE = " + fw::Str(mouse_));
  stream->WriteLine("CHECKFORUPDATE = " + getStringFromBoolean(checkForUpdate_));
  stream->Flush();
  stream->Close();
  // The old file is still whole when any of this failed; the user is told the new one is not there.
  if (stream->LastErrorCode() != 0) app().displayMessage("The preferences file could not be created.");
}

}  // namespace PreferencesModule
