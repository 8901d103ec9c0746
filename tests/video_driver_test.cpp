// SPDX-License-Identifier: GPL-3.0-or-later
// What the game makes of the video driver SDL chose.
#include "platform/sdl/video_driver.h"

#include <gtest/gtest.h>

namespace {

// Case is ignored, so "DUMMY" answers as "dummy" does. A name nobody has listed, like
// "somethingnew", counts as showing a screen, while an empty name does not.
TEST(VideoDriver, OnlyTheDriversThatShowNothingAreNoScreen) {
  struct Case {
    const char* driver;
    bool shows;
  };
  // Drivers of other platforms, and names of none yet, show a screen too.
  for (Case c :
       {Case{"x11", true}, Case{"wayland", true}, Case{"windows", true}, Case{"KMSDRM", true}, Case{"kmsdrm", true},
        Case{"X11", true}, Case{"cocoa", true}, Case{"android", true}, Case{"uikit", true}, Case{"haiku", true},
        Case{"somethingnew", true}, Case{"offscreen", false}, Case{"Offscreen", false}, Case{"dummy", false},
        Case{"DUMMY", false}, Case{"evdev", false}, Case{"", false}})
    EXPECT_EQ(platform::shows_a_screen(c.driver), c.shows) << c.driver;
}

// The second argument is a comma-separated list, and the driver may stand anywhere in it, in
// either case.
TEST(VideoDriver, AskedForMeansNamedWholeInTheList) {
  struct Case {
    const char* driver;
    const char* asked;
    bool named;
  };
  // Near misses on both ends must fail: "dumm" is too short, "dummy2" and "xdummy" too long, so a
  // substring search would not do. An empty driver is never named, not even by the empty item
  // after the comma in "x11,".
  for (Case c :
       {Case{"dummy", "dummy", true}, Case{"dummy", "x11,dummy", true}, Case{"dummy", "DUMMY", true},
        Case{"offscreen", "offscreen,x11", true}, Case{"offscreen", "", false}, Case{"offscreen", "x11", false},
        Case{"offscreen", "wayland,x11", false}, Case{"dummy", "dumm", false}, Case{"dummy", "dummy2", false},
        Case{"dummy", "xdummy", false}, Case{"", "", false}, Case{"", "x11,", false}})
    EXPECT_EQ(platform::asked_for(c.driver, c.asked), c.named) << c.driver << " in \"" << c.asked << "\"";
}

// An empty request rules nothing out. Otherwise one driver with a screen is enough, wherever it
// stands: "dummy,x11" passes, "dummy,offscreen" does not.
TEST(VideoDriver, AScreenMayBeChosenUnlessOnlyDriversThatShowNothingAreAsked) {
  struct Case {
    const char* asked;
    bool may;
  };
  for (Case c : {Case{"", true}, Case{"x11", true}, Case{"wayland,x11", true}, Case{"dummy,x11", true},
                 Case{"offscreen,wayland", true}, Case{"dummy", false}, Case{"DUMMY", false}, Case{"offscreen", false},
                 Case{"evdev", false}, Case{"dummy,offscreen", false}})
    EXPECT_EQ(platform::may_choose_a_screen(c.asked), c.may) << '"' << c.asked << '"';
}

TEST(VideoDriver, OnlyX11WindowsAndTheBrowserHaveAPlainSurfaceOfTheirOwn) {
  for (const char* driver : {"x11", "X11", "windows", "emscripten", "Emscripten"})
    EXPECT_TRUE(platform::has_plain_surface(driver)) << driver;
  // Showing a screen is not enough here: "wayland" and "KMSDRM" do show one in the first test, yet
  // have no plain surface.
  for (const char* driver : {"wayland", "KMSDRM", "offscreen", "dummy", ""})
    EXPECT_FALSE(platform::has_plain_surface(driver)) << driver;
}

}  // namespace
