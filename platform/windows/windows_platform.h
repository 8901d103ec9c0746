// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows binding: the SDL binding with a Windows program's manners. It
// has no console, so a failure is shown in a message box too; it declares
// itself aware of each monitor's scaling, so that full screen is the
// display's real resolution; and, double-clicked or not, it finds its data
// files beside the .exe when the working folder lacks them.
#pragma once

#include "platform/sdl/sdl_platform.h"

namespace platform {

class WindowsPlatform final : public SdlPlatform {
 public:
  void init_media() override;
  std::vector<std::uint8_t> read_data_file(const std::string& name) override;
  void report_failure(const std::string& line) override;

 private:
  bool folder_chosen_ = false;
};

}  // namespace platform
