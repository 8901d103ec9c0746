// SPDX-License-Identifier: GPL-3.0-or-later
// The window's surface replaced by the system (a window manager's resize, a
// screen shrunk and grown back, a monitor change) or in another format than
// the canvas's: the game goes on drawing the layout's whole frame, and the
// screen shows as much of it as the surface holds.
#include "platform/sdl/window_surface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/offscreen.h"
#include "tests/support/screen.h"
#include "tests/support/session.h"
#include "ui/constants.h"

namespace {

using platform::Colour;
using platform::Size;
using platform::SurfaceCanvas;
using support::Image;

constexpr Colour magenta{255, 0, 255};
constexpr Colour red{255, 0, 0};
constexpr Colour green{0, 255, 0};
constexpr Colour blue{0, 0, 255};

// A window whose surfaces are off-screen ones, handed out in turn: replace()
// does to it what a window manager's resize does to a real window.
class FakeWindow final : public platform::SurfaceSource {
 public:
  explicit FakeWindow(std::vector<Size> sizes, Uint32 format = SDL_PIXELFORMAT_RGB888) {
    for (Size s : sizes) {
      surfaces_.push_back(SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, format));
      scramble(surfaces_.back());
    }
  }
  ~FakeWindow() override {
    for (SDL_Surface* s : surfaces_) SDL_FreeSurface(s);
  }
  FakeWindow(const FakeWindow&) = delete;
  FakeWindow& operator=(const FakeWindow&) = delete;

  // The system has a new surface for the window; showing the old one fails.
  void replace() { replaced_ = true; }
  // Showing fails whatever the surface.
  void break_showing() { broken_ = true; }
  SDL_Surface* current() const { return surfaces_[current_]; }

  SDL_Surface* surface() override {
    ++taken;
    if (replaced_) {
      // The old surface ends, pixels and all, as the new one is handed out.
      scramble(surfaces_[current_]);
      ++current_;
      replaced_ = false;
    }
    return current_ < surfaces_.size() ? surfaces_[current_] : nullptr;
  }
  bool show() override {
    if (replaced_ || broken_) {
      ++failed;
      return false;
    }
    shown.push_back(seen(current()));
    return true;
  }

  // What the screen shows, in 8 bits a colour whatever the surface's format
  // (as SDL_GetRGB widens them: all ones stays all ones).
  static Image seen(SDL_Surface* s) {
    Image out{s->w, s->h, {}};
    const int bytes = s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        Uint32 p = 0;
        std::memcpy(&p, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * bytes, bytes);
        Uint8 r, g, b;
        SDL_GetRGB(p, s->format, &r, &g, &b);
        out.pixels.push_back(Uint32{r} << 16 | Uint32{g} << 8 | b);
      }
    return out;
  }

  std::vector<Image> shown;
  int failed = 0;
  int taken = 0;

 private:
  // A new surface's pixels are anything.
  static void scramble(SDL_Surface* s) { SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 255)); }

  std::vector<SDL_Surface*> surfaces_;
  std::size_t current_ = 0;
  bool replaced_ = false;
  bool broken_ = false;
};

// A frame with something in each corner, some of it beyond a smaller surface.
void draw_frame(platform::Canvas& c) {
  c.fill(white);
  c.fill({10, 10, 20, 20}, red);
  c.fill({150, 80, 40, 15}, blue);
  c.fill({0, 90, 30, 10}, green);
}

long wrong_pixels(const Image& shown, const Image& frame) {
  // Within both sizes the frame where it was, black beyond it.
  long wrong = 0;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x)
      wrong += shown.at(x, y) != (x < frame.width && y < frame.height ? frame.at(x, y) : black);
  return wrong;
}

constexpr Size layout{200, 100};

// The picture the player saw must go on: within both sizes the new surface
// shows the old frame where it was, and black beyond it.
TEST(WindowSurface, AFailedShowTakesUpTheNewSurfaceWithTheFrame) {
  for (Size after : {Size{120, 60}, Size{300, 150}, Size{200, 100}, Size{100, 200}, Size{200, 60}, Size{120, 100}}) {
    SCOPED_TRACE(std::to_string(after.width) + "x" + std::to_string(after.height));
    FakeWindow window({layout, after});
    platform::WindowSurface surface(window);
    std::string error;
    ASSERT_TRUE(surface.open(layout, error)) << error;
    draw_frame(surface.canvas());
    ASSERT_TRUE(surface.present(error));
    window.replace();
    ASSERT_TRUE(surface.present(error)) << error;
    EXPECT_EQ(window.failed, 1);
    EXPECT_EQ(window.taken, 2);
    ASSERT_EQ(window.shown.size(), 2u);
    ASSERT_EQ(window.shown[1].width, after.width);
    ASSERT_EQ(window.shown[1].height, after.height);
    EXPECT_EQ(wrong_pixels(window.shown[1], window.shown[0]), 0);
  }
}

// A screen shrunk and grown back, or a window made smaller and full screen
// again: the layout stays as it was computed at start, the game draws the
// whole of it throughout, what it drew while the surface was small too
// (the computer's reply), and all of it is on the screen again at once when
// the surface has the layout's size again. Either side alone may change.
TEST(WindowSurface, ASurfaceThatShrinksAndGrowsBackShowsTheWholeLastFrame) {
  for (Size small : {Size{120, 60}, Size{120, 100}, Size{200, 60}, Size{300, 150}, Size{300, 100}, layout}) {
    SCOPED_TRACE(std::to_string(small.width) + "x" + std::to_string(small.height));
    FakeWindow window({layout, small, layout});
    platform::WindowSurface surface(window);
    std::string error;
    ASSERT_TRUE(surface.open(layout, error)) << error;
    SurfaceCanvas& canvas = surface.canvas();
    draw_frame(canvas);
    ASSERT_TRUE(surface.present(error));
    window.replace();
    ASSERT_TRUE(surface.present(error)) << error;
    // The same canvas at the layout's size, drawing beyond the small surface.
    EXPECT_EQ(&surface.canvas(), &canvas);
    EXPECT_EQ(canvas.width(), layout.width);
    EXPECT_EQ(canvas.height(), layout.height);
    canvas.fill({160, 20, 30, 70}, red);
    const Image drawn = support::snapshot(canvas);
    ASSERT_TRUE(surface.present(error)) << error;
    EXPECT_EQ(wrong_pixels(window.shown.back(), drawn), 0) << "while small";
    window.replace();
    ASSERT_TRUE(surface.present(error)) << error;
    EXPECT_EQ(window.shown.back(), drawn) << "grown back";
    EXPECT_EQ(window.failed, 2);
    // At the layout's size again the canvas draws on the window's surface
    // itself, with no copy on each present.
    EXPECT_EQ(canvas.surface(), window.current());
    canvas.fill({0, 0, 5, 5}, blue);
    EXPECT_EQ(FakeWindow::seen(window.current()).at(2, 2), blue);
  }
}

// A display of 15 or 16 bits a pixel: the game draws on a frame of its own
// in 8 bits a colour, which each present converts; the colours the depth
// holds reach the screen as they were drawn.
TEST(WindowSurface, ASurfaceOfAnotherFormatShowsTheFrameConverted) {
  for (Uint32 format : {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB555}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    FakeWindow window({layout, {120, 60}, layout}, format);
    platform::WindowSurface surface(window);
    std::string error;
    ASSERT_TRUE(surface.open(layout, error)) << error;
    SurfaceCanvas& canvas = surface.canvas();
    EXPECT_NE(canvas.surface(), window.current());
    draw_frame(canvas);
    const Image drawn = support::snapshot(canvas);
    ASSERT_TRUE(surface.present(error)) << error;
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0], drawn);
    window.replace();
    ASSERT_TRUE(surface.present(error)) << error;
    window.replace();
    ASSERT_TRUE(surface.present(error)) << error;
    EXPECT_EQ(window.shown.back(), drawn) << "grown back";
  }
}

TEST(WindowSurface, NoSurfaceOrNoWayToShowItIsAFailureWithAReason) {
  struct Case {
    const char* what;
    bool broken;
    const char* reason;
  };
  for (Case c : {Case{"no new surface", false, "the window has no surface to draw on any more"},
                 Case{"showing keeps failing", true, "cannot show the window's surface"}}) {
    SCOPED_TRACE(c.what);
    // A single surface: after a replacement there is none.
    FakeWindow window(c.broken ? std::vector<Size>{layout, layout} : std::vector<Size>{layout});
    platform::WindowSurface surface(window);
    std::string error;
    ASSERT_TRUE(surface.open(layout, error)) << error;
    window.replace();
    if (c.broken) window.break_showing();
    EXPECT_FALSE(surface.present(error));
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    EXPECT_EQ(window.failed, c.broken ? 2 : 1);
    EXPECT_TRUE(window.shown.empty());
  }
}

TEST(WindowSurface, NoFirstSurfaceIsAFailure) {
  FakeWindow window({});
  platform::WindowSurface surface(window);
  std::string error;
  EXPECT_FALSE(surface.open(layout, error));
  EXPECT_EQ(error.rfind("cannot reach the window's surface", 0), 0u) << error;
}

// The whole game, laid out for 1920 × 1080 and then moved onto the left
// half's surface as a window manager would size it: the board and the marks
// land within the surface, the parts that fit where the layout puts them,
// a mark cut off at the surface's edge among them.
TEST(WindowSurface, TheGameDrawsOnASmallerSurfaceWithinIt) {
  std::unique_ptr<support::OffscreenCanvas> left = support::offscreen(960, 1080);
  support::Session session({1920, 1080});
  ASSERT_EQ(session.start_up(), std::nullopt);
  session.fake.canvas().retarget(left->surface());
  session.fake.press(10, {platform::Key::Digit2});
  session.fake.release_all(20);
  session.fake.choose_next({1});
  session.fake.press(30, {platform::Key::LeftShift, platform::Key::Digit5});
  session.fake.release_all(40);
  EXPECT_EQ(session.run(), std::nullopt);
  EXPECT_EQ(session.s().game_state, classic_state);
  const Image& screen = session.fake.last_screen();
  ASSERT_EQ(screen.width, 960);
  const ui::Layout& l = session.s().layout;
  const support::PixelBox square = support::pixels_of(l.Space_BG);
  const support::PixelBox cell = support::pixels_of(l.Space[4]);
  // Nothing spills past the right edge into the next rows' left margin.
  EXPECT_TRUE(support::all(screen, {0, 0, square.left, 1080}, white));
  EXPECT_TRUE(support::all(screen, {square.left, square.top, cell.left, square.bottom}, black));
  EXPECT_TRUE(support::all(screen, cell, white));
  EXPECT_TRUE(support::ink_box(screen, support::pixels_of(l.Space[1]), white)) << "the reply in cell 1";
  const support::PixelBox cut = support::pixels_of(l.Space[5]);
  ASSERT_LT(cut.left, 960);
  ASSERT_GT(cut.right, 960);
  EXPECT_TRUE(support::ink_box(screen, {cut.left, cut.top, 960, cut.bottom}, white)) << "the x in cell 5";
}

}  // namespace
