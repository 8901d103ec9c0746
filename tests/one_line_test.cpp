// SPDX-License-Identifier: GPL-3.0-or-later
// A failure's line stays one line of UTF-8 whatever a folder's name or a
// library's message holds: controls escaped, broken UTF-8 byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "platform/one_line.h"

namespace {

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique.
struct Case {
  const char* name;
  std::string text;
  std::string shown;
};

// Some literals are split because a hex escape takes in every hex digit after it: "\x01b" would be
// the single byte 1B. The row with a NUL gives its length, 3, or the string would end at the "a".
// C2 85 is well-formed UTF-8 but encodes a control, so both its bytes are escaped, while C2 A0
// just above that range is kept.
const Case cases[] = {
    {"plain", "cannot use data file \"Oxtavel.Font.otf\" in /home/me",
     "cannot use data file \"Oxtavel.Font.otf\" in /home/me"},
    {"newline", "/tmp/a\nb", "/tmp/a\\nb"},
    {"tab_and_return", "a\tb\rc", "a\\tb\\rc"},
    {"other_controls",
     "a\x01"
     "b\x1b[31m\x7f",
     "a\\x01b\\x1B[31m\\x7F"},
    {"nul", std::string("a\0b", 3), "a\\x00b"},
    {"backslash_kept", "C:\\Users\\me", "C:\\Users\\me"},
    {"two_three_four_bytes", "caf\xC3\xA9 \xE2\x96\xA0 \xF0\x9F\x8E\xB2", "caf\xC3\xA9 \xE2\x96\xA0 \xF0\x9F\x8E\xB2"},
    {"c1_control",
     "a\xC2\x85"
     "b\xC2\xA0",
     "a\\xC2\\x85b\xC2\xA0"},
    {"latin1_byte", "caf\xE9", "caf\\xE9"},
    {"lone_continuation", "\x80x", "\\x80x"},
    {"overlong", "\xC0\xAF\xE0\x80\xAF", "\\xC0\\xAF\\xE0\\x80\\xAF"},
    {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
    {"above_unicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
    {"cut_short_at_end", "ok \xE2\x96", "ok \\xE2\\x96"},
    {"cut_short_before_ascii",
     "\xE2\x96"
     "a",
     "\\xE2\\x96a"},
    {"not_a_lead", "\xFF\xFE", "\\xFF\\xFE"},
    {"highest_of_each_length", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "\\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
};

class OneLine : public testing::TestWithParam<Case> {};

// Comparing as std::string covers the full length, so bytes after a NUL count too.
TEST_P(OneLine, IsOneLineOfUtf8) { EXPECT_EQ(platform::one_line(GetParam().text), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(Texts, OneLine, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
