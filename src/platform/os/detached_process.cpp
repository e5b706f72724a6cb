#include "platform/os/detached_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/os/unique_fd.h"

extern char** environ;

namespace vardex::platform::os {
namespace {

// The grandchild reports the errno of a failed step through the pipe; a successful exec closes
// the pipe's write end (close-on-exec), so the parent reads end-of-file.
[[noreturn]] void ReportAndExit(int reportFd, int error) {
  (void)!::write(reportFd, &error, sizeof error);
  ::_exit(127);
}

[[noreturn]] void RunGrandchild(int reportFd, const char* program, const char* folder) {
  if (::chdir(folder) != 0) ReportAndExit(reportFd, errno);
  const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (devNull < 0 || ::dup2(devNull, STDIN_FILENO) < 0) ReportAndExit(reportFd, errno);
  char* const argv[] = {const_cast<char*>(program), nullptr};
  ::execve(program, argv, environ);
  ReportAndExit(reportFd, errno);
}

// The intermediate process: a new session, then the grandchild, then gone.
[[noreturn]] void RunIntermediate(int reportFd, const char* program, const char* folder) {
  if (::setsid() < 0) ReportAndExit(reportFd, errno);
  const pid_t pid = ::fork();
  if (pid < 0) ReportAndExit(reportFd, errno);
  if (pid == 0) RunGrandchild(reportFd, program, folder);
  ::_exit(0);
}

int ReadReport(int fd) {
  int error = 0;
  size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(&error);
  while (got < sizeof error) {
    const ssize_t n = ::read(fd, bytes + got, sizeof error - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    got += static_cast<size_t>(n);
  }
  return got == sizeof error ? error : 0;
}

}  // namespace

bool IsExecutableFile(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return ::access(path.c_str(), X_OK) == 0;
}

int StartDetached(const std::filesystem::path& program,
                  const std::filesystem::path& workingFolder) {
  // Everything the children use is prepared before fork: they may not allocate.
  const std::string programText = program.string();
  const std::string folderText = workingFolder.string();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
  UniqueFd readEnd(fds[0]);
  UniqueFd writeEnd(fds[1]);
  const pid_t pid = ::fork();
  if (pid < 0) return errno;
  if (pid == 0) {
    RunIntermediate(writeEnd.Get(), programText.c_str(), folderText.c_str());
  }
  writeEnd.Reset();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The grandchild may still hold the write end until its exec; the read waits for that.
  return ReadReport(readEnd.Get());
}

}  // namespace vardex::platform::os
