// SPDX-License-Identifier: GPL-3.0-or-later
// No memory for a data file, on the fake platform: the usual one line and
// status 1, never a signal (an uncaught std::bad_alloc would abort). Each
// case runs in a child process whose address space is capped a little
// above what it uses already, with a file the game would take if it could.
// Where no cap is enforced, the cases skip, saying so.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/data_dir.h"
#include "tests/support/session.h"

namespace {

namespace fs = std::filesystem;

enum class Making {
  grown,     // the good file with a hole up to 60 MB: under the size limit, over the cap
  declared,  // a PNG whose header says 16384 x 4096: within the image limits, 256 MiB of pixels
};

struct NoMemory {
  const char* name;
  const char* file;
  Making making;
};

void PrintTo(const NoMemory& c, std::ostream* out) { *out << c.name; }

constexpr std::uintmax_t grown_size = 60'000'000;

void make(const fs::path& target, Making making) {
  if (making == Making::grown) {
    fs::resize_file(target, grown_size);
    return;
  }
  std::vector<char> png;
  {
    std::ifstream in(target, std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  png = support::with_declared_size(std::move(png), 16384, 4096);
  std::ofstream(target, std::ios::binary | std::ios::trunc).write(png.data(), static_cast<std::streamsize>(png.size()));
}

// Room for what the game needs (the font, the menu images, a small
// canvas), not for any of the files above.
void cap_address_space() {
  long pages = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm || std::fscanf(statm, "%ld", &pages) != 1) std::_Exit(120);
  std::fclose(statm);
  const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{32} << 20);
  const rlimit limit{cap, cap};
  if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(121);
}

// Whether the kernel holds a process to the cap: a child so capped maps
// twice the room the cap leaves it. qemu-user, for one, accepts the limit from the
// program it runs and applies none, as its own allocations would fail too.
bool cap_holds() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    cap_address_space();
    void* room = ::mmap(nullptr, std::size_t{64} << 20, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    std::_Exit(room == MAP_FAILED ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In the child: the game's run under the cap, its lines on stderr, its
// status as the child's.
[[noreturn]] void run_capped(const std::string& dir) {
  support::Session session({320, 240}, dir);
  cap_address_space();
  const std::optional<int> status = session.run();
  for (const std::string& line : session.fake.errors()) std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(status.value_or(99));
}

class NoMemoryForADataFile : public testing::TestWithParam<NoMemory> {};

TEST_P(NoMemoryForADataFile, EndsWithOneLineAndStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space up front: no cap leaves it room";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space up front: no cap leaves it room";
#endif
#endif
  if (!cap_holds())
    GTEST_SKIP() << "a cap on the address space is not enforced here (as under qemu-user): "
                    "no allocation can be made to fail";
  const NoMemory& c = GetParam();
  support::DataDir dir;
  make(fs::path(dir.path()) / c.file, c.making);
  const std::string line = std::string("^cannot use data file \"") + c.file + "\" in [^\n]*: no memory[^\n]*\n$";
  EXPECT_EXIT(run_capped(dir.path()), testing::ExitedWithCode(1), line);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoMemoryForADataFile,
                         testing::Values(NoMemory{"FontTooLargeForMemory", "Oxtavel.Font.otf", Making::grown},
                                         NoMemory{"ImageTooLargeForMemory", "Close_button.png", Making::grown},
                                         NoMemory{"PixelsTooManyForMemory", "Play.Classic.png", Making::declared}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
