# SPDX-License-Identifier: GPL-3.0-or-later
# The unit tests under ASan and UBSan; the game under valgrind.
# The unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the real program under valgrind with no display. Any report fails.
need_packages "${build_packages[@]}" "${test_packages[@]}" valgrind inotify-tools

# 1. Every test but the end-to-end ones, built with the sanitizers; the
#    real program they start is built with them too.
#    The compiler's and linker's own flags are stated empty: the sanitizers
#    come from OXTAVEL_SANITIZE alone, and flags a folder's cache holds
#    (set by hand, say) cannot add to them or take them away.
asan_build="${OXTAVEL_ASAN_BUILD:-$OXTAVEL_ROOT/build-sanitizers}"
cmake -S "$OXTAVEL_ROOT" -B "$asan_build" "${test_build_settings[@]}" -DOXTAVEL_SANITIZE=address,undefined \
  -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS= -DCMAKE_SHARED_LINKER_FLAGS= -DCMAKE_MODULE_LINKER_FLAGS= >/dev/null
cmake --build "$asan_build" -j "$(nproc)"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest "$asan_build" -LE e2e

# 2. The real program, built as shipped, under valgrind with SDL's dummy
#    video driver: start-up, a while of the main loop, then SIGTERM, which
#    SDL turns into the quit event. It must end with status 0 and valgrind
#    must find no memory error and no definite leak.
cmake -S "$OXTAVEL_ROOT" -B "$OXTAVEL_BUILD" "${test_build_settings[@]}" >/dev/null
cmake --build "$OXTAVEL_BUILD" --target oxtavel -j "$(nproc)"
work="$(mktemp -d)"
game="" watcher=""
trap '[ -n "$game" ] && kill -KILL "$game" 2>/dev/null; [ -n "$watcher" ] && kill "$watcher" 2>/dev/null; rm -rf "$work"' EXIT
read_data_files "$OXTAVEL_BUILD"
for file in "${data_files[@]}"; do cp "$OXTAVEL_ROOT/assets/$file" "$work/"; done
cd "$work"
# In the main loop the close image is read on every pass: once it has been
# read fifty times the program is well in.
inotifywait -m -e close_nowrite --format x Close_button.png >"$work/reads" 2>"$work/watch.log" &
watcher=$!
for _ in $(seq 200); do grep -q "Watches established" "$work/watch.log" && break; sleep 0.05; done
grep -q "Watches established" "$work/watch.log" || { cat "$work/watch.log" >&2; echo "valgrind: cannot watch the close image" >&2; exit 1; }
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy valgrind --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --error-exitcode=99 --track-origins=yes --gen-suppressions=all \
  --suppressions="$OXTAVEL_ROOT/tests/valgrind/third_party.supp" --log-file="$work/valgrind.log" \
  "$OXTAVEL_BUILD/oxtavel" </dev/null >"$work/stdout" 2>"$work/stderr" &
game=$!
for _ in $(seq 1200); do
  [ "$(wc -l <"$work/reads")" -ge 50 ] && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
kill "$watcher"
watcher=""
kill -0 "$game" 2>/dev/null || {
  cat "$work/stderr" "$work/valgrind.log" >&2
  echo "valgrind: the program ended by itself" >&2
  exit 1
}
[ "$(wc -l <"$work/reads")" -ge 50 ] || { echo "valgrind: the program never reached its main loop" >&2; exit 1; }
kill -TERM "$game"
status=0
wait "$game" || status=$?
game=""
grep -E "ERROR SUMMARY|definitely lost" "$work/valgrind.log" || true
if [ "$status" -ne 0 ] || [ -s "$work/stderr" ]; then
  cat "$work/stderr" "$work/valgrind.log" >&2
  echo "valgrind: status $status (99: memory errors or definite leaks)" >&2
  exit 1
fi
echo "valgrind: no memory errors, no definite leaks"
