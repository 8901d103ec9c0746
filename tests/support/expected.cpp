// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/expected.h"

#include "ui/constants.h"
#include "ui/message_position.h"

namespace support {

platform::Image message_screen(const State& s, std::u32string_view text, bool central) {
  auto canvas = platform::Canvas::offscreen(s.window_width, s.window_height);
  canvas->fill(white);
  const platform::TextImage image = s.display_font->render(text, black);
  if (central) {
    const ui::RealPoint at = ui::central_rectangle_position(s.layout.rect, {image.width, image.height});
    canvas->draw_text(image, at.x, at.y);
  } else {
    const ui::PixelPoint at = ui::whole_screen_position(s.window_width, s.window_height, {image.width, image.height});
    canvas->draw_text(image, at.x, at.y);
  }
  return canvas->snapshot();
}

}  // namespace support
