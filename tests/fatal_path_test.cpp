// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program ends on a failure: the bound platform shuts the
// display down, shows one line, and ends with status 1. The fake records it
// as it records any other end; before any platform is bound the line goes
// to stderr.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/random_choice.h"
#include "platform/surface_canvas.h"
#include "tests/support/offscreen.h"
#include "tests/support/session.h"

namespace {

struct Failure {
  const char* name;
  std::function<void()> fails;
  std::string line_start;
};

// What code below the game does when it finds it cannot go on, each by way
// of the one fatal path.
const Failure failures[] = {
    {"asked outright", [] { platform::fail("the line"); }, "the line"},
    {"a random choice from nothing",
     [] {
       std::mt19937 engine;
       platform::uniform_choice({}, engine);
     },
     "a random choice from an empty list"},
    {"a drawing surface that cannot be made", [] { support::offscreen(-1, 1); },
     "cannot make a -1x1 drawing surface: "},
    {"a surface of 16 bits a pixel",
     [] {
       SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 16, SDL_PIXELFORMAT_RGB565);
       ASSERT_NE(surface, nullptr);
       const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> owned(surface, SDL_FreeSurface);
       platform::SurfaceCanvas canvas(surface);
     },
     "cannot draw on a surface in SDL_PIXELFORMAT_RGB565: "},
    {"a data file", [] { platform::current().fail_data_file("Close_button.png", "the reason"); },
     "cannot use data file \"Close_button.png\" in "},
};

TEST(FatalPath, TheFakeRecordsTheDisplayShutDownTheLineAndStatusOne) {
  for (const Failure& f : failures) {
    support::Session session;
    try {
      f.fails();
      ADD_FAILURE() << f.name << ": it returned";
    } catch (const support::ProcessExit& exit) {
      EXPECT_EQ(exit.status, 1) << f.name;
    }
    EXPECT_TRUE(session.fake.display_shut_down) << f.name;
    const std::vector<std::string>& log = session.fake.log();
    ASSERT_GE(log.size(), 2u) << f.name;
    EXPECT_EQ(log[log.size() - 2], "shutdown_display") << f.name;
    EXPECT_EQ(log.back(), "exit 1") << f.name;
    ASSERT_EQ(session.fake.errors().size(), 1u) << f.name;
    EXPECT_TRUE(session.fake.errors()[0].starts_with(f.line_start)) << f.name << ": " << session.fake.errors()[0];
  }
}

TEST(FatalPath, BeforeAnyPlatformIsBoundTheLineGoesToStandardError) {
  platform::bind(nullptr);
  EXPECT_EXIT(platform::fail("the line"), testing::ExitedWithCode(1), "^oxtavel: the line\n$");
  EXPECT_EXIT(platform::current(), testing::ExitedWithCode(1), "^oxtavel: no platform bound\n$");
}

}  // namespace
