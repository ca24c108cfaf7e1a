#include "recording/SelectionWindow.h"

std::shared_ptr<class SelectionWindow> SelectionWindow() {
  return fw::implicitWindow<class SelectionWindow>("SelectionWindow");
}
