#include "app/App.h"
#include "framework/Application.h"

int main(int argc, char** argv) {
  // Before anything else: from here on a quit signal is a request to quit, never a sudden death.
  fw::catchQuitSignals();
  return fw::runApplication(argc, argv, createApplication);
}
