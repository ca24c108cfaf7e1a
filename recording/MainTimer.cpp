/*
 * Created off with a 1000 ms period; startRecording sets the real period and mode.
 */
#include "recording/MainTimer.h"

#include "app/App.h"

void MainTimer::Constructor() {
  setPeriod(1000);
  setMode(ModeOff);
}

void MainTimer::Event_Action() { app().addScreenshotToMovie(); }
