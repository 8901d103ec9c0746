// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
// Not owned here: null until bind() is called, and null again after bind(nullptr).
Platform* bound = nullptr;
}

Platform& current() {
  if (!bound) fail("no platform bound");
  return *bound;
}

void bind(Platform* platform) { bound = platform; }

void fail(const std::string& line) {
  // The member fail() does not return, so the two lines below run only while nothing is bound, as
  // when current() is called too early.
  if (bound) bound->fail(line);
  std::fprintf(stderr, "oxtavel: %s\n", one_line(line).c_str());
  std::exit(1);
}

std::string data_file_complaint(const std::string& name, const std::string& folder, const std::string& reason) {
  return "cannot use data file \"" + name + "\" in " + (folder.empty() ? "the working directory" : folder) + ": " +
         reason;
}

}  // namespace platform
