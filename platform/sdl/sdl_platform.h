// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop binding: a real full-screen window, SDL's event queue and
// clock, a random engine seeded afresh on every run. Other SDL targets (the
// browser's binding) derive from it and replace what differs there.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "platform/platform.h"
#include "platform/sdl/window_surface.h"

struct SDL_Window;

namespace platform {

class SdlPlatform : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;

  void init_media() override;
  Size desktop_size() override;
  void open_window(Size size) override;
  void set_caption(const std::string& caption) override;
  Canvas& canvas() override;
  void present() override;
  std::vector<EventType> take_events() override;
  Point pointer() override;
  KeyState keys() override;
  void pause(int milliseconds) override;
  int choose(std::span<const int> list) override;
  std::vector<std::uint8_t> read_data_file(const std::string& name) override;
  std::string data_folder() override;
  void report_failure(const std::string& line) override;
  void shutdown_display() override;

 protected:
  // The SDL_CreateWindow flags of open_window(): full screen on a desktop.
  virtual std::uint32_t window_flags() const;
  // Where open_window() has the game draw and what shows it: the window's
  // own surface, shown by SDL, on a desktop.
  virtual std::unique_ptr<SurfaceSource> surface_source(SDL_Window* window);

  void end_process(int status) override;

 private:
  // Ends the game with its line when the connection to the display is
  // found broken.
  void fail_if_display_lost();
  // SDL_PumpEvents, on a connection that still stands.
  void pump_events();
  // Whether the game takes a Wayland desktop's size in pixels, not in the
  // logical units of a scaled output.
  bool in_pixels_on_wayland() const;
  // The full-screen window, not shown yet under X11.
  void create_window(Size size);

  SDL_Window* window_ = nullptr;
  std::unique_ptr<SurfaceSource> source_;
  std::unique_ptr<WindowSurface> surface_;
  std::mt19937 random_;
  // The window surface's pixels to a unit of SDL's pointer position.
  double pixels_per_unit_ = 1;
};

}  // namespace platform
