#!/usr/bin/env bash
# Builds the libFuzzer targets in build/fuzz with Debian's clang 14 and runs each one for
# SECONDS (default 300) on a corpus seeded from the shipped data.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#   scripts/fuzz.sh --build-only [BUILD_DIR]   (what the test suite runs, so no target rots)
# A crash leaves its input in build/fuzz/artifacts/<target>/; the script then exits 1.
# Without clang 14 and its libFuzzer (scripts/install-deps.sh) it says so and exits 77.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_only=0
if [ "${1:-}" = "--build-only" ]; then
    build_only=1
    build="${2:-$root/build/fuzz}"
else
    seconds="${1:-300}"
    shift || true
    build="$root/build/fuzz"
fi

cc="${CC:-clang-14}"
cxx="${CXX:-clang++-14}"
if ! command -v "$cxx" >/dev/null; then
    echo "SKIPPED: $cxx is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, long) { return 0; }' |
    "$cxx" -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
    echo "SKIPPED: $cxx cannot link -fsanitize=fuzzer (libclang-rt-14-dev is missing)"
    exit 77
fi
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    >/dev/null
cmake --build "$build"
if [ "$build_only" -eq 1 ]; then
    exit 0
fi

# --- seed corpora -----------------------------------------------------------------------------
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/data_loader_fuzz" "$seeds/keyed_texts_fuzz" "$seeds/saved_text_fuzz"
# The data loader's first byte picks the file, in the order data_loader_fuzz.cpp lists them.
data_files=(looks.json language.json products.json levels.json orders.json missions.json
            decor.json customers.json config.json My/lang.txt farm.json)
for i in "${!data_files[@]}"; do
    f="${data_files[$i]}"
    { printf "\\x$(printf '%02x' "$i")"; cat "$root/data/$f"; } \
        >"$seeds/data_loader_fuzz/$(basename "$f")"
done
cp "$root/data/My/lang.txt" "$seeds/keyed_texts_fuzz/lang.txt"
# Hand-made seeds, and the inputs of crashes found before (kept as regression seeds).
for dir in "$root"/fuzz/seeds/*/; do
    mkdir -p "$seeds/$(basename "$dir")"
    cp "$dir"* "$seeds/$(basename "$dir")/"
done
# The script parser starts from the end-to-end scripts, the real use of every command.
mkdir -p "$seeds/script_parser_fuzz"
cp "$root"/tests/e2e/*.kfs "$seeds/script_parser_fuzz/"

# --- runs -------------------------------------------------------------------------------------
if [ "$#" -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for src in "$root"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

failed=()
for t in "${targets[@]}"; do
    corpus="$build/corpus/$t"
    artifacts="$build/artifacts/$t/"
    mkdir -p "$corpus" "$artifacts" "$seeds/$t"
    echo "=== $t for ${seconds}s"
    # Larger inputs than the default 4 KB: the shipped data files are tens of KB.
    if "$build/$t" -max_total_time="$seconds" -max_len=262144 -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "$seeds/$t" \
        >"$build/$t.log" 2>&1; then
        echo "    no crash ($(grep -E '^stat::number_of_executed_units' "$build/$t.log" |
            awk '{print $2}') runs, corpus $(ls "$corpus" | wc -l) inputs)"
    else
        echo "    CRASH: see $build/$t.log and $artifacts"
        failed+=("$t")
    fi
done

if [ "${#failed[@]}" -gt 0 ]; then
    echo "crashed: ${failed[*]}"
    exit 1
fi
echo "all targets ran ${seconds}s without a crash"
