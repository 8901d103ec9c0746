// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/data_dir.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "ui/data_files.h"

namespace support {
namespace fs = std::filesystem;
namespace {

// A path that cannot be opened gives an empty vector, with no error raised here.
std::vector<char> read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating on open is what lets an empty vector leave a file of length zero, as Damage::empty
// wants.
void write_all(const fs::path& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The shifts run 24, 16, 8, 0, most significant byte first as PNG stores its numbers: 30000 is
// 0x7530 and becomes 00 00 75 30.
void put_be32(char* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(v >> (24 - 8 * i));
}

}  // namespace

// The header chunk follows the 8-byte signature: length, "IHDR", width,
// height, five bytes, then its CRC over type and data.
std::vector<char> with_declared_size(std::vector<char> png, std::uint32_t width, std::uint32_t height) {
  // 33 bytes are the signature (8), the length (4), the type (4), the data (13) and the CRC (4),
  // so every fixed offset below lies inside the vector.
  if (png.size() < 33 || std::string(png.data() + 12, 4) != "IHDR") throw std::runtime_error("not a PNG");
  put_be32(png.data() + 16, width);
  put_be32(png.data() + 20, height);
  // Must come after both sizes are written: the CRC covers the 17 bytes from offset 12 to 28, and
  // with the old one a decoder that checks it would refuse the header before the size mattered.
  put_be32(png.data() + 29, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
  return png;
}

const char* name_of(Damage damage) {
  switch (damage) {
    case Damage::missing: return "missing";
    case Damage::empty: return "empty";
    case Damage::truncated: return "truncated";
    case Damage::random_bytes: return "random_bytes";
    case Damage::directory: return "directory";
    case Damage::unreadable: return "unreadable";
    case Damage::huge_png: return "huge_png";
    case Damage::png_as_font: return "png_as_font";
    case Damage::oversized: return "oversized";
  }
  return "?";
}

// Seven kinds of damage fit any file and the eighth depends on its type, so five files give 40
// entries.
std::vector<BadFile> every_bad_file() {
  std::vector<BadFile> out;
  for (const std::string file : data_files) {
    for (Damage d : {Damage::missing, Damage::empty, Damage::truncated, Damage::random_bytes, Damage::directory,
                     Damage::unreadable, Damage::oversized})
      out.push_back({file, d});
    // Only a PNG has a header whose size can be replaced; the font gets another format's bytes
    // instead.
    out.push_back({file, file.ends_with(".png") ? Damage::huge_png : Damage::png_as_font});
  }
  return out;
}

std::string case_name(const BadFile& bad) {
  std::string name = bad.file + "_" + name_of(bad.damage);
  // GoogleTest takes only letters, digits and underscores here: "Close_button.png" with missing
  // becomes "Close_button_png_missing". The cast is needed because isalnum is undefined for a
  // negative char.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

namespace {

// A new folder of a random name in the system's temporary folder, made by
// the standard library alone (Windows has no mkdtemp): creating it fails
// when the name is taken, so no other test run can share it.
std::string fresh_folder() {
  std::random_device seed;
  std::mt19937_64 names(seed());
  const fs::path temporary = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = temporary / ("oxtavel-data-" + std::to_string(names()));
    // False means a folder of that name was already there, so the next name is tried; other errors
    // throw at once.
    if (fs::create_directory(folder)) return folder.string();
  }
  throw std::runtime_error("cannot make a folder of its own in " + temporary.string());
}

}  // namespace

DataDir::DataDir() {
  path_ = fresh_folder();
  // Set outright (rwxr-xr-x), so the result does not depend on the umask of whoever runs the
  // tests.
  fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  for (const char* file : data_files) fs::copy_file(fs::path(OXTAVEL_ASSETS) / file, fs::path(path_) / file);
}

// Uses the overloads that take an error_code, since a destructor must not throw and damage() may
// have removed some of the files.
DataDir::~DataDir() {
  std::error_code ignored;
  // Undoes Damage::unreadable first, as some systems refuse to delete a write-protected file.
  for (const char* file : data_files) fs::permissions(fs::path(path_) / file, fs::perms::owner_all, ignored);
  fs::remove_all(path_, ignored);
}

// Changes only this folder's copy. The good bytes come from the assets each time, not from the
// target, so an earlier damage does not shape what is written.
void DataDir::damage(const std::string& file, Damage how) {
  const fs::path target = fs::path(path_) / file;
  const std::vector<char> good = read_all(fs::path(OXTAVEL_ASSETS) / file);
  switch (how) {
    case Damage::missing: fs::remove(target); break;
    case Damage::empty: write_all(target, {}); break;
    case Damage::truncated: write_all(target, std::vector<char>(good.begin(), good.begin() + good.size() / 2)); break;
    case Damage::random_bytes: {
      // The fixed seed gives the same 4096 bytes in every run, so a failure can be repeated.
      std::mt19937 noise(20240611);
      std::vector<char> bytes(4096);
      for (char& b : bytes) b = static_cast<char>(noise());
      write_all(target, bytes);
      break;
    }
    case Damage::directory:
      // The file has to go first, as a directory cannot be made under a name still taken.
      fs::remove(target);
      fs::create_directory(target);
      break;
    case Damage::unreadable: fs::permissions(target, fs::perms::none); break;
    // Big enough that decoding it would take gigabytes, small enough that
    // the machine would give them.
    case Damage::huge_png: write_all(target, with_declared_size(good, 30000, 30000)); break;
    case Damage::png_as_font: write_all(target, read_all(fs::path(OXTAVEL_ASSETS) / "Close_button.png")); break;
    // Growing the file keeps the good bytes at its front; what is added reads as zeros.
    case Damage::oversized: fs::resize_file(target, 200'000'000); break;
  }
}

}  // namespace support
