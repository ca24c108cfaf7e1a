#include "app/AboutWindow.h"

std::shared_ptr<class AboutWindow> AboutWindow() { return fw::implicitWindow<class AboutWindow>("AboutWindow"); }
