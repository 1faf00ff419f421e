/*
 * Runs a program in a forked child with both output pipes redirected, drains stdout and stderr
 * together through poll until both reach end of stream, then reaps the child and turns its wait
 * status into one number. FaultShimEnvironment builds the extra settings that RunProgram's
 * environment argument expects for preloading the fault shim.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace ostrel::test {

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment,
                         const std::function<void(int pid)>& whileRunning) {
  ProcessResult result;
  int out[2];
  int err[2];
  // On pipe failure the result keeps status -1 and empty outputs.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return result;
  // Flushing before fork keeps buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (const auto& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execve(program.c_str(), argv.data(), environ);
    // Reached only when execve fails, so such a run reports status 127.
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  if (whileRunning) whileRunning(pid);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    // No timeout: the loop waits until data arrives or both writers close.
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A signal death becomes 128 plus its number, e.g. SIGKILL (9) gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::vector<std::string> FaultShimEnvironment() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  // An existing ASAN_OPTIONS is kept and extended with ':', e.g. "detect_leaks=0" becomes
  // "detect_leaks=0:verify_asan_link_order=0".
  return {"LD_PRELOAD=" OSTREL_FAULT_SHIM, std::string("ASAN_OPTIONS=") +
                                               (asan ? std::string(asan) + ":" : "") +
                                               "verify_asan_link_order=0"};
}

}  // namespace ostrel::test
