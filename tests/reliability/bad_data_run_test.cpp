// SPDX-License-Identifier: GPL-3.0-or-later
// Broken data files given to the real program, with SDL's dummy video
// driver: a non-zero status and one line on stderr naming the file; never
// a signal, never a hang.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/data_dir.h"

namespace {

using namespace std::chrono_literals;
using support::BadFile;
using support::Damage;
using support::DataDir;

struct Outcome {
  bool timed_out = false;
  bool exited = false;
  int status = -1;
  int signal = 0;
  std::string err;
  std::vector<std::string> err_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

const char* const setpriv = "/usr/bin/setpriv";

// Runs `program` in `dir`; `meanwhile` runs once it has started and may
// end the wait early by returning false. A program built for another
// machine runs under its emulator (OXTAVEL_EMULATOR, empty for a build of
// this machine's own), which the kernel may not start by itself.
Outcome run_game(const std::string& dir, const std::string& program, bool as_nobody,
                 const std::function<bool(pid_t)>& meanwhile = {}, std::chrono::milliseconds limit = 20s) {
  const std::string err_path = dir + ".stderr";
  std::vector<const char*> command;
  if (as_nobody) command = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
  if (OXTAVEL_EMULATOR[0] != '\0') command.push_back(OXTAVEL_EMULATOR);
  command.push_back(program.c_str());
  command.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_RDWR);
    if (err < 0 || null < 0 || ::chdir(dir.c_str()) != 0) ::_exit(125);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err, 2);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::execv(command[0], const_cast<char* const*>(command.data()));
    ::_exit(126);
  }
  Outcome out;
  if (pid < 0) return out;
  int status = 0;
  bool done = false;
  if (meanwhile && !meanwhile(pid)) done = ::waitpid(pid, &status, WNOHANG) == pid;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done) {
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      out.timed_out = true;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(5ms);
  }
  out.exited = WIFEXITED(status);
  out.status = out.exited ? WEXITSTATUS(status) : -1;
  out.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  std::ifstream in(err_path);
  out.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::remove(err_path.c_str());
  return out;
}

// Counts the reads of one file by anybody: each ends in closing the file
// unwritten. The close image is read once in start-up and again on every
// pass of the main loop, so its second read means the program is in the
// loop, with SDL's signal handlers long installed.
class ReadWatch {
 public:
  explicit ReadWatch(const std::string& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0 || ::inotify_add_watch(fd_, path.c_str(), IN_CLOSE_NOWRITE) < 0)
      ADD_FAILURE() << "cannot watch " << path << ": " << std::strerror(errno);
  }
  ~ReadWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadWatch(const ReadWatch&) = delete;
  ReadWatch& operator=(const ReadWatch&) = delete;

  // Until the file has been read `reads` times in all, as long as `pid`
  // runs (it is not reaped): false if it ended or `limit` passed first.
  bool wait_for(int reads, pid_t pid, std::chrono::milliseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (reads_ < reads) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid)
        return false;
      if (fd_ < 0 || std::chrono::steady_clock::now() > deadline) return false;
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, 10) <= 0) continue;
      alignas(inotify_event) char buffer[4096];
      for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
        for (const char* at = buffer; at < buffer + got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(at);
          if (event->mask & IN_CLOSE_NOWRITE) ++reads_;
          at += sizeof(inotify_event) + event->len;
        }
      }
    }
    return true;
  }

 private:
  int fd_;
  int reads_ = 0;
};

// Whether the user nobody can run the program where it was built: a clone
// under a private home folder may not let it in.
bool nobody_can_run(const std::string& program) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(setpriv, setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/test", "-x",
            program.c_str(), static_cast<char*>(nullptr));
    ::_exit(126);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void expect_one_line_failure(const Outcome& o, const std::string& file, const std::string& dir) {
  EXPECT_FALSE(o.timed_out) << "the program hung";
  ASSERT_TRUE(o.exited) << "ended by signal " << o.signal << "; stderr: " << o.err;
  EXPECT_NE(o.status, 0);
  const auto lines = o.err_lines();
  ASSERT_EQ(lines.size(), 1u) << "stderr: " << o.err;
  // It names the file and the folder the program ran in, as getcwd gives it.
  const std::string start =
      "oxtavel: cannot use data file \"" + file + "\" in " + std::filesystem::canonical(dir).string() + ": ";
  EXPECT_TRUE(lines[0].starts_with(start)) << lines[0] << "\ndoes not start with\n" << start;
}

TEST(BadDataFileRun, TheGoodFilesKeepTheProgramRunningUntilSigterm) {
  DataDir dir;
  ReadWatch close_image(dir.path() + "/Close_button.png");
  bool in_main_loop = false;
  const Outcome o = run_game(dir.path(), OXTAVEL_BINARY, false, [&](pid_t pid) {
    in_main_loop = close_image.wait_for(2, pid);
    ::kill(pid, SIGTERM);  // SDL turns it into the quit event
    return true;
  });
  ASSERT_TRUE(in_main_loop) << "the program never reached its main loop: " << o.err;
  ASSERT_TRUE(o.exited) << "signal " << o.signal;
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
}

class BadDataFileRun : public testing::TestWithParam<BadFile> {};

TEST_P(BadDataFileRun, EndsWithANonZeroStatusAndOneLineNamingTheFile) {
  const BadFile& bad = GetParam();
  DataDir dir;
  std::string program = OXTAVEL_BINARY;
  bool as_nobody = false;
  if (bad.damage == Damage::unreadable && ::geteuid() == 0) {
    if (::access(setpriv, X_OK) != 0) GTEST_SKIP() << "running as root without setpriv: cannot make a file unreadable";
    if (!nobody_can_run(program)) {
      // Built under a private folder: a copy beside the data files instead.
      program = dir.path() + "/oxtavel";
      std::filesystem::copy_file(OXTAVEL_BINARY, program);
      std::filesystem::permissions(program, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                std::filesystem::perms::group_exec |
                                                std::filesystem::perms::others_read |
                                                std::filesystem::perms::others_exec);
      if (!nobody_can_run(program))
        GTEST_SKIP() << "running as root, and the user nobody can run neither " << OXTAVEL_BINARY << " nor a copy in "
                     << dir.path() << ": cannot make a file unreadable to the program";
    }
    as_nobody = true;  // root reads anything; nobody cannot
  }
  dir.damage(bad.file, bad.damage);
  expect_one_line_failure(run_game(dir.path(), program, as_nobody), bad.file, dir.path());
}

INSTANTIATE_TEST_SUITE_P(EachFile, BadDataFileRun, testing::ValuesIn(support::every_bad_file()),
                         [](const auto& info) { return support::case_name(info.param); });

class CloseImageBrokenWhileRunning : public testing::TestWithParam<Damage> {};

TEST_P(CloseImageBrokenWhileRunning, EndsTheProgramWithANonZeroStatus) {
  DataDir dir;
  ReadWatch close_image(dir.path() + "/Close_button.png");
  bool was_running = false;
  const Outcome o = run_game(dir.path(), OXTAVEL_BINARY, false, [&](pid_t pid) {
    was_running = close_image.wait_for(2, pid);
    dir.damage("Close_button.png", GetParam());
    return true;
  });
  ASSERT_TRUE(was_running) << "the program ended before the file was broken: " << o.err;
  expect_one_line_failure(o, "Close_button.png", dir.path());
}

INSTANTIATE_TEST_SUITE_P(Damages, CloseImageBrokenWhileRunning,
                         testing::Values(Damage::missing, Damage::random_bytes, Damage::truncated),
                         [](const auto& info) { return std::string(support::name_of(info.param)); });

}  // namespace
