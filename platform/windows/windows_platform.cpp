// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/windows_platform.h"

#include <SDL.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The folder holding the running .exe; empty when Windows cannot say.
fs::path program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return fs::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

bool is_file(const fs::path& path) {
  std::error_code failed;
  return fs::is_regular_file(path, failed);
}

}  // namespace

void WindowsPlatform::init_media() {
  // main() is the program's own, not SDL's SDL_main.
  SDL_SetMainReady();
  // Windows scales the window of a program that does not say it can handle
  // scaling: full screen would be a blurred picture of a smaller screen.
  // The program's manifest says so; where a Windows ignores it, SDL says
  // so when its video starts.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  SdlPlatform::init_media();
}

std::vector<std::uint8_t> WindowsPlatform::read_data_file(const std::string& name) {
  // The data files are read from the working folder. Double-clicking the
  // .exe starts it in its own folder; a shortcut or a terminal may start it
  // elsewhere. So when the first file read is not in the working folder but
  // is beside the .exe, the .exe's folder becomes the working folder, for
  // every file and for the lines that name the folder.
  if (!folder_chosen_) {
    folder_chosen_ = true;
    const fs::path beside = program_folder();
    std::error_code ignored;
    if (!is_file(name) && !beside.empty() && is_file(beside / name)) fs::current_path(beside, ignored);
  }
  return SdlPlatform::read_data_file(name);
}

void WindowsPlatform::report_failure(const std::string& line) {
  SdlPlatform::report_failure(line);
  // Started from the desktop the program has no console, and stderr goes
  // nowhere. The display is shut down by now; SDL's message box needs none.
  const std::string shown = "oxtavel: " + line;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Oxtavel", shown.c_str(), nullptr);
}

}  // namespace platform
