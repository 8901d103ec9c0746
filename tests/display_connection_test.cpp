// SPDX-License-Identifier: GPL-3.0-or-later
// Xlib's reports once the connection to the X display is lost. The first
// ends the game through the one fatal path; a second one, as when a
// library's clean-up at exit meets the broken connection again, ends the
// process there and then with status 1, saying nothing more, rather than
// entering the fatal path again from inside it.
#include <SDL_config.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <type_traits>

#include "platform/sdl/display_connection.h"
#include "tests/support/session.h"

// After the rest: Xlib's macros (None, Bool, Status) would break them.
#include <X11/Xlib.h>

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

struct Handlers {
  XIOErrorHandler io;
  XErrorHandler error;
};

// The handlers the binding gives Xlib, read back from it.
Handlers installed() {
  platform::watch_x11_connection();
  const Handlers handlers{XSetIOErrorHandler(nullptr), XSetErrorHandler(nullptr)};
  XSetIOErrorHandler(handlers.io);
  XSetErrorHandler(handlers.error);
  return handlers;
}

// Just enough of a connection for the handlers to name its display.
struct FakeDisplay {
  std::remove_pointer_t<_XPrivDisplay> fields{};
  FakeDisplay() { fields.display_name = const_cast<char*>(":42"); }
  Display* get() { return reinterpret_cast<Display*>(&fields); }
};

TEST(DisplayConnectionDeathTest, ASecondReportEndsTheProcessAtOnce) {
  struct Case {
    const char* name;
    std::function<void(const Handlers&, Display*)> second;
  };
  const Case cases[] = {
      {"the connection found broken again", [](const Handlers& h, Display* d) { h.io(d); }},
      {"a request refused after it broke",
       [](const Handlers& h, Display* d) {
         XErrorEvent refused{};
         refused.type = 0;
         refused.display = d;
         refused.error_code = BadWindow;
         h.error(d, &refused);
       }},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          support::Session session;
          const Handlers handlers = installed();
          FakeDisplay display;
          try {
            handlers.io(display.get());
          } catch (const support::ProcessExit& exit) {
            if (exit.status != 1 || !platform::display_connection_lost()) std::_Exit(3);
          }
          c.second(handlers, display.get());
          std::_Exit(4);  // it returned
        },
        ::testing::ExitedWithCode(1), "^$")
        << c.name;
  }
}

#else

TEST(DisplayConnectionDeathTest, ASecondReportEndsTheProcessAtOnce) { GTEST_SKIP() << "SDL without X11"; }

#endif

}  // namespace
