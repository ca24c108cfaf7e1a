// A library that sends its process SIGTERM as it is loaded: preloaded (LD_PRELOAD) into a program,
// the signal comes while the program's libraries load, before any of its own code runs.
#include <csignal>

#include <unistd.h>

namespace {

__attribute__((constructor)) void terminateOnLoad() { ::kill(::getpid(), SIGTERM); }

}  // namespace
