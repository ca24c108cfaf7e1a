#include "preferences/MainWindow.h"

std::shared_ptr<class MainWindow> MainWindow() { return fw::implicitWindow<class MainWindow>("MainWindow"); }
