// SPDX-License-Identifier: GPL-3.0-or-later
// The game, started up and showing its menu, on either binding of the
// platform: the production one on a private Xvfb screen, or the test fake
// (presents cost nothing there, so it shows the game's own work alone).
// Only one session lives at a time, since the game has one program-wide
// state; asking for another ends the one before.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace bench {

enum class Binding { sdl, fake };

// Passes everything on to the real binding, counting presents, and lets a
// benchmark step in each time the main loop takes its events.
class Probe final : public platform::Platform {
 public:
  Probe(platform::Platform& inner, bool forward_events) : inner_(inner), forward_events_(forward_events) {}

  std::int64_t presents = 0;
  // Called as the loop takes its events; may throw to leave the loop.
  std::function<void()> on_take_events;

  void init_media() override { inner_.init_media(); }
  platform::Size desktop_size() override { return inner_.desktop_size(); }
  void open_window(platform::Size size) override { inner_.open_window(size); }
  void set_caption(const std::string& caption) override { inner_.set_caption(caption); }
  platform::Canvas& canvas() override { return inner_.canvas(); }
  void present() override {
    ++presents;
    inner_.present();
  }
  std::vector<platform::EventType> take_events() override {
    if (on_take_events) on_take_events();
    // The fake's queue is a test script; with no input it has nothing to do.
    return forward_events_ ? inner_.take_events() : std::vector<platform::EventType>{};
  }
  platform::Point pointer() override { return inner_.pointer(); }
  platform::KeyState keys() override { return inner_.keys(); }
  void pause(int milliseconds) override { inner_.pause(milliseconds); }
  int choose(std::span<const int> list) override { return inner_.choose(list); }
  std::vector<std::uint8_t> read_data_file(const std::string& name) override { return inner_.read_data_file(name); }
  std::string data_folder() override { return inner_.data_folder(); }
  void report_failure(const std::string& line) override { inner_.report_failure(line); }
  void shutdown_display() override { inner_.shutdown_display(); }

 protected:
  void end_process(int status) override { inner_.exit_process(status); }

 private:
  platform::Platform& inner_;
  bool forward_events_;
};

// The session for this binding and size, started up (menu drawn) and bound.
Probe& session(Binding binding, platform::Size size);
void end_session();

// Where the data files are; start-up reads them from the working directory.
const std::string& assets_dir();

}  // namespace bench
