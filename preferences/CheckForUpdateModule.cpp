#include "preferences/CheckForUpdateModule.h"

#include "preferences/CheckForUpdateThread.h"
#include "preferences/PreferencesModule.h"

#include <memory>

namespace CheckForUpdateModule {

void checkForUpdate() {
  if (!PreferencesModule::checkForUpdate_) return;
  // The thread keeps itself alive until its check has ended; nobody waits for it.
  auto thread = std::make_shared<CheckForUpdateThread>();
  thread->Run();
}

}  // namespace CheckForUpdateModule
