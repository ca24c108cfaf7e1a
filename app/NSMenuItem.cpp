/*
 * Each tag is the entry's index in the status menu that createStatusItem builds; indexes 2 and 5
 * are separators, which get no tag, so no case handles them.
 */
#include "app/NSMenuItem.h"

#include "app/AboutWindow.h"
#include "app/App.h"
#include "framework/Application.h"
#include "preferences/MainWindow.h"

void NSMenuItem::Event_Action() {
  switch (tag()) {
    case 0:
      fw::BringApplicationToFront();
      AboutWindow()->Show();
      break;
    case 1:
      fw::BringApplicationToFront();
      MainWindow()->Show();
      break;
    case 3:
      fw::BringApplicationToFront();
      app().startRecording();
      break;
    case 4:
      fw::BringApplicationToFront();
      app().stopRecording();
      break;
    case 6:
      fw::BringApplicationToFront();
      app().quitApplication();
      break;
    default:
      break;
  }
}
