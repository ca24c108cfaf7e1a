// The command that starts the program. Loading the program's libraries takes a noticeable time
// before any of its code runs, and a quit signal in that time would kill it outright. This small
// command, with no library to load, holds the quit signals back (blocked signals stay pending
// through exec) and then becomes the program, which takes them once its handlers are in place.
//
// Layout: <bundle>/bin/recorder (this command) starts <bundle>/libexec/recorder.

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <unistd.h>

int main(int, char** argv) {
  sigset_t quitSignals;
  sigemptyset(&quitSignals);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&quitSignals, signal);
  sigprocmask(SIG_BLOCK, &quitSignals, nullptr);

  // <bundle>/bin/recorder to <bundle>/libexec/recorder.
  static const char kProgram[] = "/libexec/recorder";
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - sizeof kProgram);
  char* bin = length > 0 ? (path[length] = '\0', std::strrchr(path, '/')) : nullptr;
  if (bin) *bin = '\0';
  char* bundle = bin ? std::strrchr(path, '/') : nullptr;
  if (!bundle) {
    std::fprintf(stderr, "recorder: cannot find where it is installed.\n");
    return 127;
  }
  std::strcpy(bundle, kProgram);
  execv(path, argv);
  std::fprintf(stderr, "recorder: cannot start %s: %s\n", path, std::strerror(errno));
  return 127;
}
