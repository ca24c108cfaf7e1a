#pragma once
// Another X client holding a key combination on a test's X server, as a second program on the
// desktop would (tests/tools/grab_key).

#include "tests/support/Process.h"
#include "tests/support/XServer.h"

#include <memory>
#include <string>

namespace testsupport {

// Holds Control+Alt+Super+`key` (a key symbol name such as "Escape"; CapsLock and NumLock off)
// while it lives. Throws when the grab cannot be made.
class KeyGrab {
 public:
  KeyGrab(const XServer& server, const std::string& key);

 private:
  TempDir folder_;
  std::unique_ptr<Process> holder_;
};

// Whether another client could grab Control+Alt+Super+`key` in every CapsLock/NumLock state right
// now (the try lets go at once).
bool keyIsFree(const XServer& server, const std::string& key);

}  // namespace testsupport
