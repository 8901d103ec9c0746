// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the game asks of the outside world. Each binding has a folder
// of its own beside this file (sdl/ for the desktop, web/ for the browser,
// windows/ for Windows); tests bind a fake with a virtual clock. Only
// platform/ includes SDL.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/one_line.h"

namespace platform {

enum class EventType : std::uint8_t { Quit, MouseButtonDown, KeyDown, Other };

// The keys the game ever looks at, by their position on the keyboard: the
// digits are the main row's, not the keypad's.
enum class Key : std::uint8_t {
  Escape,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  LeftShift,
  RightShift
};
inline constexpr int key_count = static_cast<int>(Key::RightShift) + 1;  // the last one above

struct KeyState {
  bool held[key_count] = {};
  bool operator[](Key k) const { return held[static_cast<int>(k)]; }
  bool shift() const { return (*this)[Key::LeftShift] || (*this)[Key::RightShift]; }
  bool digit(int n) const { return (*this)[static_cast<Key>(static_cast<int>(Key::Digit1) + n - 1)]; }
};

struct Point {
  int x = 0;
  int y = 0;
};

struct Size {
  int width = 0;
  int height = 0;
};

// The one line, after "oxtavel: ", that tells why a data file cannot be
// used and in which folder the game looked; an empty folder is one that
// could not be found out.
std::string data_file_complaint(const std::string& name, const std::string& folder, const std::string& reason);

class Platform {
 public:
  virtual ~Platform() = default;

  // Media layer up (display, events, timing); before anything else.
  virtual void init_media() = 0;
  // The desktop's current mode, asked before any window exists.
  virtual Size desktop_size() = 0;
  // One full-screen window of exactly that size; its surface is canvas().
  virtual void open_window(Size size) = 0;
  virtual void set_caption(const std::string& caption) = 0;
  virtual Canvas& canvas() = 0;
  // Copies the whole drawing surface to the display.
  virtual void present() = 0;
  // Tells assistive technology, where the binding has a way to (the
  // browser's live region), what the screen now shows in words: the menu's
  // choices, a mode entered, a mark placed, the end of a game. Nothing is
  // shown; elsewhere it does nothing.
  virtual void speak(const std::string& line) { static_cast<void>(line); }

  // Every event pending at this moment, in order of arrival.
  virtual std::vector<EventType> take_events() = 0;
  // Pointer and keys as they are when asked, not when an event was made.
  virtual Point pointer() = 0;
  virtual KeyState keys() = 0;

  // Blocks the whole program; events made meanwhile stay queued.
  virtual void pause(int milliseconds) = 0;
  // One element of a non-empty list, each with the same chance.
  virtual int choose(std::span<const int> list) = 0;

  // The whole content of a data file in the working directory; a file that
  // cannot be read ends the program through fail_data_file.
  virtual std::vector<std::uint8_t> read_data_file(const std::string& name) = 0;
  // Ends the program because a data file is unusable, naming it and the
  // folder the game looked in.
  [[noreturn]] void fail_data_file(const std::string& name, const std::string& reason) {
    fail(data_file_complaint(name, data_folder(), reason));
  }
  // The one way the program ends on a failure: the display shut down, the
  // line (after "oxtavel: ") shown where the player sees it, status 1. The
  // line may hold a folder's name or a library's words: it is shown as one
  // line of UTF-8 whatever they hold.
  [[noreturn]] void fail(const std::string& line) {
    shutdown_display();
    report_failure(one_line(line));
    end_process(1);
    std::abort();
  }

  // The folder the data files are read from, as a person would look for
  // it; empty when it cannot be found out.
  virtual std::string data_folder() = 0;
  // Shows a failure's line where the player sees it (stderr at least).
  virtual void report_failure(const std::string& line) = 0;

  virtual void shutdown_display() = 0;
  [[noreturn]] void exit_process(int status) {
    end_process(status);
    std::abort();
  }

 protected:
  // Does not return to its caller.
  virtual void end_process(int status) = 0;
};

// The binding in force: set once by main, or by each test.
Platform& current();
void bind(Platform* platform);

// The bound platform's fail(); before one is bound, the line on stderr and
// status 1. For code below the game that finds it cannot go on.
[[noreturn]] void fail(const std::string& line);

// The binding this build was made for: each binding's folder defines it,
// and the build links the one it targets.
std::unique_ptr<Platform> make_binding();

}  // namespace platform
