# SPDX-License-Identifier: GPL-3.0-or-later
# The one place that pins what the web build is made of: the Debian source
# packages of the libraries and the npm package that drives the browser in
# the tests. The libraries come from bookworm or its -updates or -security
# suites; a pin that a point release has replaced gives way to the version
# served now, with a line saying so (scripts/lib/debian_sources.sh). The
# libraries are built once per set of versions taken.
web_suite=bookworm
web_sources=(
  "libsdl2=2.26.5+dfsg-1"
  "freetype=2.12.1+dfsg-5+deb12u4"
  "harfbuzz=6.0.0+dfsg-3"
  "libpng1.6=1.6.39-2+deb12u5"
  "zlib=1:1.2.13.dfsg-1"
)
web_puppeteer_core=24.43.1
