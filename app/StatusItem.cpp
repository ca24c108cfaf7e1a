// The status-bar item: not built yet.
#include "app/App.h"

void App::createStatusItem() {}
void App::setStatusItemGreen() {}
void App::setStatusItemRed() {}
void App::setStatusItemYellow() {}
