#!/bin/sh
# The soak: the tutorial script, then MINUTES (default 120) of game time of ordinary play beyond
# it on the same save, all under AddressSanitizer and UndefinedBehaviorSanitizer (asan preset).
# Any sanitizer report stops the run; the soak player checks the wallet every game second and
# prints the memory every game minute. Exit 0 when everything held.
#
#   scripts/soak.sh            two hours
#   scripts/soak.sh 30         half an hour
set -eu
cd "$(dirname "$0")/.."
minutes=${1:-120}
# The sanitizer's quarantine and allocator caches take the first game minutes to fill, and the
# fewer frees a game minute makes, the longer: about six when every frame allocated, about
# twenty since most frames take nothing from the heap (with a 1 MB quarantine the memory is
# flat from minute 10). The memory must stay flat from then on.
settle=30

cmake --preset asan >/dev/null
cmake --build --preset asan --target kestra-farm kestra-soak

work=$(mktemp -d "${TMPDIR:-/tmp}/kestra-soak.XXXXXX")
trap 'rm -rf "$work"' EXIT
save="$work/soak.db"
log=build/asan/soak.log

# A small quarantine keeps freed memory from piling up in the sanitizer's own pool, so the
# memory curve shows the game's heap; leaks are reported at exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

echo "soak: tutorial script" | tee "$log"
build/asan/kestra-farm --headless --script tests/e2e/tutorial.kfs --save "$save" --seed 1 \
    --speed max >>"$log" 2>&1 || { echo "soak: the tutorial script failed (see $log)"; exit 1; }

echo "soak: $minutes minutes of play" | tee -a "$log"
start=$(date +%s)
status=0
build/asan/bench/kestra-soak --save "$save" --minutes "$minutes" --settle "$settle" --seed 1 2>&1 | tee -a "$log" ||
    status=1
# tee hides the player's exit code; the verdict line says it.
grep -q "^soak: passed" "$log" || status=1
if grep -q "ERROR: AddressSanitizer\|runtime error:\|ERROR: LeakSanitizer" "$log"; then
    echo "soak: sanitizer report (see $log)"
    status=1
fi
echo "soak: $(($(date +%s) - start)) s of wall time; log in $log"
exit $status
