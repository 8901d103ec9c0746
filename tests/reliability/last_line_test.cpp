// SPDX-License-Identifier: GPL-3.0-or-later
// The program's last line: a fatal signal writes one line of the game's own
// and the process still ends by that signal; the line never holds the exit,
// whatever stderr is. Each case runs in a child process of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl/fatal_signals.h"
#include "platform/stderr_line.h"

namespace {

// A stderr write that hangs ends the child by this alarm instead, which the
// case then reports as a signal where it expected an exit.
constexpr unsigned hang_alarm_s = 10;

struct Fatal {
  const char* name;
  int number;
  const char* line;
};

const Fatal fatal_signals[] = {
    {"SIGSEGV", SIGSEGV, "oxtavel: crashed with SIGSEGV \\(an invalid memory access\\)"},
    {"SIGBUS", SIGBUS, "oxtavel: crashed with SIGBUS \\(a bus error\\)"},
    {"SIGILL", SIGILL, "oxtavel: crashed with SIGILL \\(an illegal instruction\\)"},
    {"SIGFPE", SIGFPE, "oxtavel: crashed with SIGFPE \\(an arithmetic error\\)"},
    {"SIGABRT", SIGABRT, "oxtavel: crashed with SIGABRT \\(aborted\\)"},
};

// In the child: a plain process's actions first (a sanitizer's handlers
// gone), then the game's.
void as_the_game() {
  for (const Fatal& f : fatal_signals) std::signal(f.number, SIG_DFL);
  platform::speak_on_fatal_signals();
}

// What stderr holds once the child has died by its signal: the game's
// line alone. Under an emulator (a cross build's tests, OXTAVEL_EMULATOR)
// qemu-user says a line of its own after it as it dies by the signal too.
std::string only_line(const std::string& line) {
  const bool emulated = OXTAVEL_EMULATOR[0] != '\0';
  return "^" + line + "\n" + (emulated ? "qemu: uncaught target signal [0-9]+ \\([^)]*\\) - core dumped\n" : "") + "$";
}

class FatalSignal : public testing::TestWithParam<Fatal> {};

TEST_P(FatalSignal, SaysOneLineAndEndsByTheSignal) {
  const Fatal& f = GetParam();
  EXPECT_EXIT(
      {
        as_the_game();
        std::raise(f.number);
      },
      testing::KilledBySignal(f.number), only_line(f.line));
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignal, testing::ValuesIn(fatal_signals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FatalSignals, ARealFaultSpeaksToo) {
  EXPECT_EXIT(
      {
        as_the_game();
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
      },
      testing::KilledBySignal(SIGSEGV), only_line("oxtavel: crashed with SIGSEGV \\(an invalid memory access\\)"));
}

void own_handler(int) {
  static const char said[] = "its own report\n";
  std::_Exit(::write(2, said, sizeof said - 1) > 0 ? 3 : 4);
}

TEST(FatalSignals, AHandlerAlreadyThereIsLeftAlone) {
  EXPECT_EXIT(
      {
        as_the_game();
        std::signal(SIGSEGV, own_handler);
        platform::speak_on_fatal_signals();
        std::raise(SIGSEGV);
      },
      testing::ExitedWithCode(3), "^its own report\n$");
}

// In the child: stderr on a pipe of the parent's that holds all it can take.
void stderr_on_a_full_pipe() {
  int ends[2];
  if (::pipe(ends) != 0) std::_Exit(120);
  ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
  static char filler[4096];
  while (::write(ends[1], filler, sizeof filler) > 0) {
  }
  ::fcntl(ends[1], F_SETFL, 0);
  ::dup2(ends[1], 2);
}

// In the child: stderr on a terminal whose output is stopped, as Ctrl-S
// stops it.
void stderr_on_a_stopped_terminal() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) std::_Exit(120);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  if (terminal < 0 || ::tcflow(terminal, TCOOFF) != 0) std::_Exit(121);
  ::dup2(terminal, 2);
}

void write_line_and_exit() {
  ::alarm(hang_alarm_s);
  const std::string line = "oxtavel: cannot use data file \"Oxtavel.Font.otf\" in /tmp: No such file\n";
  platform::write_stderr_line(line.data(), line.size());
  std::_Exit(0);
}

TEST(StderrLine, AFullPipeDoesNotHoldIt) {
  EXPECT_EXIT(
      {
        stderr_on_a_full_pipe();
        write_line_and_exit();
      },
      testing::ExitedWithCode(0), "");
}

TEST(StderrLine, AStoppedTerminalDoesNotHoldIt) {
  EXPECT_EXIT(
      {
        stderr_on_a_stopped_terminal();
        write_line_and_exit();
      },
      testing::ExitedWithCode(0), "");
}

TEST(StderrLine, AFatalSignalOnAFullPipeStillEndsByTheSignal) {
  if (OXTAVEL_EMULATOR[0] != '\0')
    GTEST_SKIP() << "under qemu-user the emulator's own line on the signal waits on the full pipe for ever: "
                    "the hang would be the emulator's, not the game's";
  EXPECT_EXIT(
      {
        ::alarm(hang_alarm_s);
        as_the_game();
        stderr_on_a_full_pipe();
        std::raise(SIGSEGV);
      },
      testing::KilledBySignal(SIGSEGV), "");
}

// A line longer than a pipe takes in one piece arrives whole.
TEST(StderrLine, ALongLineArrivesWhole) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::fcntl(ends[0], F_SETPIPE_SZ, 65536);
  const std::string line = std::string(6000, 'x') + "\n";
  const int saved = ::dup(2);
  ::dup2(ends[1], 2);
  platform::write_stderr_line(line.data(), line.size());
  ::dup2(saved, 2);
  ::close(saved);
  ::close(ends[1]);
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  EXPECT_EQ(got, line);
}

}  // namespace
