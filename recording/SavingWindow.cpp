#include "recording/SavingWindow.h"

std::shared_ptr<class SavingWindow> SavingWindow() { return fw::implicitWindow<class SavingWindow>("SavingWindow"); }
