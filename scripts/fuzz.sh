#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs each for a bounded time (default 30 s,
# or the first argument) over a copy of its stored corpus, so what the run finds does not change the repository.
# A crash, a sanitizer report or a broken property fails the script; the input that caused it is kept in
# build-fuzz/findings/<target>/ and belongs in fuzz/corpus/<target>/ once the fault is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

bash scripts/install-fuzz-deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARLO_FUZZ=ON \
    -DVARLO_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)"

# The locale the tests pin: names collate as for an operator in en_US.
locale_env=(env LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1)
status=0
for corpus in fuzz/corpus/*/; do
    target=$(basename "$corpus")
    work=build-fuzz/findings/$target
    rm -rf "$work"
    mkdir -p "$work/corpus"
    cp "$corpus"* "$work/corpus/"
    log=$work/fuzz.log
    echo "== fuzz_$target: ${seconds} s from $(ls "$corpus" | wc -l) stored inputs"
    # -timeout makes an input that takes seconds (a quadratic blow-up) a finding, like a crash.
    if "${locale_env[@]}" build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" >"$log" 2>&1; then
        grep -E '^#[0-9]+[[:space:]]+DONE|^Done [0-9]+ runs|^stat::peak_rss_mb' "$log" || true
    else
        status=1
        tail -n 60 "$log"
        echo "fuzz_$target FAILED; the input is in $work/ (crash-*, leak-*, timeout-* or oom-*)"
    fi
done
exit $status
