// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/fatal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/sdl/display_connection.h"
#include "platform/stderr_line.h"

namespace platform {
namespace {

struct FatalSignal {
  int number;
  // The whole line, written as it is from the handler.
  const char* line;
};

constexpr FatalSignal fatal_signals[] = {
    {SIGSEGV, "oxtavel: crashed with SIGSEGV (an invalid memory access)\n"},
    {SIGBUS, "oxtavel: crashed with SIGBUS (a bus error)\n"},
    {SIGILL, "oxtavel: crashed with SIGILL (an illegal instruction)\n"},
    {SIGFPE, "oxtavel: crashed with SIGFPE (an arithmetic error)\n"},
    {SIGABRT, "oxtavel: crashed with SIGABRT (aborted)\n"},
};

// A stack overflow leaves no room for a handler on the stack that
// overflowed.
alignas(16) char handler_stack[64 * 1024];

void on_fatal_signal(int number) {
  // A library crashing on a compositor that has just gone: the display is
  // lost, and the game ends as it does for that.
  const char* lost = nullptr;
  std::size_t size = 0;
  if (wayland_hung_up(lost, size)) {
    write_stderr_line(lost, size);
    _exit(1);
  }
  for (const FatalSignal& s : fatal_signals)
    if (s.number == number) write_stderr_line(s.line, std::strlen(s.line));
  // The action is the default again (SA_RESETHAND); the signal raised here
  // waits until the handler returns, and a fault's instruction runs again
  // and faults anew: either way the process ends by the signal itself.
  raise(number);
}

}  // namespace

void speak_on_fatal_signals() {
  bool stack_set = false;
  for (const FatalSignal& s : fatal_signals) {
    struct sigaction now = {};
    if (sigaction(s.number, nullptr, &now) != 0 || now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO) != 0)
      continue;
    if (!stack_set) {
      // One already there (a sanitizer's) serves as well.
      stack_t stack{};
      if (sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE) == 0) {
        stack_set = true;
      } else {
        stack = stack_t{};
        stack.ss_sp = handler_stack;
        stack.ss_size = sizeof handler_stack;
        stack_set = sigaltstack(&stack, nullptr) == 0;
      }
    }
    struct sigaction action = {};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND | (stack_set ? SA_ONSTACK : 0U));
    sigaction(s.number, &action, nullptr);
  }
}

}  // namespace platform
