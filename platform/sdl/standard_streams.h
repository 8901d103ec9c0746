// SPDX-License-Identifier: GPL-3.0-or-later
// Standard input, output and error as a launcher may leave them: closed, or
// a pipe that nobody reads any more. A closed one's number goes to the next
// file the libraries open (the display's socket, say), and their notes for
// stderr then land in that; a write to a pipe without a reader ends the
// process by SIGPIPE.
#pragma once

namespace platform {

// Before anything else opens a file: each of descriptors 0-2 that is closed
// is opened on /dev/null, and SIGPIPE is ignored, so that a write to a pipe
// without a reader fails instead (the text is lost, the game plays on).
void make_standard_streams_harmless();

}  // namespace platform
