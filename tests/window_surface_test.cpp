// SPDX-License-Identifier: GPL-3.0-or-later
// The window's surface replaced by the system (a window manager's resize, a
// monitor change): the drawing moves onto the new one with the frame it
// held, and the game goes on drawing within whatever size it has.
#include "platform/sdl/window_surface.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/screen.h"
#include "tests/support/session.h"
#include "ui/constants.h"

namespace {

using platform::Canvas;
using platform::Colour;
using platform::Image;
using platform::Size;

constexpr Colour magenta{255, 0, 255};
constexpr Colour red{255, 0, 0};
constexpr Colour green{0, 255, 0};
constexpr Colour blue{0, 0, 255};

// A window whose surfaces are off-screen ones, handed out in turn: replace()
// does to it what a window manager's resize does to a real window.
class FakeWindow final : public platform::SurfaceSource {
 public:
  explicit FakeWindow(std::vector<Size> sizes) {
    // A new surface's pixels are anything.
    for (Size s : sizes) surfaces_.push_back(Canvas::offscreen(s.width, s.height));
    for (auto& s : surfaces_) s->fill(magenta);
  }
  // The system has a new surface for the window; showing the old one fails.
  void replace() { replaced_ = true; }
  // Showing fails whatever the surface.
  void break_showing() { broken_ = true; }

  SDL_Surface* surface() override {
    ++taken;
    if (replaced_) {
      // The old surface ends, pixels and all, as the new one is handed out.
      surfaces_[current_]->fill(magenta);
      ++current_;
      replaced_ = false;
    }
    return current_ < surfaces_.size() ? surfaces_[current_]->surface() : nullptr;
  }
  bool show() override {
    if (replaced_ || broken_) {
      ++failed;
      return false;
    }
    shown.push_back(surfaces_[current_]->snapshot());
    return true;
  }

  std::vector<Image> shown;
  int failed = 0;
  int taken = 0;

 private:
  std::vector<std::unique_ptr<Canvas>> surfaces_;
  std::size_t current_ = 0;
  bool replaced_ = false;
  bool broken_ = false;
};

// A frame with something in each corner, some of it beyond a smaller surface.
void draw_frame(Canvas& c) {
  c.fill(white);
  c.fill({10, 10, 20, 20}, red);
  c.fill({150, 80, 40, 15}, blue);
  c.fill({0, 90, 30, 10}, green);
}

// The picture the player saw must go on: within both sizes the new surface
// shows the old frame where it was, and black beyond it.
TEST(WindowSurface, AFailedShowTakesUpTheNewSurfaceWithTheFrame) {
  struct Case {
    Size before, after;
  };
  for (Case c : {Case{{200, 100}, {120, 60}}, Case{{200, 100}, {300, 150}}, Case{{200, 100}, {200, 100}},
                 Case{{200, 100}, {100, 200}}}) {
    SCOPED_TRACE(std::to_string(c.after.width) + "x" + std::to_string(c.after.height));
    FakeWindow window({c.before, c.after});
    platform::WindowSurface surface(window);
    ASSERT_TRUE(surface.open());
    draw_frame(surface.canvas());
    std::string error;
    ASSERT_TRUE(surface.present(error));
    window.replace();
    ASSERT_TRUE(surface.present(error)) << error;
    EXPECT_EQ(window.failed, 1);
    ASSERT_EQ(window.shown.size(), 2u);
    const Image& old = window.shown[0];
    const Image& now = window.shown[1];
    ASSERT_EQ(now.width, c.after.width);
    ASSERT_EQ(now.height, c.after.height);
    long wrong = 0;
    for (int y = 0; y < now.height; ++y)
      for (int x = 0; x < now.width; ++x)
        wrong += now.at(x, y) != (x < old.width && y < old.height ? old.at(x, y) : black);
    EXPECT_EQ(wrong, 0);
  }
}

TEST(WindowSurface, DrawingGoesOnOnTheNewSurface) {
  FakeWindow window({{200, 100}, {120, 60}});
  platform::WindowSurface surface(window);
  ASSERT_TRUE(surface.open());
  Canvas& canvas = surface.canvas();
  draw_frame(canvas);
  std::string error;
  window.replace();
  ASSERT_TRUE(surface.present(error)) << error;
  // The same canvas, now the new surface's size, drawing within it only.
  EXPECT_EQ(&surface.canvas(), &canvas);
  EXPECT_EQ(canvas.width(), 120);
  EXPECT_EQ(canvas.height(), 60);
  canvas.fill({100, 40, 50, 50}, blue);
  ASSERT_TRUE(surface.present(error)) << error;
  ASSERT_EQ(window.shown.size(), 2u);
  EXPECT_EQ(window.shown[1].at(119, 59), blue);
  EXPECT_EQ(window.shown[1].at(15, 15), red);
  EXPECT_EQ(window.failed, 1);
}

// The size-change event comes before SDL refuses the old surface: a new
// size means a new surface, taken up before anything is shown. The same size
// (SDL tells of one at start-up) leaves the surface as it is; should it
// have been replaced all the same, the failed show finds the new one.
TEST(WindowSurface, ASizeChangeTakesUpTheNewSurfaceBeforeShowing) {
  struct Case {
    const char* what;
    Size told;
    bool replaced;
    int failed;
    int taken;
    int width;
  };
  for (Case c : {Case{"new size", {120, 60}, true, 0, 2, 120}, Case{"same size", {200, 100}, false, 0, 1, 200},
                 Case{"same size, replaced", {200, 100}, true, 1, 2, 120}}) {
    SCOPED_TRACE(c.what);
    FakeWindow window({{200, 100}, {120, 60}});
    platform::WindowSurface surface(window);
    ASSERT_TRUE(surface.open());
    draw_frame(surface.canvas());
    std::string error;
    ASSERT_TRUE(surface.present(error));
    surface.size_changed(c.told);
    if (c.replaced) window.replace();
    ASSERT_TRUE(surface.present(error)) << error;
    // Taken up at most once: later presents show the surface as it is.
    ASSERT_TRUE(surface.present(error)) << error;
    EXPECT_EQ(window.failed, c.failed);
    EXPECT_EQ(window.taken, c.taken);
    ASSERT_EQ(window.shown.size(), 3u);
    EXPECT_EQ(window.shown[1].width, c.width);
    EXPECT_EQ(window.shown[1].at(15, 15), red);
    if (!c.replaced) {
      EXPECT_EQ(window.shown[1], window.shown[0]);
    }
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
    FakeWindow window(c.broken ? std::vector<Size>{{200, 100}, {200, 100}} : std::vector<Size>{{200, 100}});
    platform::WindowSurface surface(window);
    ASSERT_TRUE(surface.open());
    window.replace();
    if (c.broken) window.break_showing();
    std::string error;
    EXPECT_FALSE(surface.present(error));
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    EXPECT_EQ(window.failed, c.broken ? 2 : 1);
    EXPECT_TRUE(window.shown.empty());
  }
}

TEST(WindowSurface, NoFirstSurfaceIsAFailure) {
  FakeWindow window({});
  platform::WindowSurface surface(window);
  EXPECT_FALSE(surface.open());
}

// The whole game, laid out for 1920 × 1080 and then moved onto the left
// half's surface as a window manager would size it: the board and the marks
// land within the surface, the parts that fit where the layout puts them,
// a mark cut off at the surface's edge among them.
TEST(WindowSurface, TheGameDrawsOnASmallerSurfaceWithinIt) {
  std::unique_ptr<Canvas> left = Canvas::offscreen(960, 1080);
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
