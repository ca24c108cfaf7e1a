/*
 * app() throws NilObjectException when no App is registered, so a press at that time ends in that
 * exception.
 */
#include "app/CarbonApplicationEvents.h"

#include "app/App.h"
#include "framework/Application.h"

void CarbonApplicationEvents::Event_HotKeyPressed(std::int32_t, std::int32_t id) {
  if (id == 0) {
    fw::BringApplicationToFront();
    app().startRecording();
  } else if (id == 1) {
    fw::BringApplicationToFront();
    app().stopRecording();
  }
}
