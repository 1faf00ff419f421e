// until_mapped [--timeout SECONDS] PROGRAM [ARG...]
// Starts PROGRAM and prints the milliseconds from just before the fork until the X server maps
// its first top-level window, then the program's peak resident memory at that moment (kB):
// "MS KB". The program is then ended with SIGTERM. Exit 1 when nothing was mapped in time or the
// program ended first.
//
// Waiting on the server's own MapNotify, rather than polling for the window by name, costs the
// measured program nothing and has no polling interval to round the figure to. Without a window
// manager (a bare Xvfb) top-level windows are children of the root window, so one selection on
// the root sees them all; override-redirect windows (menus, tooltips) are not the main window.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

long PeakKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  double timeout = 30;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--timeout") == 0) {
    timeout = std::strtod(argv[2], nullptr);
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: until_mapped [--timeout SECONDS] PROGRAM [ARG...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "until_mapped: cannot open the display (is DISPLAY set?)\n");
    return 2;
  }
  const int xfd = XConnectionNumber(display);
  fcntl(xfd, F_SETFD, FD_CLOEXEC);
  XSelectInput(display, XDefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 2;
  }
  if (child == 0) {
    execvp(argv[first], argv + first);
    std::perror(argv[first]);
    _exit(127);
  }

  int result = 1;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("%.3f %ld\n", ms, PeakKilobytes(child));
        result = 0;
        break;
      }
    }
    if (result == 0) break;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "until_mapped: %s ended (status %d) before mapping a window\n",
                   argv[first], status);
      XCloseDisplay(display);
      return 1;
    }
    if (std::chrono::duration<double>(Clock::now() - start).count() > timeout) {
      std::fprintf(stderr, "until_mapped: no window of %s mapped within %g s\n", argv[first],
                   timeout);
      break;
    }
    pollfd wait{xfd, POLLIN, 0};
    poll(&wait, 1, 20);
  }
  std::fflush(stdout);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  return result;
}
