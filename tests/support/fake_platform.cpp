// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/fake_platform.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/random_choice.h"
#include "platform/read_file.h"

namespace support {
namespace {
void nothing() {}
}  // namespace

FakePlatform::FakePlatform(platform::Size display, std::string data_dir)
    : display_(display), data_dir_(std::move(data_dir)) {}

// Files an entry under its time, so calls need not come in time order. Nothing changes until
// apply_due_entries finds that the clock has reached it.
void FakePlatform::at(std::int64_t at_ms, std::function<void()> change, std::optional<Event> event) {
  script_.emplace(at_ms, Entry{std::move(change), event});
}

// Queues no event, so a batch can come back empty when a move was all that was due.
void FakePlatform::move_pointer(std::int64_t at_ms, int x, int y) {
  auto move = [this, x, y] { pointer_ = {x, y}; };
  at(at_ms, move, std::nullopt);
}

void FakePlatform::move_pointer(std::int64_t at_ms, const platform::Rect& r) {
  move_pointer(at_ms, static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
}

// The move and the event share one entry, so the pointer is already in place when the click is
// taken from the queue.
void FakePlatform::click(std::int64_t at_ms, int x, int y, int button) {
  if (button < 1) throw std::logic_error("mouse buttons count from 1");
  auto move = [this, x, y] { pointer_ = {x, y}; };
  at(at_ms, move, Event{platform::EventType::MouseButtonDown, button});
}

void FakePlatform::click(std::int64_t at_ms, const platform::Rect& r, int button) {
  click(at_ms, static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2), button);
}

// All the keys go down together behind a single KeyDown, so LeftShift with Digit5 is one event
// with both held. They stay held until a release.
void FakePlatform::press(std::int64_t at_ms, std::vector<platform::Key> keys) {
  auto hold = [this, held = std::move(keys)] {
    for (platform::Key k : held) keys_.held[static_cast<int>(k)] = true;
  };
  at(at_ms, hold, Event{platform::EventType::KeyDown});
}

void FakePlatform::release(std::int64_t at_ms, std::initializer_list<platform::Key> keys) {
  // The list is copied into a vector because its array ends with the call, while the lambda runs
  // later.
  auto let_go = [this, up = std::vector<platform::Key>(keys)] {
    for (platform::Key k : up) keys_.held[static_cast<int>(k)] = false;
  };
  at(at_ms, let_go, Event{platform::EventType::Other});
}

void FakePlatform::release_all(std::int64_t at_ms) {
  auto let_go = [this] { keys_ = {}; };
  at(at_ms, let_go, Event{platform::EventType::Other});
}

void FakePlatform::quit(std::int64_t at_ms) { at(at_ms, nothing, Event{platform::EventType::Quit}); }

void FakePlatform::other_event(std::int64_t at_ms) { at(at_ms, nothing, Event{platform::EventType::Other}); }

void FakePlatform::choose_next(std::initializer_list<int> cells) {
  scripted_choices_.insert(scripted_choices_.end(), cells);
}

// Rebuilt from the log, so it knows only the pauses made while frames were kept.
std::vector<int> FakePlatform::pauses() const {
  std::vector<int> out;
  for (const std::string& entry : log_)
    if (entry.rfind("pause ", 0) == 0) out.push_back(std::stoi(entry.substr(6)));
  return out;
}

const Image& FakePlatform::screen_at(std::int64_t time_ms) const {
  // Finds the first frame later than the time asked for; the one before it is what was showing.
  // With frames at 0, 0 and 500, asking for 499 gives the second.
  auto after = std::upper_bound(frames_.begin(), frames_.end(), time_ms,
                                [](std::int64_t t, const Frame& f) { return t < f.time_ms; });
  if (after == frames_.begin()) throw std::logic_error("nothing was presented by " + std::to_string(time_ms) + " ms");
  return *std::prev(after)->image;
}

void FakePlatform::apply_due_entries() {
  while (!script_.empty() && script_.begin()->first <= now_ms_) {
    // Taken out of the script before its change runs, and the change runs before its event is
    // queued, so whoever receives the event sees the new state.
    Entry entry = std::move(script_.begin()->second);
    script_.erase(script_.begin());
    entry.change();
    if (entry.event) queue_.push_back(*entry.event);
  }
}

void FakePlatform::init_media() { log_.push_back("init_media"); }

platform::Size FakePlatform::desktop_size() {
  log_.push_back("desktop_size");
  return display_;
}

void FakePlatform::open_window(platform::Size size) {
  log_.push_back("open_window " + std::to_string(size.width) + "x" + std::to_string(size.height));
  canvas_ = support::offscreen(size.width, size.height);
}

void FakePlatform::set_caption(const std::string& text) { log_.push_back("set_caption " + text); }

platform::SurfaceCanvas& FakePlatform::canvas() {
  if (!canvas_) throw std::logic_error("drawing before the window is open");
  return *canvas_;
}

void FakePlatform::present() {
  ++presents_;
  // The count and the hook come before the early return, so they work also when frames are not
  // kept.
  if (on_present) on_present();
  if (!keep_frames_) return;
  log_.push_back("present");
  auto image = std::make_shared<const Image>(snapshot(canvas()));
  // A screen equal to the last one shares its image; the frame still gets its own time, and a long
  // still stretch costs little memory.
  if (!frames_.empty() && *frames_.back().image == *image) image = frames_.back().image;
  frames_.push_back({now_ms_, std::move(image)});
}

void FakePlatform::speak(const std::string& line) { spoken_.push_back(line); }

// Hands over everything due as one batch. With nothing due it jumps the clock to the next entry
// instead of waiting, say from 100 to 1000, and with the script used up as well it throws
// ScriptEnded, which is how a scripted run leaves the endless loop.
std::vector<platform::EventType> FakePlatform::take_events() {
  if (between_events) between_events();
  apply_due_entries();
  if (queue_.empty()) {
    if (script_.empty()) throw ScriptEnded{};
    // Nothing to do until the next input: the loop would spin till then.
    now_ms_ = std::max(now_ms_, script_.begin()->first);
    apply_due_entries();
  }
  std::vector<platform::EventType> batch;
  for (const Event& event : queue_) batch.push_back(event.type);
  queue_.clear();
  return batch;
}

// Due entries are applied here and in keys() too, so input that fell within a pause shows in the
// state at once, while its event waits in the queue for take_events.
platform::Point FakePlatform::pointer() {
  if (between_events) between_events();
  apply_due_entries();
  return pointer_;
}

platform::KeyState FakePlatform::keys() {
  if (between_events) between_events();
  apply_due_entries();
  return keys_;
}

// No real time passes: only the clock moves, and entries it has passed are applied at the next
// take_events, pointer or keys.
void FakePlatform::pause(int milliseconds) {
  if (keep_frames_) log_.push_back("pause " + std::to_string(milliseconds));
  now_ms_ += milliseconds;
}

// Scripted choices are used up in order before the random generator is asked. One that is not in
// the list throws instead of falling back, so a script that no longer matches the game is noticed.
int FakePlatform::choose(std::span<const int> list) {
  ++choices_;
  if (on_choose) on_choose(list);
  if (list.empty()) throw std::logic_error("a random choice from an empty list");
  if (!scripted_choices_.empty()) {
    const int wanted = scripted_choices_.front();
    scripted_choices_.pop_front();
    if (std::find(list.begin(), list.end(), wanted) == list.end())
      throw std::logic_error("scripted choice " + std::to_string(wanted) + " is not free");
    return wanted;
  }
  return platform::uniform_choice(list, random_);
}

// Reads from the disk on each call, so whatever DataDir has done to a file reaches the game
// through platform::read_file.
std::vector<std::uint8_t> FakePlatform::read_data_file(const std::string& name) {
  if (keep_frames_) log_.push_back("read " + name);
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!platform::read_file(data_dir_ + "/" + name, bytes, error)) fail_data_file(name, error);
  return bytes;
}

void FakePlatform::shutdown_display() {
  log_.push_back("shutdown_display");
  display_shut_down = true;
}

std::string FakePlatform::data_folder() {
  // The real platform names its working directory as getcwd gives it
  // (absolute, links resolved); here the data folder stands for it.
  std::error_code failed;
  const std::string folder = std::filesystem::weakly_canonical(data_dir_, failed).string();
  return failed ? "" : folder;
}

void FakePlatform::report_failure(const std::string& line) { errors_.push_back(line); }

// Throws in place of exiting, so the stack unwinds and the test can check the status; the log
// entry must come first.
void FakePlatform::end_process(int status) {
  log_.push_back("exit " + std::to_string(status));
  throw ProcessExit{status};
}

}  // namespace support
