/*
 * Starts children with posix_spawnp and keeps track of them by pid. spawn builds the environment
 * and the standard descriptors; Process keeps the pid and, once waitpid has reaped the child, its
 * decoded status. run reads a child's output through a pipe until the child ends or its time runs
 * out. In Process, only running() reaps the child; wait, signal, stop and the destructor all go
 * through it, so status_ is set once and a Process never sends kill to a reaped pid.
 */
#include "tests/support/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {

// Entries of `extra` replace same-named ones, and entries without '=' are dropped. The result is
// sorted by name because it comes from a std::map.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> merged;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    auto eq = entry.find('=');
    if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (auto& [key, value] : extra) merged[key] = value;
  std::vector<std::string> result;
  for (auto& [key, value] : merged) result.push_back(key + "=" + value);
  return result;
}

// The pointers point into `texts`, so they are only valid while `texts` lives unchanged; spawn
// keeps argv and env alive until posix_spawnp returns.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (auto& t : texts) result.push_back(t.data());
  result.push_back(nullptr);
  return result;
}

int decodeStatus(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  // Killed by SIGKILL (9) gives 128 + 9 = 137, as shells report it.
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

int spawn(std::vector<std::string> argv, const std::map<std::string, std::string>& extra, int outFd, int errFd) {
  auto env = environmentWith(extra);
  auto argvp = pointers(argv);
  auto envp = pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is /dev/null, so a child never reads the test's own input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // With a negative descriptor the child keeps this process's stream.
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group, so a test's stop reaches everything it started.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argvp[0], &actions, &attributes, argvp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns its error number instead of setting errno.
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
  return pid;
}

}  // namespace

Process::Process(std::vector<std::string> argv, std::map<std::string, std::string> extraEnvironment,
                 const std::string& logPath) {
  // Both streams share one descriptor, and O_APPEND keeps their writes from overwriting each
  // other. Once the child holds its own dup2 copies, closing `fd` here is harmless.
  int fd = ::open(logPath.empty() ? "/dev/null" : logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  pid_ = spawn(std::move(argv), extraEnvironment, fd, fd);
  if (fd >= 0) ::close(fd);
}

Process::~Process() {
  if (running()) {
    ::kill(pid_, SIGKILL);
    // Waiting reaps the killed child so no zombie is left behind.
    wait(std::chrono::seconds(5));
  }
}

bool Process::running() {
  // After reaping, waitpid on this pid would no longer find this child, so the saved status
  // answers.
  if (status_) return false;
  int raw = 0;
  pid_t r = ::waitpid(pid_, &raw, WNOHANG);
  if (r == pid_) {
    status_ = decodeStatus(raw);
    return false;
  }
  // An error from waitpid (-1) reads as not running, with no status.
  return r == 0;
}

void Process::signal(int sig) {
  if (running()) ::kill(pid_, sig);
}

bool Process::takesSignal(int sig) const {
  // Signal numbers start at 1, so SIGTERM (15) is bit 14, 0x4000 in the hex masks of /proc status.
  const unsigned long long bit = 1ull << (sig - 1);
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) != 0 && line.rfind("SigCgt:", 0) != 0) continue;
    // Both prefixes are seven characters long; stoull skips the whitespace that follows them.
    if (std::stoull(line.substr(7), nullptr, 16) & bit) return true;
  }
  return false;
}

std::optional<int> Process::wait(std::chrono::milliseconds limit) {
  waitUntil([this] { return !running(); }, limit);
  return status_;
}

void Process::stop(std::chrono::milliseconds grace) {
  signal(SIGTERM);
  // An empty result means the process was still running after `grace`.
  if (!wait(grace)) {
    signal(SIGKILL);
    wait(std::chrono::seconds(5));
  }
}

CommandResult run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                  std::chrono::milliseconds limit) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_t pid = spawn(argv, environment, pipeFds[1], -1);
  ::close(pipeFds[1]);
  ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  CommandResult result;
  auto deadline = std::chrono::steady_clock::now() + limit;
  int raw = 0;
  bool ended = false;
  char buffer[4096];
  while (true) {
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(n));
    if (ended) break;
    if (::waitpid(pid, &raw, WNOHANG) == pid) {
      ended = true;
      // One more pass reads what the child wrote just before ending, then the loop breaks.
      continue;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
      ::close(pipeFds[0]);
      // On timeout, the output read so far is kept and the status is -1.
      result.status = -1;
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::close(pipeFds[0]);
  result.status = decodeStatus(raw);
  return result;
}

TempDir::TempDir() {
  // mkdtemp replaces the XXXXXX in place, hence the writable data().
  std::string pattern = (std::filesystem::temp_directory_path() / "screenreel-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Make read-only folders of a test removable again.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  // All errors are ignored, so a folder that cannot be removed is left behind silently.
  std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

std::set<std::string> entriesOf(const std::string& folder) {
  std::set<std::string> names;
  // Unlike the helpers above, this throws filesystem_error when the folder cannot be read.
  for (auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace testsupport
