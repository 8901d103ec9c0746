// SPDX-License-Identifier: GPL-3.0-or-later
// A working directory of its own holding the five data files, any of which
// can be broken in the ways a file on a real disk gets broken.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace support {

enum class Damage {
  missing,
  empty,
  truncated,     // the first half of the good file
  random_bytes,  // 4 KiB of noise
  directory,     // a directory of that name
  unreadable,    // no read permission (root reads anyway)
  huge_png,      // the good PNG, but its header declares 30000 x 30000 pixels
  png_as_font,   // the close button's PNG under the font's name
  oversized,     // the good file, then a hole up to 200 MB (sparse: costs no disk)
};
const char* name_of(Damage damage);
inline void PrintTo(Damage damage, std::ostream* out) { *out << name_of(damage); }

struct BadFile {
  std::string file;
  Damage damage;
};
// Every damage that applies to each of the five files.
std::vector<BadFile> every_bad_file();
std::string case_name(const BadFile& bad);
inline void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.file << " " << name_of(bad.damage); }

// A PNG file's bytes with the size its header declares replaced.
std::vector<char> with_declared_size(std::vector<char> png, std::uint32_t width, std::uint32_t height);

class DataDir {
 public:
  DataDir();  // a fresh copy of the good files, readable by anybody
  ~DataDir();
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;

  const std::string& path() const { return path_; }
  void damage(const std::string& file, Damage how);

 private:
  std::string path_;
};

}  // namespace support
