// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/bench/startup_bench.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/bench/sessions.h"
#include "tests/bench/xvfb.h"

namespace bench {
namespace {

// Times a program from just before its fork to a time stamp that comes back through a pipe from
// the probe preloaded into it, and samples its peak memory. process_start gets the display first,
// then calls run_once for each iteration; run_once starts the child, waits for the stamp, reads
// the memory, asks the child to quit and reaps it. CLOCK_MONOTONIC is shared by the processes of
// one machine, which is what lets a stamp taken in the child be set against one taken here.
std::int64_t monotonic_ns() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Skips the six characters of "VmHWM:"; strtol passes over the blanks and stops at the unit, so
// "20480 kB" gives 20480. The result is 0 when there is no such line, as for a process that has
// already exited.
long high_water_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

struct Outcome {
  std::int64_t start_ns = -1;  // to the frame; -1 if it never came
  long peak_rss_kib = 0;
  int status = -1;
};

Outcome run_once(const std::string& program, int frame, const std::string& display) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  const std::string fd_var = "OXTAVEL_PROBE_FD=" + std::to_string(fds[1]);
  const std::string frame_var = "OXTAVEL_PROBE_FRAME=" + std::to_string(frame);
  const std::string display_var = "DISPLAY=" + display;
  const std::string preload_var = std::string("LD_PRELOAD=") + OXTAVEL_PRESENT_PROBE;
  // This becomes the child's whole environment; nothing else is inherited. The entries point into
  // the strings above, which must outlive the execve.
  std::vector<const char*> env{display_var.c_str(), preload_var.c_str(), fd_var.c_str(), frame_var.c_str()};
  if (const char* path = getenv("PATH")) {
    // Static, because env still points into it after this block ends.
    static std::string path_var;
    path_var = std::string("PATH=") + path;
    env.push_back(path_var.c_str());
  }
  env.push_back(nullptr);

  const std::string& folder = assets_dir();
  const pid_t parent = getpid();
  // Taken once the strings and the folder are ready, so that preparing them is not timed.
  const std::int64_t t0 = monotonic_ns();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Had the parent died before the prctl, no death signal would ever come.
    if (getppid() != parent) _exit(127);
    fcntl(fds[1], F_SETFD, 0);  // the probe's end stays open across exec
    const int quiet = open("/dev/null", O_RDWR);
    dup2(quiet, 0);
    dup2(quiet, 1);
    if (chdir(folder.c_str()) != 0) _exit(126);
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execve(program.c_str(), argv, const_cast<char* const*>(env.data()));
    _exit(127);
  }
  // Without this copy, a child that exits early ends the pipe: poll wakes at once, read returns 0
  // and start_ns stays -1.
  close(fds[1]);
  Outcome out;
  if (pid < 0) {
    close(fds[0]);
    return out;
  }
  pollfd wait_for{fds[0], POLLIN, 0};
  std::int64_t t1 = 0;
  if (poll(&wait_for, 1, 20000) == 1 && read(fds[0], &t1, sizeof t1) == sizeof t1) out.start_ns = t1 - t0;
  close(fds[0]);
  // A moment of its steady state (the game's main loop), so that the peak
  // covers more than start-up; then SDL turns SIGTERM into its quit event.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The high-water mark of the program's own memory since its exec. (The
  // child's rusage would also count the copy of this benchmark it began as.)
  out.peak_rss_kib = high_water_kib(pid);
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pid_t reaped = 0;
  while ((reaped = wait4(pid, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (reaped != pid) {
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    out.status = -1;
  } else {
    // Death by a signal gives -1, a failure to the caller just like a forced kill.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return out;
}

}  // namespace

void process_start(benchmark::State& st, const std::string& program, int frame, platform::Size size) {
  const std::string& display = xvfb_display(size);
  double peak_sum = 0, peak_max = 0;
  for (auto _ : st) {
    const Outcome out = run_once(program, frame, display);
    if (out.start_ns < 0 || out.status != 0) {
      st.SkipWithError(("no frame " + std::to_string(frame) + " from " + program +
                        ", or it did not end cleanly (status " + std::to_string(out.status) + ")")
                           .c_str());
      return;
    }
    // Manual times are in seconds: 250000000 ns becomes 0.25.
    st.SetIterationTime(static_cast<double>(out.start_ns) / 1e9);
    const double mib = static_cast<double>(out.peak_rss_kib) / 1024.0;
    peak_sum += mib;
    peak_max = std::max(peak_max, mib);
  }
  // Avoids dividing by zero. Peaks of 40 and 44 MiB give a mean of 42 and a maximum of 44.
  if (st.iterations() > 0) {
    st.counters["peak_rss_MiB"] = peak_sum / static_cast<double>(st.iterations());
    st.counters["peak_rss_max_MiB"] = peak_max;
  }
}

}  // namespace bench
