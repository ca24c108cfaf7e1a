/*
 * Puts the calling thread in SCHED_BATCH, whose only static priority is 0; a refusal is ignored.
 */
#include "framework/posix/BackgroundThread.h"

#include <pthread.h>
#include <sched.h>

namespace fw::detail {

void markAsBackgroundThread() {
#if defined(SCHED_BATCH)
  sched_param parameters{};
  parameters.sched_priority = 0;
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &parameters);
#endif
}

}  // namespace fw::detail
