// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/fuzz/fuzz_input.h"

#include <cmath>

#include "game/state.h"
#include "tests/support/invariants.h"
#include "tests/support/session.h"
#include "ui/layout.h"

namespace fuzz {
namespace {

using platform::Rect;

// Turns a byte string into a fully scripted event queue, then plays one session of the game
// against it and reports the broken rules. The first byte picks the display by remainder, so 5
// gives 333 by 211; script reads the rest through one shared Reader.
constexpr platform::Size displays[] = {{320, 240}, {333, 211}, {240, 320}, {160, 120}};

// Reads bytes one at a time; past the end it gives zeros.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool more() const { return at_ < bytes_.size(); }
  std::uint8_t next() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

platform::Point centre(const Rect& r) {
  return {static_cast<int>(std::lround(r.x + r.width / 2)), static_cast<int>(std::lround(r.y + r.height / 2))};
}

// Just inside or just outside the middle of one edge.
platform::Point edge(const Rect& r, std::uint8_t how) {
  // Bits 0 and 1 choose the edge and bit 2 the side of it, so 5 is just outside the right edge.
  // Fractional edges round inwards before the step out: a left edge at 182.25 gives 183 inside and
  // 182 outside.
  const int out = (how >> 2) & 1;
  const platform::Point c = centre(r);
  switch (how & 3) {
    case 0: return {static_cast<int>(std::ceil(r.x)) - out, c.y};
    case 1: return {static_cast<int>(std::floor(r.x + r.width)) + out, c.y};
    case 2: return {c.x, static_cast<int>(std::ceil(r.y)) - out};
    default: return {c.x, static_cast<int>(std::floor(r.y + r.height)) + out};
  }
}

// A byte across the display and one pixel beyond each side.
int across(std::uint8_t b, int size) { return b * (size + 2) / 256 - 1; }

void hold(support::FakePlatform& fake, std::int64_t at, unsigned mask) {
  // Bits from key_count up name no key, so a mask with only those set counts as empty here.
  if ((mask & ((1u << platform::key_count) - 1)) == 0) fake.press(at, {});  // a key the game ignores
  for (int k = 0; k < platform::key_count; ++k)
    if (mask & (1u << k)) fake.press(at, {static_cast<platform::Key>(k)});
}

void script(support::FakePlatform& fake, const ui::Layout& l, platform::Size display, Reader& in) {
  const Rect* rects[] = {&l.close,        &l.play, &l.play_three_mode, &l.play_local_mode, &l.Space_BG,
                         &l.Space_BG_GS1, &l.rect};
  const Rect* buttons[] = {&l.close, &l.play, &l.play_three_mode, &l.play_local_mode};
  std::int64_t at = 10;
  // The end of input is tested only between records, so a record cut short still runs with zeros
  // for its missing bytes.
  while (in.more()) {
    const std::uint8_t op = in.next();
    const int gap = op >> 3;
    // The upper five bits give the gap: 0 to 15 make 0 to 150 ms, short enough to land inside a
    // 500 ms pause, and 16 to 31 make 250 to 4000 ms. Time never runs backwards.
    at += gap < 16 ? gap * 10 : (gap - 15) * 250;
    switch (op & 7) {
      case 0: {
        // Read before the call, since C++ fixes no order for evaluating arguments and x must take
        // the first byte.
        const int x = across(in.next(), display.width);
        fake.click(at, x, across(in.next(), display.height));
        break;
      }
      case 1: {
        const std::uint8_t c = in.next();
        const bool three_player = c & 1;
        // Cells count from 1. The low bit picks the board, so 3 means cell 2 of the three-player
        // board.
        const int cell = 1 + (c >> 1) % (three_player ? three_player_cells : classic_cells);
        const platform::Point p = centre(three_player ? l.Space_GS1[static_cast<std::size_t>(cell)]
                                                      : l.Space[static_cast<std::size_t>(cell)]);
        fake.click(at, p.x, p.y);
        break;
      }
      case 2: {
        const std::uint8_t r = in.next();
        const platform::Point p = edge(*rects[r % std::size(rects)], in.next());
        fake.click(at, p.x, p.y);
        break;
      }
      case 3: {
        const platform::Point p = centre(*buttons[in.next() % std::size(buttons)]);
        fake.click(at, p.x, p.y);
        break;
      }
      case 4:
      case 5: {
        const unsigned mask = in.next() | (in.next() << 8);
        if ((op & 7) == 4) fake.release_all(at);  // exactly these keys; else on top of those held
        hold(fake, at, mask);
        break;
      }
      case 6: fake.release_all(at); break;
      default:
        // Only the byte 255 gets here, which keeps quits rare.
        if (gap == 31) {
          fake.quit(at);
          break;
        }
        const int x = across(in.next(), display.width);
        fake.move_pointer(at, x, across(in.next(), display.height));
        fake.other_event(at);
    }
  }
}

}  // namespace

std::string run_input(std::span<const std::uint8_t> bytes) {
  Reader in(bytes);
  const platform::Size display = displays[in.next() % std::size(displays)];
  support::Session session(display);
  session.fake.keep_frames(false);
  script(session.fake, ui::compute_layout(display.width, display.height), display, in);
  support::Invariants invariants;
  invariants.attach(session.fake);
  // A status comes back only if the program ended; a script that merely runs out gives none.
  if (const std::optional<int> status = session.run()) invariants.at_exit(*status);
  return invariants.report();
}

}  // namespace fuzz
