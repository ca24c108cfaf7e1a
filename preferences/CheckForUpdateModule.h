#pragma once

namespace CheckForUpdateModule {
// Starts the background update check when the update setting is on; returns at once.
void checkForUpdate();
}  // namespace CheckForUpdateModule
