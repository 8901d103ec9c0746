// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/working_folder.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string working_folder() {
  std::error_code failed;
  const std::u8string folder = std::filesystem::current_path(failed).u8string();
  if (!failed) return {folder.begin(), folder.end()};
  // getcwd() fails for a deleted folder, and for one above which a folder
  // may not be read; Linux's link names either, the first followed by
  // " (deleted)" already.
  const std::u8string known = std::filesystem::read_symlink("/proc/self/cwd", failed).u8string();
  return failed ? "" : std::string(known.begin(), known.end());
}

}  // namespace platform
