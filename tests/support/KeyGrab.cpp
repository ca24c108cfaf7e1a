/*
 * Drives the grab_key tool: KeyGrab starts it with --hold and waits for its log to say "grabbed",
 * while keyIsFree runs one --locks try and reads its exit status.
 */
#include "tests/support/KeyGrab.h"

#include <stdexcept>

namespace testsupport {

KeyGrab::KeyGrab(const XServer& server, const std::string& key) {
  std::string log = folder_.file("grab_key.log");
  holder_ = std::make_unique<Process>(std::vector<std::string>{GRAB_KEY_EXECUTABLE, "--hold", key},
                                      std::map<std::string, std::string>{{"DISPLAY", server.display()}}, log);
  // Waits up to waitUntil's default of 60 s. The holder ending early also ends the wait, so that
  // failure is thrown at once.
  bool held = waitUntil([&] { return readFile(log).find("grabbed") != std::string::npos || !holder_->running(); });
  if (!held || !holder_->running()) throw std::runtime_error("another client could not grab " + key);
}

bool keyIsFree(const XServer& server, const std::string& key) {
  auto result = server.x({GRAB_KEY_EXECUTABLE, "--locks", key});
  // Status 2 means the tool could not make the try at all; any other nonzero status means the key
  // is taken.
  if (result.status == 2) throw std::runtime_error("grab_key cannot try " + key);
  return result.status == 0;
}

}  // namespace testsupport
