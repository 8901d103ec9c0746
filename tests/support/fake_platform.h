// SPDX-License-Identifier: GPL-3.0-or-later
// The test binding of the platform: a virtual clock that a pause moves on at
// once, a script of input at virtual times, scripted or seeded random
// choices, and every presented frame kept with its time. Drawing happens on
// a real off-screen SDL surface with the real data files.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/offscreen.h"

namespace support {

// Thrown by exit_process and fail: the run under test ends with this status.
struct ProcessExit {
  int status;
};

// Thrown by take_events once the script has nothing more to give.
struct ScriptEnded {};

struct Frame {
  std::int64_t time_ms;
  std::shared_ptr<const Image> image;  // shared with the frame before when nothing changed
};

class FakePlatform final : public platform::Platform {
 public:
  explicit FakePlatform(platform::Size display, std::string data_dir = ".");

  // The script. Each entry takes effect at its virtual time: pointer and keys
  // change, and the event joins the queue.
  void move_pointer(std::int64_t at_ms, int x, int y);
  void move_pointer(std::int64_t at_ms, const platform::Rect& r);  // to the rectangle's centre
  // Moves there, then a button-down event of that mouse button (1 left, 2
  // middle, 3 right, as X numbers them); like SDL's binding, take_events
  // hands the game the press and not which button made it.
  void click(std::int64_t at_ms, int x, int y, int button = 1);
  void click(std::int64_t at_ms, const platform::Rect& r, int button = 1);  // at the rectangle's centre
  void press(std::int64_t at_ms, std::vector<platform::Key> keys);          // all held, plus one key-down event
  void release(std::int64_t at_ms, std::initializer_list<platform::Key> keys);
  void release_all(std::int64_t at_ms);
  void quit(std::int64_t at_ms);
  void other_event(std::int64_t at_ms);
  // The next random choices, by value; each must be in the list offered.
  void choose_next(std::initializer_list<int> cells);
  void seed(std::uint32_t seed) { random_.seed(seed); }
  // Called on every choice with the list offered (for checks in tests).
  std::function<void(std::span<const int>)> on_choose;
  // Called whenever the game stands between two events: as a batch is
  // taken, and as a handler starts reading the pointer or the keys.
  std::function<void()> between_events;
  // Called on every present, before the frame is kept: every change of the
  // game state is followed by one before the next change.
  std::function<void()> on_present;

  // What happened.
  std::int64_t now() const { return now_ms_; }
  const std::vector<Frame>& frames() const { return frames_; }
  const std::vector<std::string>& log() const { return log_; }        // platform calls in order
  const std::vector<std::string>& errors() const { return errors_; }  // what would go to stderr
  const std::vector<std::string>& spoken() const { return spoken_; }  // every line speak() was given
  std::vector<int> pauses() const;
  // The screen as last presented at or before `time_ms`.
  const Image& screen_at(std::int64_t time_ms) const;
  const Image& last_screen() const { return *frames_.back().image; }
  void keep_frames(bool keep) { keep_frames_ = keep; }
  std::int64_t presents() const { return presents_; }
  std::int64_t choices() const { return choices_; }

  // platform::Platform
  void init_media() override;
  platform::Size desktop_size() override;
  void open_window(platform::Size size) override;
  void set_caption(const std::string& caption) override;
  platform::SurfaceCanvas& canvas() override;
  void present() override;
  void speak(const std::string& line) override;
  std::vector<platform::EventType> take_events() override;
  platform::Point pointer() override;
  platform::KeyState keys() override;
  void pause(int milliseconds) override;
  int choose(std::span<const int> list) override;
  std::vector<std::uint8_t> read_data_file(const std::string& name) override;
  std::string data_folder() override;
  void report_failure(const std::string& line) override;
  void shutdown_display() override;

  bool display_shut_down = false;

 protected:
  void end_process(int status) override;

 private:
  struct Event {
    platform::EventType type;
    int button = 0;  // of a MouseButtonDown
  };
  struct Entry {
    std::function<void()> change;  // pointer or key state
    std::optional<Event> event;
  };
  void at(std::int64_t at_ms, std::function<void()> change, std::optional<Event> event);
  void apply_due_entries();

  platform::Size display_;
  std::string data_dir_;
  std::unique_ptr<OffscreenCanvas> canvas_;
  std::int64_t now_ms_ = 0;
  std::multimap<std::int64_t, Entry> script_;
  std::deque<Event> queue_;
  platform::Point pointer_;
  platform::KeyState keys_;
  std::deque<int> scripted_choices_;
  std::mt19937 random_{12345};
  std::vector<Frame> frames_;
  bool keep_frames_ = true;
  std::int64_t presents_ = 0;
  std::int64_t choices_ = 0;
  std::vector<std::string> log_;
  std::vector<std::string> errors_;
  std::vector<std::string> spoken_;
};

}  // namespace support
