// The global hot keys: not built yet.
#include "app/App.h"

void App::createHotKeys() {}
