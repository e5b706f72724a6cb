// Programs a test starts (a display server, a window manager, small clients): started with
// fork and exec, optionally as another user, and ended by their own process id when the object
// goes (SIGTERM, then SIGKILL after a second).
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vardex::testing {

// Whether a program is on PATH.
inline bool HaveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find(':', start);
    if (end == std::string::npos) end = rest.size();
    const std::string candidate = rest.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

struct ChildOptions {
  std::vector<std::pair<std::string, std::string>> environment;  // set in the child
  std::optional<uid_t> user;                                     // run as this user (and group)
  std::optional<gid_t> group;
  std::string output = "/dev/null";  // stdout and stderr
  int keepFd = -1;                   // a descriptor the child inherits
};

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {}) {
    // Everything is prepared before the fork: the child of a threaded process only makes
    // async-signal-safe calls.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      const bool replaced = std::any_of(options.environment.begin(), options.environment.end(),
                                        [&](const auto& pair) { return pair.first == name; });
      if (!replaced) environment.push_back(text);
    }
    for (const auto& [name, value] : options.environment) environment.push_back(name + "=" + value);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const char* output = options.output.c_str();
    pid_ = ::fork();
    if (pid_ != 0) return;
    const int out = ::open(output, O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    if (options.group && ::setgid(*options.group) != 0) ::_exit(126);
    if (options.user && (::setgroups(0, nullptr) != 0 || ::setuid(*options.user) != 0))
      ::_exit(126);
    ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}
  ChildProcess& operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
      End();
      pid_ = std::exchange(other.pid_, -1);
    }
    return *this;
  }
  ~ChildProcess() { End(); }

  pid_t Pid() const { return pid_; }
  bool Running() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  // Waits for the end; the exit status, or -1.
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void End() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Runs a program to its end; its exit status (-1 when it could not run).
inline int RunProgram(const std::vector<std::string>& argv, const ChildOptions& options = {}) {
  ChildProcess child(argv, options);
  return child.Wait();
}

}  // namespace vardex::testing
