#pragma once
// Private to the framework: where the application stands once its end has begun from outside.

namespace fw::detail {

// A quit signal has been taken (main thread): no message box waits for a person from now on.
bool quitRequested();

// The X connection has broken: nothing can be shown and no event loop may run any more (the
// toolkit ends the process from inside its event processing).
bool displayLost();

}  // namespace fw::detail
