// SPDX-License-Identifier: GPL-3.0-or-later
// Code points as UTF-8, at each boundary between one length of sequence and
// the next: the last code point of each length and the first of the next.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, EachLengthUpToItsLastCodePoint) {
  struct Case {
    char32_t code_point;
    std::string bytes;
  };
  const Case cases[] = {
      {U'\0', std::string(1, '\0')},
      {0x41, "\x41"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  std::u32string text;
  std::string all;
  for (const Case& c : cases) {
    EXPECT_EQ(platform::utf8(std::u32string(1, c.code_point)), c.bytes) << "U+" << std::hex << +c.code_point;
    text += c.code_point;
    all += c.bytes;
  }
  // One after another, each keeps its own bytes.
  EXPECT_EQ(platform::utf8(text), all);
  EXPECT_EQ(platform::utf8(U""), "");
}

}  // namespace
