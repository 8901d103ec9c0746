// SPDX-License-Identifier: GPL-3.0-or-later
// The window's icon, read from the folder the game runs in: the shipped one
// in assets/, and none, never a failure, when the file is missing or not a
// usable PNG.
#include "platform/sdl/desktop_identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(WindowIcon, TheShippedIconIsASquarePicture) {
  const platform::Picture icon =
      platform::load_window_icon(std::string(OXTAVEL_ASSETS "/") + platform::window_icon_file);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon.width(), 64);
  EXPECT_EQ(icon.height(), 64);
}

struct UnusableIcon {
  const char* name;
  const char* content;  // nullptr: no file at all; "": an empty file
};

class UnusableIcons : public ::testing::TestWithParam<UnusableIcon> {};

TEST_P(UnusableIcons, GiveNoPictureAndLetTheGamePlayOn) {
  const fs::path dir = fs::temp_directory_path() / ("oxtavel-icon-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path path = dir / platform::window_icon_file;
  if (GetParam().content) std::ofstream(path, std::ios::binary) << GetParam().content;
  // A failure would end the test program here, as it ends the game.
  EXPECT_FALSE(platform::load_window_icon(path.string()));
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableIcons,
                         ::testing::Values(UnusableIcon{"missing", nullptr}, UnusableIcon{"empty", ""},
                                           UnusableIcon{"not_a_png", "this is not what the name says\n"},
                                           UnusableIcon{"truncated_png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
