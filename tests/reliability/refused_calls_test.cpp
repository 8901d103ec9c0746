// SPDX-License-Identifier: GPL-3.0-or-later
// The library calls the platform draws with, refused on their N-th call
// while a whole game is played on the fake: the font engine's start, a
// glyph FreeType cannot load, outline or render, a shaping buffer HarfBuzz
// could not make, a fill, image or text SDL will not draw. Every refusal
// ends the game through the one fatal path, status 1 and one line naming
// it, never a mark, a message or a button left out while the game plays on.
// A refusal on the window's surface is a failure with its reason, which
// the SDL binding ends the game with.
// The linker hands this program's calls of them to the wrappers below
// (tests/reliability/CMakeLists.txt).
#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>
#include <hb.h>

#include <optional>
#include <string>

#include "platform/sdl/window_surface.h"
#include "tests/support/session.h"
#include "ui/constants.h"
#include "ui/layout.h"

namespace {

enum class Call {
  init_freetype,
  load_glyph,
  new_outline,
  render_outline,
  create_buffer,
  fill,
  blit,
  blit_scaled,
  lock_surface
};

// The call to refuse, how, and on which of its calls from now on.
struct Refusal {
  Call call = Call::init_freetype;
  FT_Error error = 0;
  long countdown = 0;  // 0: refuse none
};
Refusal refusal;

bool refused(Call call) { return refusal.countdown > 0 && refusal.call == call && --refusal.countdown == 0; }

}  // namespace

extern "C" {
FT_Error __real_FT_Init_FreeType(FT_Library* library);
FT_Error __real_FT_Load_Glyph(FT_Face face, FT_UInt glyph, FT_Int32 flags);
FT_Error __real_FT_Outline_New(FT_Library library, FT_UInt points, FT_Int contours, FT_Outline* outline);
FT_Error __real_FT_Outline_Render(FT_Library library, FT_Outline* outline, FT_Raster_Params* params);
hb_buffer_t* __real_hb_buffer_create();
int __real_SDL_FillRect(SDL_Surface* surface, const SDL_Rect* rect, Uint32 colour);
int __real_SDL_UpperBlit(SDL_Surface* from, const SDL_Rect* from_rect, SDL_Surface* to, SDL_Rect* to_rect);
int __real_SDL_UpperBlitScaled(SDL_Surface* from, const SDL_Rect* from_rect, SDL_Surface* to, SDL_Rect* to_rect);
int __real_SDL_LockSurface(SDL_Surface* surface);

FT_Error __wrap_FT_Init_FreeType(FT_Library* library) {
  if (refused(Call::init_freetype)) return refusal.error;
  return __real_FT_Init_FreeType(library);
}
FT_Error __wrap_FT_Load_Glyph(FT_Face face, FT_UInt glyph, FT_Int32 flags) {
  if (refused(Call::load_glyph)) return refusal.error;
  return __real_FT_Load_Glyph(face, glyph, flags);
}
FT_Error __wrap_FT_Outline_New(FT_Library library, FT_UInt points, FT_Int contours, FT_Outline* outline) {
  if (refused(Call::new_outline)) return refusal.error;
  return __real_FT_Outline_New(library, points, contours, outline);
}
FT_Error __wrap_FT_Outline_Render(FT_Library library, FT_Outline* outline, FT_Raster_Params* params) {
  if (refused(Call::render_outline)) return refusal.error;
  return __real_FT_Outline_Render(library, outline, params);
}
// As HarfBuzz answers when it has no memory for a buffer.
hb_buffer_t* __wrap_hb_buffer_create() {
  if (refused(Call::create_buffer)) return hb_buffer_get_empty();
  return __real_hb_buffer_create();
}
int __wrap_SDL_FillRect(SDL_Surface* surface, const SDL_Rect* rect, Uint32 colour) {
  if (refused(Call::fill)) return SDL_SetError("refused for the test");
  return __real_SDL_FillRect(surface, rect, colour);
}
int __wrap_SDL_UpperBlit(SDL_Surface* from, const SDL_Rect* from_rect, SDL_Surface* to, SDL_Rect* to_rect) {
  if (refused(Call::blit)) return SDL_SetError("refused for the test");
  return __real_SDL_UpperBlit(from, from_rect, to, to_rect);
}
int __wrap_SDL_UpperBlitScaled(SDL_Surface* from, const SDL_Rect* from_rect, SDL_Surface* to, SDL_Rect* to_rect) {
  if (refused(Call::blit_scaled)) return SDL_SetError("refused for the test");
  return __real_SDL_UpperBlitScaled(from, from_rect, to, to_rect);
}
int __wrap_SDL_LockSurface(SDL_Surface* surface) {
  if (refused(Call::lock_surface)) return SDL_SetError("refused for the test");
  return __real_SDL_LockSurface(surface);
}
}

namespace {

struct Case {
  const char* name;
  Call call;
  FT_Error error;    // what FreeType answers; unused for the others
  const char* line;  // the whole line, or its start up to SDL's reason
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A whole game on the fake: the menu, Classic, a win by "x" against
// scripted replies, its end screens, the menu again, and the close. At 1280
// x 800 the menu's images are drawn at their stored size, at 640 x 480
// resized.
std::optional<int> play(platform::Size display, std::string& line) {
  support::Session session(display);
  session.fake.keep_frames(false);
  const ui::Layout l = ui::compute_layout(display.width, display.height);
  session.fake.click(10, l.play);
  session.fake.choose_next({4, 5});
  session.fake.click(20, l.Space[1]);
  session.fake.click(700, l.Space[2]);
  session.fake.click(1400, l.Space[3]);
  session.fake.click(6000, l.close);
  session.fake.click(6100, l.close);
  const std::optional<int> status = session.run();
  if (status == 1) {
    EXPECT_EQ(session.fake.errors().size(), 1u);
    if (!session.fake.errors().empty()) line = session.fake.errors().back();
  } else {
    EXPECT_EQ(session.fake.errors(), std::vector<std::string>{});
  }
  return status;
}

class RefusedCall : public testing::TestWithParam<Case> {};

TEST_P(RefusedCall, EndsTheGameWithOneLineEachTime) {
  const Case& c = GetParam();
  long refusals = 0;
  for (platform::Size display : {platform::Size{640, 480}, platform::Size{1280, 800}}) {
    for (long n = 1;; ++n) {
      refusal = {c.call, c.error, n};
      std::string line;
      const std::optional<int> status = play(display, line);
      const bool reached = refusal.countdown == 0;
      refusal = {};
      if (!reached) {
        EXPECT_EQ(status, 0) << "the whole game without a refusal";
        break;
      }
      ++refusals;
      EXPECT_EQ(status, 1) << "call " << n << " refused at " << display.width << "x" << display.height;
      EXPECT_TRUE(line.starts_with(c.line)) << "call " << n << ": " << line;
    }
  }
  EXPECT_GT(refusals, 0) << "a whole game never made the call";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, RefusedCall,
    testing::Values(
        Case{"FontEngineStartWithoutMemory", Call::init_freetype, FT_Err_Out_Of_Memory,
             "the font engine did not start: out of memory"},
        Case{"GlyphWithoutMemory", Call::load_glyph, FT_Err_Out_Of_Memory, "no memory to draw a text"},
        Case{"GlyphFreeTypeCannotLoad", Call::load_glyph, FT_Err_Invalid_Glyph_Index,
             "the font engine cannot load a glyph of a text: invalid glyph index"},
        Case{"OutlineWithoutMemory", Call::new_outline, FT_Err_Out_Of_Memory, "no memory to draw a text"},
        Case{"RenderingWithoutMemory", Call::render_outline, FT_Err_Out_Of_Memory, "no memory to draw a text"},
        Case{"RenderingFreeTypeCannotDo", Call::render_outline, FT_Err_Raster_Overflow,
             "the font engine cannot render a text: raster overflow"},
        Case{"ShapingBufferWithoutMemory", Call::create_buffer, 0, "no memory to draw a text"},
        Case{"FillSdlRefuses", Call::fill, 0, "cannot fill "},
        Case{"ImageSdlRefuses", Call::blit, 0, "cannot draw an image on the drawing surface: refused for the test"},
        Case{"ResizedImageSdlRefuses", Call::blit_scaled, 0,
             "cannot draw a resized image on the drawing surface: refused for the test"},
        Case{"TextSdlRefuses", Call::lock_surface, 0,
             "cannot draw a text on the drawing surface: refused for the test"}),
    [](const auto& info) { return std::string(info.param.name); });

// A window's surface of 16 bits a pixel, which the game draws on by way of
// a frame of its own, copied on with black around it.
class SixteenBitWindow final : public platform::SurfaceSource {
 public:
  SixteenBitWindow() : surface_(SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 16, SDL_PIXELFORMAT_RGB565)) {}
  ~SixteenBitWindow() override { SDL_FreeSurface(surface_); }
  SixteenBitWindow(const SixteenBitWindow&) = delete;
  SixteenBitWindow& operator=(const SixteenBitWindow&) = delete;
  SDL_Surface* surface() override { return surface_; }
  bool show() override { return true; }

 private:
  SDL_Surface* surface_;
};

// The black around the frame and the frame's copy: a refusal of either is
// a failure with its reason, as any other of the window's surface.
TEST(RefusedCallOnTheWindow, IsAFailureWithAReason) {
  for (const Case& c : {Case{"fill", Call::fill, 0, "cannot clear the window's surface: refused for the test"},
                        Case{"copy", Call::blit, 0,
                             "cannot copy the frame onto the window's surface in SDL_PIXELFORMAT_RGB565: refused for "
                             "the test"}}) {
    SixteenBitWindow window;
    platform::WindowSurface surface(window);
    refusal = {c.call, c.error, 1};
    std::string error;
    EXPECT_FALSE(surface.open({64, 48}, error)) << c.name;
    refusal = {};
    EXPECT_EQ(error, c.line) << c.name;
  }
}

}  // namespace
