#pragma once

#include "framework/MenuBar.h"

#include <memory>

// The menu bar (not built yet).
class Menu : public fw::MenuBar {};

// The one menu-bar instance, created on the first call.
std::shared_ptr<class Menu> Menu();
