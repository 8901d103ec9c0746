// SPDX-License-Identifier: GPL-3.0-or-later
// What the SDL binding says of the limit of open files when the display
// cannot be reached: nothing while it leaves enough free for a connection
// and a data file, the count left and the limit when it does not. Each
// case lowers the limit in a child process of its own.
#include "platform/sdl/open_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// In the child: the limit set so that `free` descriptor numbers below it
// are unused (a new file takes the lowest one, and none at or above the
// limit), and whether the binding says `said`, with the limit after it.
[[noreturn]] void check_with_free(int free, const std::string& said) {
  int limit = 0;
  for (int unused = 0;; ++limit) {
    if (::fcntl(limit, F_GETFD) != -1) continue;
    if (unused++ == free) break;
  }
  rlimit now{};
  if (::getrlimit(RLIMIT_NOFILE, &now) != 0) std::_Exit(120);
  const rlimit wanted{static_cast<rlim_t>(limit), now.rlim_max};
  if (::setrlimit(RLIMIT_NOFILE, &wanted) != 0) std::_Exit(121);
  const std::string expected = said.empty() ? "" : said + std::to_string(limit) + ")";
  const std::string got = platform::too_few_files_free();
  if (got == expected) std::_Exit(0);
  std::fprintf(stderr, "said \"%s\", not \"%s\"\n", got.c_str(), expected.c_str());
  std::_Exit(1);
}

TEST(OpenFiles, TooFewFreeAreNamedWithTheLimit) {
  struct Case {
    int free;
    const char* said;  // the line up to the limit; empty: nothing said
  };
  for (Case c :
       {Case{0, "no more files may be open (the limit of open files, ulimit -n, is "},
        Case{1, "only 1 more file may be open (the limit of open files, ulimit -n, is "},
        Case{2, "only 2 more files may be open (the limit of open files, ulimit -n, is "}, Case{3, ""}, Case{100, ""}})
    EXPECT_EXIT(check_with_free(c.free, c.said), testing::ExitedWithCode(0), "") << c.free << " free";
}

}  // namespace
