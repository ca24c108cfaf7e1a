// Recording control and frame capture: not built yet.
#include "app/App.h"

void App::startRecording() {}
void App::stopRecording() {}
void App::addScreenshotToMovie() {}
