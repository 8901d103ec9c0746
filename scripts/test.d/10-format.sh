# SPDX-License-Identifier: GPL-3.0-or-later
# The code follows .clang-format.
need_packages clang-format
cd "$OXTAVEL_ROOT"
git ls-files -co --exclude-standard '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
