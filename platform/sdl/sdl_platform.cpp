// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/random_choice.h"
#include "platform/read_file.h"
#include "platform/sdl/desktop_identity.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/display_depth.h"
#include "platform/sdl/open_files.h"
#include "platform/sdl/translate_event.h"
#include "platform/sdl/video_driver.h"
#include "platform/sdl/wayland_log.h"
#include "platform/stderr_line.h"
#include "platform/working_folder.h"

namespace platform {
namespace {

// A step of reaching the display failed: its line, unless the limit of
// open files left the libraries too few to take the step, which is then
// the reason given.
[[noreturn]] void fail_step(const std::string& step, const std::string& line) {
  const std::string files = too_few_files_free();
  fail(files.empty() ? line : step + ": " + files);
}
// Why, as SDL tells it.
[[noreturn]] void die(const std::string& step) { fail_step(step, step + ": " + SDL_GetError()); }

// Why no display could be reached, naming the ones the environment points to.
std::string unreached_displays() {
  std::string named;
  int count = 0;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    named += std::string(count++ ? " nor " : "") + variable + "=" + value;
  }
  if (count == 0) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  return (count == 2 ? "neither " : "") + named + (count == 2 ? " could be reached" : " could not be reached");
}

// Whether SDL started the video driver of that name.
bool driver_is(std::string_view name) {
  const char* chosen = SDL_GetCurrentVideoDriver();
  return chosen && std::string_view(chosen) == name;
}

void start_video(const std::string& asked) {
  constexpr Uint32 parts = SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS;
  const QuietWaylandProbe quiet;
  if (SDL_Init(parts) == 0) return;
  // SDL2 falls back on its offscreen driver when it reaches no display;
  // SDL3 (under sdl2-compat) gives up instead. Taking the same fallback
  // gives the same line for no display on both.
  if (!asked.empty()) die("cannot start the display");
  const std::string why = SDL_GetError();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(parts) != 0) fail_step("cannot start the display", "cannot start the display: " + why);
}

class SdlWindowSurface final : public SurfaceSource {
 public:
  explicit SdlWindowSurface(SDL_Window* window) : window_(window) {}
  SDL_Surface* surface() override { return SDL_GetWindowSurface(window_); }
  bool show() override { return SDL_UpdateWindowSurface(window_) == 0; }

 private:
  SDL_Window* window_;
};

}  // namespace

SdlPlatform::SdlPlatform() : random_(std::random_device{}()) {}

SdlPlatform::~SdlPlatform() = default;

void SdlPlatform::init_media() {
  // SDL holds the pointer from a button's press until its next look at the
  // events, to see where it is released; the game looks only at presses,
  // and it may pause in between, leaving no other program the pointer.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  name_the_application();
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const std::string asked = hint ? hint : "";
  // With too few files free no display can be reached, and some of SDL's
  // libraries crash trying (libdecor, under SDL 2.32 and SDL3).
  if (may_choose_a_screen(asked)) {
    const std::string files = too_few_files_free();
    if (!files.empty()) fail("cannot reach the display: " + files);
  }
  if (asked.empty() || asked_for("x11", asked)) {
    const int depth = x11_display_depth();
    if (depth > 0 && !drawable_depth(depth)) fail(undrawable_depth(depth));
  }
  start_video(asked);
  const char* chosen = SDL_GetCurrentVideoDriver();
  const std::string driver = chosen ? chosen : "";
  // With no display to reach, SDL falls back to a driver that shows nothing
  // and the game would spin unseen: unless that driver was asked for.
  if (!shows_a_screen(driver) && !asked_for(driver, asked))
    fail_step("cannot reach the display",
              "no display to play on (SDL chose its \"" + driver + "\" driver; " + unreached_displays() + ")");
  if (driver == "x11") watch_x11_connection();
  // The game draws in software: where the driver has a plain window surface
  // of its own (x11's shared memory, the browser's canvas), SDL's GL-backed
  // one would only cost a renderer's worth of threads and memory. Elsewhere
  // (wayland has none) SDL's own path is the only one. SDL reads this when
  // it first makes the window's surface; a value the user set in the
  // environment wins.
  if (has_plain_surface(driver)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

Size SdlPlatform::desktop_size() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) die("cannot read the desktop's display mode");
  const Size desktop{mode.w, mode.h};
  // A scaled Wayland output gives the desktop in logical units. Where SDL
  // can (any release after 2.26, 2.32 measured; not 2.26, whose window
  // surface stays logical whatever it is asked), the game takes its pixels
  // instead: the window opens now, and its surface's size is the desktop's.
  // SDL3 (under sdl2-compat) gives the pixels already: the window is then
  // as large as its surface.
  if (!in_pixels_on_wayland()) return desktop;
  create_window(desktop);
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (!surface || width <= 0 || surface->w <= width) return desktop;
  pixels_per_unit_ = static_cast<double>(surface->w) / width;
  return {surface->w, surface->h};
}

bool SdlPlatform::in_pixels_on_wayland() const {
  if (!driver_is("wayland")) return false;
  SDL_version linked;
  SDL_GetVersion(&linked);
  return SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) >= SDL_VERSIONNUM(2, 28, 0);
}

void SdlPlatform::create_window(Size size) {
  // An X11 window takes its class before it is mapped, which is when a
  // window manager reads it, and SDL may replace the window while it makes
  // the surface (for its own path): shown once that is done, and named.
  // Resizable, because a window manager may take it out of full screen:
  // SDL2 leaves it free to be sized then, SDL3 (under sdl2-compat) would
  // pin it to the desktop's size.
  const bool x11 = driver_is("x11");
  const std::uint32_t flags = window_flags() | (x11 ? SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE : 0) |
                              (in_pixels_on_wayland() ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
  window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.width, size.height, flags);
  if (!window_) die("cannot open the full-screen window");
  give_window_its_icon(window_);
}

void SdlPlatform::open_window(Size size) {
  if (!window_) create_window(size);
  const bool x11 = driver_is("x11");
  // SDL's plain X11 surface knows the formats of depths 15, 16, 24 and 32
  // (the canvas draws on a frame of its own and converts where the depth is
  // not 24 or 32); for the others it names none. Of those, SDL's own path
  // serves depth 30; nothing serves a palette. SDL3 (under sdl2-compat)
  // names depth 30's format, but takes its pixels for HDR10's and converts
  // the game's colours into them: its own path draws them as they are. A
  // value the user set in the environment still wins.
  const Uint32 format = SDL_GetWindowPixelFormat(window_);
  const bool known = format != SDL_PIXELFORMAT_UNKNOWN && SDL_PIXELLAYOUT(format) != SDL_PACKEDLAYOUT_2101010;
  if (!known) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
  source_ = surface_source(window_);
  surface_ = std::make_unique<WindowSurface>(*source_);
  std::string error;
  if (!surface_->open(size, error)) {
    const int depth = display_depth(window_);
    if (!known && depth > 0) fail(undrawable_depth(depth));
    fail_step("cannot open the full-screen window", error);
  }
  if (x11) {
    name_the_window(window_);
    SDL_ShowWindow(window_);
  }
  watch_window(window_);
}

std::uint32_t SdlPlatform::window_flags() const { return SDL_WINDOW_FULLSCREEN_DESKTOP; }

std::unique_ptr<SurfaceSource> SdlPlatform::surface_source(SDL_Window* window) {
  return std::make_unique<SdlWindowSurface>(window);
}

void SdlPlatform::set_caption(const std::string& caption) { SDL_SetWindowTitle(window_, caption.c_str()); }

Canvas& SdlPlatform::canvas() { return surface_->canvas(); }

void SdlPlatform::present() {
  std::string error;
  if (!surface_->present(error)) {
    fail_if_display_lost();
    fail(error);
  }
}

void SdlPlatform::fail_if_display_lost() {
  const std::string lost = broken_connection();
  if (lost.empty()) return;
  // The limit of open files may be why: libwayland breaks the connection
  // when it cannot take a descriptor the compositor sends. The line then
  // names the limit.
  fail_step(lost, lost);
}

void SdlPlatform::pump_events() {
  fail_if_display_lost();
  SDL_PumpEvents();
}

std::vector<EventType> SdlPlatform::take_events() {
  std::vector<EventType> batch;
  SDL_Event event;
  pump_events();
  // Only what is queued now: whatever arrives while the batch is handled
  // waits for the next pass.
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    const EventType type = translate_event(event);
    if (type == EventType::Quit) fail_if_display_lost();
    batch.push_back(type);
  }
  return batch;
}

Point SdlPlatform::pointer() {
  // Pumping brings SDL's idea of the pointer up to this moment; the events
  // it queues are taken in the next pass.
  pump_events();
  Point p;
  SDL_GetMouseState(&p.x, &p.y);
  if (pixels_per_unit_ == 1) return p;
  // SDL tells where the pointer is in the window's logical units.
  return {static_cast<int>(std::lround(p.x * pixels_per_unit_)), static_cast<int>(std::lround(p.y * pixels_per_unit_))};
}

KeyState SdlPlatform::keys() {
  pump_events();
  const Uint8* held = SDL_GetKeyboardState(nullptr);
  static constexpr SDL_Scancode codes[key_count] = {
      SDL_SCANCODE_ESCAPE, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4,      SDL_SCANCODE_5,
      SDL_SCANCODE_6,      SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT};
  KeyState state;
  for (int i = 0; i < key_count; ++i) state.held[i] = held[codes[i]] != 0;
  return state;
}

void SdlPlatform::pause(int milliseconds) {
  // Some systems put a window's new pixels on the screen only when the
  // program next looks at its messages (Windows under Wine): the frame
  // presented just before the pause would stay unseen throughout it.
  // Pumping moves what is waiting into SDL's queue, where it is taken after
  // the pause, in order.
  pump_events();
  SDL_Delay(static_cast<Uint32>(milliseconds));
  // A display lost meanwhile is found before the next present: Mesa's EGL
  // under SDL 2.32 crashes presenting to a compositor that has gone.
  pump_events();
  fail_if_display_lost();
}

int SdlPlatform::choose(std::span<const int> list) { return uniform_choice(list, random_); }

std::vector<std::uint8_t> SdlPlatform::read_data_file(const std::string& name) {
  std::string error;
  std::vector<std::uint8_t> bytes;
  if (!read_file(name, bytes, error)) fail_data_file(name, error);
  return bytes;
}

std::string SdlPlatform::data_folder() { return working_folder(); }

void SdlPlatform::report_failure(const std::string& line) {
  // A stderr that takes nothing (a full pipe, a stopped terminal) must not
  // hold the exit: the window is already gone.
  const std::string whole = "oxtavel: " + line + "\n";
  write_stderr_line(whole.data(), whole.size());
}

void SdlPlatform::shutdown_display() {
  // A connection found broken takes no more requests: the process's end
  // lets go of what the display held.
  if (display_connection_lost()) {
    window_ = nullptr;
    return;
  }
  watch_window(nullptr);
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
}

void SdlPlatform::end_process(int status) { std::exit(status); }

}  // namespace platform
