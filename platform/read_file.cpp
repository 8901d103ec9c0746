// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

// Flags that only some systems have, as nothing where they are missing:
// Windows knows neither close-on-exec nor non-blocking opens, and only it
// needs binary mode, without which its C library turns CR LF into LF and
// stops at a Ctrl-Z, corrupting every PNG and font.
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace platform {
namespace {

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  // Open, look at what was opened, one read, close: the least the system
  // can be asked, since the close image is read on every pass. O_NONBLOCK
  // only matters for a FIFO under a data file's name, whose open would
  // otherwise wait for a writer; it changes nothing for a regular file.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_BINARY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat info = {};
  if (::fstat(file.fd, &info) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "not a regular file";
    return false;
  }
  if (info.st_size > largest_data_file) {
    error = "it is " + std::to_string(info.st_size) + " bytes, more than the " +
            std::to_string(largest_data_file >> 20) + " MiB any data file may have";
    return false;
  }
  try {
    bytes.resize(static_cast<std::size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    error = "no memory to read its " + std::to_string(info.st_size) + " bytes";
    return false;
  }
  // One read takes it all; more only when the system hands it out in parts
  // or the file changed meanwhile. A count of at most largest_data_file
  // fits the unsigned int that Windows' read takes (POSIX's, a size_t).
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(file.fd, bytes.data() + got, static_cast<unsigned>(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  // No data file is empty: said here for all five, before a decoder's
  // words about missing headers.
  if (bytes.empty()) {
    error = "the file is empty";
    return false;
  }
  return true;
}

}  // namespace platform
