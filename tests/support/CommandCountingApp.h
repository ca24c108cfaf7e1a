#pragma once
// An application object that counts the start and stop commands instead of recording.

#include "app/App.h"

namespace testsupport {

class CommandCountingApp : public App {
 public:
  void startRecording() override { ++starts; }
  void stopRecording() override { ++stops; }

  int starts = 0;
  int stops = 0;
};

}  // namespace testsupport
