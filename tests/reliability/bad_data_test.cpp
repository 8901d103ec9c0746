// SPDX-License-Identifier: GPL-3.0-or-later
// Broken data files on the fake platform: which read fails, and that
// nothing runs after it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "tests/support/data_dir.h"
#include "tests/support/session.h"
#include "ui/data_files.h"

namespace {

using support::BadFile;
using support::Damage;
using support::DataDir;

// Root reads a file whatever its permissions, so as root a run that must
// find a file unreadable reads as the user nobody while this lives.
class AsNobody {
 public:
  AsNobody() {
    if (::geteuid() != 0) return;
    if (::setegid(nobody) != 0) return;
    if (::seteuid(nobody) != 0) {
      restore_group();
      return;
    }
    active_ = true;
  }
  ~AsNobody() {
    if (!active_) return;
    if (::seteuid(0) != 0) std::abort();  // the rest of the run would not be root's
    restore_group();
  }
  AsNobody(const AsNobody&) = delete;
  AsNobody& operator=(const AsNobody&) = delete;
  bool active() const { return active_; }

 private:
  static constexpr uid_t nobody = 65534;
  static void restore_group() {
    if (::setegid(0) != 0) std::abort();
  }
  bool active_ = false;
};

bool readable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

class BadDataFile : public testing::TestWithParam<BadFile> {};

TEST_P(BadDataFile, EndsTheProgramAtItsFirstUseWithOneLineNamingIt) {
  const BadFile& bad = GetParam();
  DataDir dir;
  dir.damage(bad.file, bad.damage);
  support::Session session({320, 240}, dir.path());
  std::optional<AsNobody> nobody;
  if (bad.damage == Damage::unreadable && ::geteuid() == 0) {
    nobody.emplace();
    if (!nobody->active()) GTEST_SKIP() << "running as root, and cannot take the user nobody's identity to read as";
    const std::string good = dir.path() + "/" + (bad.file == font_file ? close_button_file : font_file);
    if (!readable(good)) GTEST_SKIP() << "running as root, and the user nobody cannot read " << good;
  }
  EXPECT_EQ(session.run(), 1);
  nobody.reset();
  ASSERT_EQ(session.fake.errors().size(), 1u);
  // It names the file and the folder it was looked for in.
  const std::string start =
      "cannot use data file \"" + bad.file + "\" in " + std::filesystem::canonical(dir.path()).string() + ": ";
  EXPECT_TRUE(session.fake.errors()[0].starts_with(start)) << session.fake.errors()[0];
  // A file cut short, or to nothing, is said so in a player's words, not a
  // decoder's.
  if (bad.damage == Damage::empty) {
    EXPECT_EQ(session.fake.errors()[0], start + "the file is empty");
  }
  if (bad.damage == Damage::truncated) {
    EXPECT_TRUE(session.fake.errors()[0].ends_with(": the file ends too early")) << session.fake.errors()[0];
  }
  // Its first read is its only one, and the very next thing is the end:
  // the display shut down, then the exit.
  const auto& log = session.fake.log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3], "read " + bad.file);
  EXPECT_EQ(log[log.size() - 2], "shutdown_display");
  EXPECT_EQ(log.back(), "exit 1");
  EXPECT_EQ(std::count(log.begin(), log.end(), "read " + bad.file), 1);
  if (bad.file == font_file) {
    EXPECT_TRUE(session.fake.frames().empty()) << "the font is read before the first frame";
  }
}

INSTANTIATE_TEST_SUITE_P(EachFile, BadDataFile, testing::ValuesIn(support::every_bad_file()),
                         [](const auto& info) { return support::case_name(info.param); });

// A picture's declared size is refused before a pixel is decoded: a side
// over the limit, or sides within it and their product over the pixel limit.
TEST(OversizedPicture, EndsWithTheSizeItDeclares) {
  struct Case {
    std::uint32_t width, height;
  };
  for (Case c : {Case{30000, 30000}, Case{16385, 1}, Case{1, 16385}, Case{16384, 4097}, Case{4097, 16384}}) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    DataDir dir;
    const std::string path = dir.path() + "/" + play_classic_file;
    std::vector<char> png;
    {
      std::ifstream in(path, std::ios::binary);
      png.assign(std::istreambuf_iterator<char>(in), {});
    }
    png = support::with_declared_size(png, c.width, c.height);
    std::ofstream(path, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
    support::Session session({320, 240}, dir.path());
    EXPECT_EQ(session.run(), 1) << size;
    ASSERT_EQ(session.fake.errors().size(), 1u) << size;
    EXPECT_TRUE(session.fake.errors()[0].ends_with(": it declares " + size + " pixels, more than any screen"))
        << session.fake.errors()[0];
  }
}

struct LaterBreak {
  const char* name;
  std::string file;
  Damage damage;
  friend void PrintTo(const LaterBreak& b, std::ostream* out) { *out << b.file << " " << support::name_of(b.damage); }
};

class DataFileBrokenWhileRunning : public testing::TestWithParam<LaterBreak> {};

// The close image is read on every pass, so the very next pass ends the
// program; a menu image only when the menu is drawn again.
TEST_P(DataFileBrokenWhileRunning, EndsTheProgramAtItsNextRead) {
  const LaterBreak& bad = GetParam();
  DataDir dir;
  support::Session session({320, 240}, dir.path());
  const bool close_image = bad.file == "Close_button.png";
  if (close_image) {
    for (int t = 10; t <= 100; t += 10) session.fake.other_event(t);
  } else {
    session.fake.press(10, {platform::Key::Digit2});  // into Classic
    session.fake.release_all(20);
    session.fake.press(40, {platform::Key::Escape});  // and back to the menu
  }
  std::size_t broken_at = 0;
  session.fake.between_events = [&] {
    if (broken_at == 0 && session.fake.now() >= 30) {
      dir.damage(bad.file, bad.damage);
      broken_at = session.fake.log().size();
    }
  };
  EXPECT_EQ(session.run(), 1);
  ASSERT_NE(broken_at, 0u) << "the program ended before the file was broken";
  ASSERT_EQ(session.fake.errors().size(), 1u);
  EXPECT_NE(session.fake.errors()[0].find('"' + bad.file + '"'), std::string::npos) << session.fake.errors()[0];
  const auto& log = session.fake.log();
  const std::vector<std::string> after(log.begin() + static_cast<std::ptrdiff_t>(broken_at), log.end());
  if (close_image) {
    // The rest of this pass presents; the next one starts with the image.
    EXPECT_EQ(after, (std::vector<std::string>{"present", "read Close_button.png", "shutdown_display", "exit 1"}));
  } else {
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[after.size() - 3], "read " + bad.file);
    EXPECT_EQ(after[after.size() - 2], "shutdown_display");
    EXPECT_EQ(after.back(), "exit 1");
    EXPECT_EQ(session.s().game_state, menu_state);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFileBrokenWhileRunning,
                         testing::Values(LaterBreak{"CloseImageRemoved", "Close_button.png", Damage::missing},
                                         LaterBreak{"CloseImageOverwritten", "Close_button.png", Damage::random_bytes},
                                         LaterBreak{"CloseImageTruncated", "Close_button.png", Damage::truncated},
                                         LaterBreak{"MenuImageRemovedDuringAGame", "Play.Classic.png",
                                                    Damage::missing}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
