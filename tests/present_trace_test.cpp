// SPDX-License-Identifier: GPL-3.0-or-later
// The present trace the end-to-end tests judge pauses by: one line for each
// new picture presented, none for the same picture presented again, and
// nothing at all unless the environment asks for it.
#include "platform/sdl/present_trace.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::PresentTrace;

struct FreeSurface {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

Surface surface_of(std::uint32_t pixel) {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_XRGB8888));
  SDL_FillRect(s.get(), nullptr, pixel);
  return s;
}

// The trace's lines, each as (start, end) in microseconds.
std::vector<std::pair<long long, long long>> lines_of(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::pair<long long, long long>> lines;
  for (long long start, end; in >> start >> end;) lines.emplace_back(start, end);
  return lines;
}

class PresentTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("oxtavel-trace-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    SDL_setenv("OXTAVEL_PRESENT_TRACE", "", 1);
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

TEST_F(PresentTraceTest, NoneUnlessAskedFor) {
  // Unset is as empty: SDL, which reads it, cannot unset a variable everywhere.
  SDL_setenv("OXTAVEL_PRESENT_TRACE", "", 1);
  std::unique_ptr<PresentTrace> trace;
  std::string error;
  EXPECT_TRUE(PresentTrace::from_environment(trace, error));
  EXPECT_EQ(trace, nullptr);
}

// Each row: the pictures presented in turn (a colour each), and how many
// lines the trace must hold after them.
TEST_F(PresentTraceTest, OneLineForEachNewPicture) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> presented;
    std::size_t lines;
  };
  const Case cases[] = {
      {"one picture", {0xffffff}, 1},
      {"the same picture again and again", {0xffffff, 0xffffff, 0xffffff}, 1},
      {"a new picture each time", {0xffffff, 0x000000, 0xff0000}, 3},
      {"back to an earlier picture", {0xffffff, 0x000000, 0x000000, 0xffffff}, 3},
  };
  for (const Case& c : cases) {
    const std::filesystem::path path = folder_ / "trace";
    SDL_setenv("OXTAVEL_PRESENT_TRACE", path.string().c_str(), 1);
    std::unique_ptr<PresentTrace> trace;
    std::string error;
    ASSERT_TRUE(PresentTrace::from_environment(trace, error)) << error;
    ASSERT_NE(trace, nullptr);
    for (std::uint32_t colour : c.presented) {
      Surface s = surface_of(colour);
      trace->before();
      trace->after(s.get());
    }
    trace.reset();
    const auto lines = lines_of(path);
    EXPECT_EQ(lines.size(), c.lines) << c.name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].first, lines[i].second) << c.name << ", line " << i;
      if (i > 0) {
        EXPECT_LE(lines[i - 1].second, lines[i].first) << c.name << ", line " << i;
      }
    }
  }
}

TEST_F(PresentTraceTest, AFileThatCannotBeWrittenIsSaid) {
  const std::string path = (folder_ / "no such folder" / "trace").string();
  SDL_setenv("OXTAVEL_PRESENT_TRACE", path.c_str(), 1);
  std::unique_ptr<PresentTrace> trace;
  std::string error;
  EXPECT_FALSE(PresentTrace::from_environment(trace, error));
  EXPECT_EQ(error, "cannot write the present trace " + path + ": No such file or directory");
}

}  // namespace
