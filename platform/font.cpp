// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/utf8.h"

namespace platform {
namespace {

// FreeType's own words for its errors, from its list of them: the library
// Debian ships keeps no strings of its own (FT_Error_String gives none).
std::string freetype_error(FT_Error error) {
  // clang-format off
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERRORDEF(e, v, s) case v: return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
  // clang-format on
  return "error " + std::to_string(error);
}

// A step of drawing a text that FreeType refused: without memory, the
// program ends as on any other failure to draw a text; otherwise the line
// names the font engine and what it could not do.
void check_engine(FT_Error error, const char* step) {
  if (error == 0) return;
  if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
  fail(std::string("the font engine cannot ") + step + ": " + freetype_error(error));
}

}  // namespace

struct Font::Impl {
  std::vector<std::uint8_t> bytes;  // FreeType reads the face from here for as long as it lives
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;

  ~Impl() {
    if (shaper) hb_font_destroy(shaper);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  // The text's glyph outlines, shaped once and each already moved to its pen
  // position (26.6 pixels, y up), owned until this goes out of scope. Both
  // the ink box and the rendering read them, so a text is shaped and its
  // glyphs loaded once per call.
  struct Outlines {
    FT_Library library;
    std::vector<FT_Outline> list;
    explicit Outlines(FT_Library lib) : library(lib) {}
    ~Outlines() {
      for (FT_Outline& o : list) FT_Outline_Done(library, &o);
    }
    Outlines(const Outlines&) = delete;
    Outlines& operator=(const Outlines&) = delete;
  };

  struct BufferFree {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
  };

  void shape(std::u32string_view text, Outlines& out) const {
    const std::unique_ptr<hb_buffer_t, BufferFree> owned(hb_buffer_create());
    hb_buffer_t* buffer = owned.get();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()), 0,
                        static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(shaper, buffer, nullptr, 0);
    // A buffer that could not grow (or could not be made: HarfBuzz then
    // hands out its inert empty one) holds less than the text.
    if (!hb_buffer_allocation_successful(buffer)) throw std::bad_alloc();
    unsigned count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    // Room for every outline first: a copy made is then always kept, and
    // freed with the list, whatever happens after.
    out.list.reserve(count);
    FT_Pos pen_x = 0, pen_y = 0;
    for (unsigned i = 0; i < count; ++i) {
      check_engine(FT_Load_Glyph(face, glyphs[i].codepoint, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP),
                   "load a glyph of a text");
      // A space has no outline to draw.
      if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0) {
        const FT_Outline& loaded = face->glyph->outline;
        FT_Outline copy{};
        check_engine(FT_Outline_New(library, static_cast<FT_UInt>(loaded.n_points), loaded.n_contours, &copy),
                     "copy a glyph's outline");
        out.list.push_back(copy);
        check_engine(FT_Outline_Copy(&loaded, &copy), "copy a glyph's outline");
        FT_Outline_Translate(&copy, pen_x + positions[i].x_offset, pen_y + positions[i].y_offset);
      }
      pen_x += positions[i].x_advance;
      pen_y += positions[i].y_advance;
    }
  }

  // The ink's box in whole pixels, y up: left, bottom, right, top.
  struct PixelBox {
    long left = 0, bottom = 0, right = 0, top = 0;
  };
  static PixelBox ink_box(Outlines& outlines) {
    bool any = false;
    FT_BBox all{};
    for (FT_Outline& outline : outlines.list) {
      FT_BBox box;
      FT_Outline_Get_BBox(&outline, &box);
      if (!any) {
        all = box;
        any = true;
        continue;
      }
      all.xMin = std::min(all.xMin, box.xMin);
      all.yMin = std::min(all.yMin, box.yMin);
      all.xMax = std::max(all.xMax, box.xMax);
      all.yMax = std::max(all.yMax, box.yMax);
    }
    if (!any) return {};
    auto down = [](FT_Pos v) { return static_cast<long>(std::floor(static_cast<double>(v) / 64.0)); };
    auto up = [](FT_Pos v) { return static_cast<long>(std::ceil(static_cast<double>(v) / 64.0)); };
    return {down(all.xMin), down(all.yMin), up(all.xMax), up(all.yMax)};
  }
};

namespace {

std::uint32_t big_endian_32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

// FreeType leaves out the tables of a file cut short and then finds one
// missing, or none at all, which says nothing of why. An OpenType file
// opens with its table directory: its kind in bytes 0-3, the number of
// tables at byte 4, then 16 bytes for each from byte 12, its offset and
// length last.
bool ends_before_its_tables(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 4) return false;
  const std::uint32_t kind = big_endian_32(bytes, 0);
  if (kind != 0x00010000u && kind != 0x4F54544Fu /* OTTO */ && kind != 0x74727565u /* true */) return false;
  if (bytes.size() < 12) return true;
  const std::size_t tables = std::size_t{bytes[4]} << 8 | bytes[5];
  if (bytes.size() < 12 + 16 * tables) return true;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t record = 12 + 16 * i;
    if (std::uint64_t{big_endian_32(bytes, record + 8)} + big_endian_32(bytes, record + 12) > bytes.size()) return true;
  }
  return false;
}

// A character as the line shows it: itself and its code point.
std::string character_named(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  // Appended piece by piece: GCC 12 takes "..." + std::string&& for an
  // overlapping copy when it inlines it (-Wrestrict, the Windows build).
  std::string named = "\"";
  named += utf8(std::u32string_view(&c, 1));
  named += "\" (";
  named += code;
  named += ")";
  return named;
}

}  // namespace

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& name, std::vector<std::uint8_t> bytes, double pixel_size,
                                 std::span<const std::u32string_view> texts) {
  // No memory while the font loads ends the program as any other unusable
  // data file does: one line, never an uncaught exception.
  const char* const no_memory = "no memory to load the font";
  try {
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    if (const FT_Error error = FT_Init_FreeType(&impl->library); error != 0)
      fail("the font engine did not start: " + freetype_error(error));
    const FT_Error opened =
        FT_New_Memory_Face(impl->library, impl->bytes.data(), static_cast<FT_Long>(impl->bytes.size()), 0, &impl->face);
    if (opened == FT_Err_Out_Of_Memory) platform::current().fail_data_file(name, no_memory);
    if (opened != 0)
      platform::current().fail_data_file(
          name, ends_before_its_tables(impl->bytes) ? "the file ends too early" : "not a readable font");
    if (!FT_IS_SCALABLE(impl->face)) platform::current().fail_data_file(name, "the font has no outlines");
    for (std::u32string_view text : texts)
      for (char32_t c : text)
        if (FT_Get_Char_Index(impl->face, c) == 0)
          platform::current().fail_data_file(
              name, "the font has no glyph for " + character_named(c) + ", which the game draws");
    // 72 dots per inch makes a point a pixel, so this is the em in 26.6 pixels.
    const auto size = static_cast<FT_F26Dot6>(std::llround(pixel_size * 64.0));
    if (const FT_Error error = FT_Set_Char_Size(impl->face, 0, size, 72, 72); error != 0)
      fail("the font engine cannot set the font to " + std::to_string(size / 64) + " pixels: " + freetype_error(error));
    impl->shaper = hb_ft_font_create_referenced(impl->face);
    // HarfBuzz hands out its inert empty font when it has no memory for one.
    if (impl->shaper == hb_font_get_empty()) platform::current().fail_data_file(name, no_memory);
    hb_ft_font_set_load_flags(impl->shaper, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    return std::unique_ptr<Font>(new Font(std::move(impl)));
  } catch (const std::bad_alloc&) {
    platform::current().fail_data_file(name, no_memory);
  }
}

namespace {
// Measuring and rendering need memory for the glyphs and the image: without
// it the program ends as on any other failure, with one line.
[[noreturn]] void no_memory_for_text() { fail("no memory to draw a text"); }
}  // namespace

TextSize Font::measure(std::u32string_view text) const try {
  Impl::Outlines outlines(impl_->library);
  impl_->shape(text, outlines);
  const Impl::PixelBox box = Impl::ink_box(outlines);
  return {static_cast<int>(box.right - box.left), static_cast<int>(box.top - box.bottom)};
} catch (const std::bad_alloc&) {
  no_memory_for_text();
}

TextImage Font::render(std::u32string_view text, Colour colour) const try {
  Impl::Outlines outlines(impl_->library);
  impl_->shape(text, outlines);
  const Impl::PixelBox box = Impl::ink_box(outlines);
  TextImage image;
  image.width = static_cast<int>(box.right - box.left);
  image.height = static_cast<int>(box.top - box.bottom);
  image.colour = colour;
  image.coverage.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
  if (image.coverage.empty()) return image;

  struct Target {
    TextImage* image;
  } target{&image};
  FT_Raster_Params params{};
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  params.clip_box = {0, 0, image.width, image.height};
  params.user = &target;
  // Spans come in y-up scanlines; the image's rows run top down. Overlapping
  // glyphs keep the darker coverage.
  params.gray_spans = [](int y, int count, const FT_Span* spans, void* user) {
    TextImage& img = *static_cast<Target*>(user)->image;
    std::uint8_t* row =
        img.coverage.data() + static_cast<std::size_t>(img.height - 1 - y) * static_cast<std::size_t>(img.width);
    for (int i = 0; i < count; ++i)
      for (int x = spans[i].x; x < spans[i].x + spans[i].len; ++x) row[x] = std::max(row[x], spans[i].coverage);
  };
  for (FT_Outline& outline : outlines.list) {
    FT_Outline_Translate(&outline, -box.left * 64, -box.bottom * 64);
    check_engine(FT_Outline_Render(impl_->library, &outline, &params), "render a text");
  }
  return image;
} catch (const std::bad_alloc&) {
  no_memory_for_text();
}

}  // namespace platform
