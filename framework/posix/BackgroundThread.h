#pragma once
// Private to the framework: threads that do background work for the main thread.

namespace fw::detail {

// Marks the calling thread as batch work: the scheduler gives it the same share of the processor,
// but its wake-ups never preempt a running thread. Without this, a helper woken by the main thread
// (to pack the frame just captured, say) is often put on the main thread's own core on a busy
// machine and runs there first, and the capture waits for it. Does nothing where the system has
// no such class.
void markAsBackgroundThread();

}  // namespace fw::detail
