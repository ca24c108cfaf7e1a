#include "preferences/CheckForUpdateModule.h"

#include "preferences/CheckForUpdateThread.h"
#include "preferences/PreferencesModule.h"

#include <memory>

namespace CheckForUpdateModule {

void checkForUpdate() {
  if (!PreferencesModule::checkForUpdate_) return;
  // The framework keeps the thread until its check has ended and ends it at quit; nothing here waits for it.
  auto thread = std::make_shared<CheckForUpdateThread>();
  thread->Run();
}

}  // namespace CheckForUpdateModule
