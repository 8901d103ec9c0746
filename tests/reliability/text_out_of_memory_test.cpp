// SPDX-License-Identifier: GPL-3.0-or-later
// No memory while a text is measured or rendered: each allocation those
// make is failed in turn, and each time the program ends through the one
// fatal path with its usual line, nothing it took left behind (the
// sanitizer build's leak check sees to that at the end of the test).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/session.h"
#include "ui/constants.h"

namespace {

// The allocation that will fail, counted from the next one; 0 for none.
long failing_allocation = 0;

}  // namespace

// Every operator new of this test program comes here (the array and
// aligned forms included, by way of it or of malloc).
void* operator new(std::size_t size) {
  if (failing_allocation > 0 && --failing_allocation == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The form that returns null, replaced too: AddressSanitizer's own would
// take it otherwise, and the delete below would free what that gave, a
// mismatch it reports (GoogleTest's stable sort of a suite's tests asks
// for its buffer this way).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
// GCC takes the free() of what a new gave for a mismatch; here the new is
// this file's, and gave malloc's memory.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

TEST(NoMemoryForAText, EachFailedAllocationEndsWithOneLine) {
  const std::u32string_view text = stalemate_text;
  for (bool rendering : {false, true}) {
    support::Session session;
    ASSERT_EQ(session.start_up(), std::nullopt);
    const platform::Font& font = *session.s().display_font;
    int failed = 0;
    for (long n = 1;; ++n) {
      failing_allocation = n;
      try {
        if (rendering)
          font.render(text, black);
        else
          font.measure(text);
      } catch (const support::ProcessExit& exit) {
        ++failed;
        EXPECT_EQ(exit.status, 1);
        continue;
      }
      const bool all_made = failing_allocation > 0;
      failing_allocation = 0;
      EXPECT_TRUE(all_made) << "allocation " << n << " failed, and the text was made all the same";
      break;
    }
    failing_allocation = 0;
    EXPECT_GT(failed, 0) << "nothing to fail";
    EXPECT_EQ(session.fake.errors(),
              std::vector<std::string>(static_cast<std::size_t>(failed), "no memory to draw a text"))
        << (rendering ? "render" : "measure");
  }
}

}  // namespace
