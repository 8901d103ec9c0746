# SPDX-License-Identifier: GPL-3.0-or-later
# The one place that pins what the builds of their own libraries are made
# of: the Debian source packages, one list per Debian release (suite), and
# the npm package that drives the browser in the tests. A build takes the
# pins of the release it runs on (debian_suite), from that suite or its
# -updates or -security suites; a pin that a point release has replaced
# gives way to the version served now, with a line saying so
# (scripts/lib/debian_sources.sh). Every upstream version the builds name
# (in .pc files, in the notices) is read from these. The libraries are
# built once per set of versions taken.

# Debian 12.
pins_bookworm=(
  "libsdl2=2.26.5+dfsg-1"
  "freetype=2.12.1+dfsg-5+deb12u4"
  "harfbuzz=6.0.0+dfsg-3"
  "libpng1.6=1.6.39-2+deb12u5"
  "zlib=1:1.2.13.dfsg-1"
)

# Debian 13. Its SDL2, SDL3 and sdl2-compat are also what the game is
# tested against on any release (scripts/lib/other_sdl.sh).
pins_trixie=(
  "libsdl2=2.32.4+dfsg-1"
  "libsdl3=3.2.10+ds-1"
  "sdl2-compat=2.32.54+ds-1"
  "freetype=2.13.3+dfsg-1+deb13u2"
  "harfbuzz=10.2.0-1+deb13u1"
  "libpng1.6=1.6.48-1+deb13u6"
  "zlib=1:1.3.dfsg+really1.3.1-1+deb13u1"
)

# The source packages of the web and Windows builds' libraries.
web_libraries=(libsdl2 freetype harfbuzz libpng1.6 zlib)

web_puppeteer_core=24.43.1
