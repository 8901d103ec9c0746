// SPDX-License-Identifier: GPL-3.0-or-later
// libwayland's own lines on stderr. SDL looks for a Wayland compositor
// while it starts its video, SDL3 (under sdl2-compat) before X11 too; with
// no socket to find (XDG_RUNTIME_DIR unset, as under su or a service),
// libwayland says so on stderr, though the game then plays on X11, or says
// itself that it found no display.
#pragma once

namespace platform {

// While one lives, libwayland's lines are dropped; afterwards they go to
// stderr as libwayland's own handler writes them. Nothing where SDL has no
// Wayland driver.
class QuietWaylandProbe {
 public:
  QuietWaylandProbe();
  ~QuietWaylandProbe();
  QuietWaylandProbe(const QuietWaylandProbe&) = delete;
  QuietWaylandProbe& operator=(const QuietWaylandProbe&) = delete;
};

}  // namespace platform
