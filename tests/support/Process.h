#pragma once
// Child processes for tests: started without a shell, waited for with a time limit.

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

class Process {
 public:
  // Starts `argv[0]` (looked up in PATH) with `extraEnvironment` added to the current environment.
  // Standard output and error go to `logPath` when given, else they are discarded.
  Process(std::vector<std::string> argv, std::map<std::string, std::string> extraEnvironment = {},
          const std::string& logPath = {});
  ~Process();  // kills the process (SIGKILL) when it still runs
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  int pid() const { return pid_; }
  bool running();
  void signal(int sig);
  // Whether the process holds `sig` back or has a handler for it (as its /proc status says): from
  // then on that signal no longer ends it outright.
  bool takesSignal(int sig) const;
  // The exit status (or 128 + signal), or nothing when it has not ended within `limit`.
  std::optional<int> wait(std::chrono::milliseconds limit);
  // Ends it: SIGTERM, then SIGKILL after `grace`.
  void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

 private:
  int pid_ = -1;
  std::optional<int> status_;
};

struct CommandResult {
  int status = -1;
  std::string output;  // standard output
};

// Runs a command to its end (no shell) and returns its status and standard output.
CommandResult run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {},
                  std::chrono::milliseconds limit = std::chrono::seconds(60));

// Polls `condition` every 20 ms until it holds or `limit` passes; answers whether it held. The
// ceiling only matters when something is wrong: on a loaded machine a window may take many seconds.
template <typename F>
bool waitUntil(F condition, std::chrono::milliseconds limit = std::chrono::seconds(60));

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
bool fileExists(const std::string& path);
// The names of the entries of a folder.
std::set<std::string> entriesOf(const std::string& folder);

}  // namespace testsupport

#include <thread>

template <typename F>
bool testsupport::waitUntil(F condition, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
