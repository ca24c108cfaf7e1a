#pragma once
// Guarded calls into program code. The framework calls every event handler through `guarded`:
// an error escaping it goes to the application's Event_UnhandledException and the program goes on.

#include <functional>

namespace fw {

// Runs `handler`; an escaping error is reported and swallowed. Answers false when one escaped.
bool guarded(const std::function<void()>& handler);

// The same for handlers with a Boolean answer; `fallback` is answered when an error escaped.
bool guardedBool(const std::function<bool()>& handler, bool fallback);

// Gives the framework a chance to run other work (pending timers, painting, sockets) from inside
// a long loop on the main thread. Does nothing on other threads. Cheap to call often.
void RuntimeBackgroundTask();

}  // namespace fw
