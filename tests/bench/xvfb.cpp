// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/bench/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>
#include <utility>

namespace bench {
namespace {

// Keeps one running Xvfb for each screen size in the map behind servers(). xvfb_display looks the
// size up and, on a miss, has start draw random display numbers until a spawned server shows its
// socket; later calls with that size reuse it. stop_all_xvfb ends the recorded servers and empties
// the map. Failing to get a server ends the whole program with status 2.
struct Server {
  pid_t pid = -1;
  std::string display;
};

std::map<std::pair<int, int>, Server>& servers() {
  static std::map<std::pair<int, int>, Server> all;
  return all;
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Gives the server 200 waits of 10 ms, about two seconds, to obey SIGTERM before it is killed. It
// is reaped on either path, so no zombie stays behind.
void end(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The display numbers to draw from: OXTAVEL_TEST_DISPLAYS=FIRST-LAST when a
// shared host confines the tests to a range, else far from the numbers the
// end-to-end tests draw from.
std::pair<int, int> display_range() {
  const char* value = std::getenv("OXTAVEL_TEST_DISPLAYS");
  if (!value || !*value) return {4000, 9000};
  int first = 0, last = 0;
  char end = 0;
  // The %c catches trailing text: "200-299" converts two items, "200-299x" three and "200" only
  // one, so just the first passes.
  if (std::sscanf(value, "%d-%d%c", &first, &last, &end) != 2 || first < 0 || last < first) {
    std::fprintf(stderr, "oxtavel_bench: OXTAVEL_TEST_DISPLAYS=%s is not a range FIRST-LAST such as 200-299\n", value);
    std::exit(2);
  }
  return {first, last};
}

pid_t spawn_xvfb(int number, platform::Size size) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Goes with us if the benchmark is killed.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);
  const int quiet = open("/dev/null", O_RDWR);
  dup2(quiet, 0);
  dup2(quiet, 1);
  dup2(quiet, 2);
  const std::string name = std::string(":").append(std::to_string(number));
  const std::string screen = std::to_string(size.width) + "x" + std::to_string(size.height) + "x24";
  // With -noreset the server does not reset when its last client leaves, as happens between two
  // benchmark runs.
  execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset", "-br",
         static_cast<char*>(nullptr));
  _exit(127);
}

Server start(platform::Size size) {
  static bool hooked = false;
  if (!hooked) {
    // By now xvfb_display has built the map in servers(), so at exit this handler runs before the
    // map is destroyed.
    std::atexit(stop_all_xvfb);
    hooked = true;
  }
  std::mt19937 random(std::random_device{}());
  const auto [first, last] = display_range();
  for (int attempt = 0; attempt < 40; ++attempt) {
    const int number = std::uniform_int_distribution<int>(first, last)(random);
    const std::string n = std::to_string(number);
    const std::string socket = std::string("/tmp/.X11-unix/X").append(n);
    // A cheap first filter; another process may still take the number before Xvfb does, and then
    // our server exits and the loop below moves on.
    if (exists(std::string("/tmp/.X").append(n).append("-lock")) || exists(socket)) continue;
    const pid_t pid = spawn_xvfb(number, size);
    if (pid < 0) break;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool alive = true;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        alive = false;  // lost the number to somebody else: try another
        break;
      }
      if (exists(socket)) return {pid, std::string(":").append(n)};
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A server without a socket after 20 seconds is not in the map yet, so it must be ended here.
    if (alive) end(pid);
  }
  std::fprintf(stderr, "oxtavel_bench: could not start Xvfb (is the xvfb package installed?)\n");
  std::exit(2);
}

}  // namespace

const std::string& xvfb_display(platform::Size size) {
  auto key = std::make_pair(size.width, size.height);
  auto found = servers().find(key);
  // Map nodes do not move, so the returned reference survives the adding of other sizes, until
  // stop_all_xvfb.
  if (found == servers().end()) found = servers().emplace(key, start(size)).first;
  return found->second.display;
}

void stop_all_xvfb() {
  for (auto& [size, server] : servers())
    if (server.pid > 0) end(server.pid);
  // Lets a second call, such as the one at exit, find nothing to end.
  servers().clear();
}

}  // namespace bench
