// The update check: not built yet.
#include "preferences/CheckForUpdateModule.h"

namespace CheckForUpdateModule {
void checkForUpdate() {}
}  // namespace CheckForUpdateModule
