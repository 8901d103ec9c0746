# SPDX-License-Identifier: GPL-3.0-or-later
# A minute of libFuzzer over the input dispatch.
# The fuzz target over the input dispatch, run for a bounded time from the
# committed corpus. Any crash, sanitizer report or broken rule of the game
# fails; the input that did it is kept in the build folder to replay.
need_packages "${build_packages[@]}" clang
# libFuzzer and the sanitizers' runtime come in a package named for clang's
# major version: the one that matches the clang installed.
clang_major="$(clang++ -dumpversion | cut -d. -f1)"
need_packages "libclang-rt-$clang_major-dev"
fuzz_build="${OXTAVEL_FUZZ_BUILD:-$OXTAVEL_ROOT/build-fuzz}"
cmake -S "$OXTAVEL_ROOT" -B "$fuzz_build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOXTAVEL_FUZZ=ON -DOXTAVEL_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$fuzz_build" --target oxtavel_fuzz_input -j "$(nproc)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# New inputs go to a scratch copy: the committed corpus stays as it is.
mkdir "$work/corpus"
cp "$OXTAVEL_ROOT"/tests/fuzz/corpus/* "$work/corpus/"
mkdir -p "$fuzz_build/artifacts"
if ! "$fuzz_build/tests/fuzz/oxtavel_fuzz_input" -max_total_time="${OXTAVEL_FUZZ_SECONDS:-60}" -max_len=512 \
  -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$fuzz_build/artifacts/" \
  "$work/corpus" >"$work/fuzz.log" 2>&1; then
  tail -n 60 "$work/fuzz.log" >&2
  echo "fuzz: failed; replay with $fuzz_build/tests/fuzz/oxtavel_fuzz_input $fuzz_build/artifacts/<file>" >&2
  exit 1
fi
grep -E "^(Done|stat::number_of_executed_units|stat::new_units_added)" "$work/fuzz.log" || true
echo "fuzz: no crash, no broken rule"
