// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/video_driver.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool shows_a_screen(std::string_view driver) {
  // SDL's drivers that show nothing, its fallbacks: "evdev" is the dummy
  // driver under another name, with the console's keys. Every other one
  // has a screen to show on, whichever platform it serves.
  for (std::string_view name : {"offscreen", "dummy", "evdev"})
    if (same_name(driver, name)) return false;
  return !driver.empty();
}

bool asked_for(std::string_view driver, std::string_view asked) {
  if (driver.empty()) return false;
  // As SDL reads the list: each name whole, no spaces around the commas.
  for (;;) {
    const std::size_t comma = asked.find(',');
    if (same_name(asked.substr(0, comma), driver)) return true;
    if (comma == std::string_view::npos) return false;
    asked.remove_prefix(comma + 1);
  }
}

bool may_choose_a_screen(std::string_view asked) {
  for (;;) {
    const std::size_t comma = asked.find(',');
    const std::string_view name = asked.substr(0, comma);
    if (name.empty() || shows_a_screen(name)) return true;
    if (comma == std::string_view::npos) return false;
    asked.remove_prefix(comma + 1);
  }
}

bool has_plain_surface(std::string_view driver) {
  // Windows' GDI bitmap and the browser's canvas take a plain surface's
  // pixels as they are too.
  return same_name(driver, "x11") || same_name(driver, "windows") || same_name(driver, "emscripten");
}

}  // namespace platform
