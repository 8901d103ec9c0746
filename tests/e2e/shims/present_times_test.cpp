// SPDX-License-Identifier: GPL-3.0-or-later
// The shim that notes the game's present times for the end-to-end tests,
// linked ahead of a fake window: one line for each new picture presented,
// its times around that present and not another's; nothing for the same
// picture presented again or for a present that failed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/e2e/shims/fake_window.h"

struct SDL_Window;
extern "C" int SDL_UpdateWindowSurface(SDL_Window* window);

namespace {

struct Present {
  int width, height;
  std::uint32_t colour;
  bool fails = false;
};

struct Case {
  const char* name;
  std::vector<Present> presents;
  std::vector<std::size_t> noted;  // which of them add a line
};

const Case cases[] = {
    {"one picture", {{8, 4, 0xffffff}}, {0}},
    {"the same picture again and again", {{8, 4, 0xffffff}, {8, 4, 0xffffff}, {8, 4, 0xffffff}}, {0}},
    {"a new picture each time", {{8, 4, 0xffffff}, {8, 4, 0x000000}, {8, 4, 0xff0000}}, {0, 1, 2}},
    {"back to an earlier picture", {{8, 4, 0xffffff}, {8, 4, 0x000000}, {8, 4, 0x000000}, {8, 4, 0xffffff}}, {0, 1, 3}},
    {"the same colour on a surface of another size", {{8, 4, 0xffffff}, {4, 8, 0xffffff}, {6, 6, 0xffffff}}, {0, 2}},
    {"a present that fails", {{8, 4, 0xffffff}, {8, 4, 0x000000, true}, {8, 4, 0x000000}}, {0, 2}},
};

struct Line {
  long long start, end;
};

std::vector<Line> lines_of(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<Line> lines;
  for (Line line{}; in >> line.start >> line.end;) lines.push_back(line);
  return lines;
}

TEST(PresentTimes, OneLineAroundEachNewPicture) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("oxtavel-present-times-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  int number = 0;
  for (const Case& c : cases) {
    // A new name for each case: the shim starts a file of its own.
    const std::filesystem::path path = folder / ("times-" + std::to_string(number++));
    setenv("OXTAVEL_E2E_PRESENT_TIMES", path.c_str(), 1);
    fake_window::forget_presents();
    for (const Present& p : c.presents) {
      fake_window::show(p.width, p.height, p.colour);
      fake_window::fail_presents(p.fails);
      EXPECT_EQ(SDL_UpdateWindowSurface(nullptr), p.fails ? -1 : 0) << c.name;
    }
    fake_window::fail_presents(false);
    const std::vector<std::int64_t>& ran = fake_window::presents();
    ASSERT_EQ(ran.size(), c.presents.size()) << c.name << ": the shim did not pass every present on";
    const std::vector<Line> lines = lines_of(path);
    ASSERT_EQ(lines.size(), c.noted.size()) << c.name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::int64_t at = ran[c.noted[i]];
      EXPECT_LT(lines[i].start, at) << c.name << ", line " << i << ": the start is not before its present";
      EXPECT_GT(lines[i].end, at) << c.name << ", line " << i << ": the end is not after its present";
    }
  }
  unsetenv("OXTAVEL_E2E_PRESENT_TIMES");
  std::filesystem::remove_all(folder);
}

}  // namespace
