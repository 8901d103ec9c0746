// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz target's corpus, replayed in every test run: each input plays a
// scene through the dispatch and must keep every rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/fuzz_input.h"

namespace {

TEST(FuzzCorpus, EveryInputKeepsTheRulesOfTheGame) {
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(OXTAVEL_FUZZ_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(fuzz::run_input(bytes), "") << entry.path();
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "no corpus in " << OXTAVEL_FUZZ_CORPUS;
}

}  // namespace
