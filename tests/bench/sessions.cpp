// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/bench/sessions.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/program.h"
#include "game/state.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/bench/xvfb.h"
#include "tests/support/fake_platform.h"

namespace bench {
namespace {

// Members are destroyed in reverse order, so the probe goes before the platform it holds a
// reference to.
struct Live {
  Binding binding;
  platform::Size size;
  std::unique_ptr<platform::SdlPlatform> sdl;
  std::unique_ptr<support::FakePlatform> fake;
  std::unique_ptr<Probe> probe;
  std::unique_ptr<FreshState> state;

  // The body runs while the members still exist, so the display can be shut down through the probe
  // before the platform is unbound.
  ~Live() {
    if (sdl) probe->shutdown_display();
    platform::bind(nullptr);
  }
};

std::unique_ptr<Live>& live() {
  static std::unique_ptr<Live> current;
  return current;
}

}  // namespace

const std::string& assets_dir() {
  static const std::string dir = OXTAVEL_ASSETS;
  return dir;
}

// A matching session is returned as the last benchmark left it, its count of presents still
// running; callers set the state they need and take differences of the count.
Probe& session(Binding binding, platform::Size size) {
  std::unique_ptr<Live>& current = live();
  if (current && current->binding == binding && current->size.width == size.width &&
      current->size.height == size.height)
    return *current->probe;
  // The old session must go first: its destructor unbinds the platform, which would undo the new
  // binding if it ran later.
  current.reset();
  auto next = std::make_unique<Live>();
  next->binding = binding;
  next->size = size;
  if (binding == Binding::sdl) {
    // SDL finds its display here when it starts.
    setenv("DISPLAY", xvfb_display(size).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    next->sdl = std::make_unique<platform::SdlPlatform>();
    next->probe = std::make_unique<Probe>(*next->sdl, true);
  } else {
    next->fake = std::make_unique<support::FakePlatform>(size, assets_dir());
    next->fake->keep_frames(false);
    next->probe = std::make_unique<Probe>(*next->fake, false);
  }
  next->state = std::make_unique<FreshState>();
  platform::bind(next->probe.get());
  if (chdir(assets_dir().c_str()) != 0) {
    std::perror(assets_dir().c_str());
    std::exit(2);
  }
  start_up();
  // Stored only once start-up has returned; if that throws, the half-made session is destroyed and
  // the next call begins anew.
  current = std::move(next);
  return *current->probe;
}

void end_session() { live().reset(); }

}  // namespace bench
