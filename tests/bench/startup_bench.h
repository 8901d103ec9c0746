// SPDX-License-Identifier: GPL-3.0-or-later
// A whole program from its start to a given presented frame, as a process
// on a private Xvfb screen; its peak resident memory too.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "platform/platform.h"

namespace bench {

// Starts `program` in the data folder, times it to the end of its present
// number `frame`, lets it run on a moment, asks it to quit and reaps it.
void process_start(benchmark::State& st, const std::string& program, int frame, platform::Size size);

}  // namespace bench
