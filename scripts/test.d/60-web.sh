# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the site and runs it in headless Chromium (label web).
# The game in the browser: builds the site with scripts/web (the libraries
# once, into the cache), installs Debian's Chromium and Firefox ESR and
# puppeteer-core (into the same cache, outside the clone), then runs the
# CTest label web.
need_packages chromium firefox-esr nodejs
command -v npm >/dev/null || need_packages npm
source "$OXTAVEL_ROOT/scripts/web.d/versions.sh"
source "$OXTAVEL_ROOT/scripts/web.d/libraries.sh"
started=$SECONDS
"$OXTAVEL_ROOT/scripts/web"
echo "60-web: the site took $((SECONDS - started)) s"

node_dir="$(web_cache_dir)/node"
installed="$(node -p "require('$node_dir/node_modules/puppeteer-core/package.json').version" 2>/dev/null || true)"
if [ "$installed" != "$web_puppeteer_core" ]; then
  mkdir -p "$node_dir"
  npm install --prefix "$node_dir" --no-save --no-audit --no-fund --loglevel=error \
    "puppeteer-core@$web_puppeteer_core" >/dev/null
fi
run_ctest "$OXTAVEL_ROOT/build-web" -L web
