# SPDX-License-Identifier: GPL-3.0-or-later
# lintian as the package stages run it.

# package_lintian LOG DEB DBGSYM [ARGS...]: lintian on a package and its
# -dbgsym package at once (so that it sees where the -dbgsym package's
# documentation link leads), failing on errors and warnings, its words in
# LOG. With AppStream 1.0, lintian's own validation of the metainfo fails on
# the homepage the game does not have; stage 40 validates the metainfo
# itself, allowing only that, so lintian's word on it is left out there.
package_lintian() {
  local log="$1" deb="$2" dbgsym="$3"
  shift 3
  local suppressed=() version=0
  # Without appstreamcli lintian validates nothing there.
  command -v appstreamcli >/dev/null && version="$(appstreamcli --version | sed -n 's/^AppStream version: //p')"
  if dpkg --compare-versions "${version:-0}" ge 1.0; then
    suppressed=(--suppress-tags appstream-metadata-validation-failed)
  fi
  lintian --fail-on error,warning --tag-display-limit 0 "${suppressed[@]}" "$@" "$deb" "$dbgsym" >"$log" 2>&1
}
