#!/usr/bin/env bash
# Fuzzes one target or all of them for a time budget: scripts/fuzz.sh [TARGET] [SECONDS]
# Builds the `fuzz` preset (clang, libFuzzer, ASan+UBSan), then runs each target over its kept
# corpus with its dictionary. New inputs that add coverage land in a scratch folder and are
# merged (-merge=1) into fuzz/corpus/TARGET, so the kept corpus stays small. A crash, leak or
# sanitizer report stops the target and leaves its input in build/fuzz/findings/TARGET/.
# FUZZ_JOBS (default 1) runs that many targets at the same time when all are fuzzed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:-all}"
seconds="${2:-600}"
build="$root/build/fuzz"
targets=(plist keyed_archive service_answer url zip jpeg png voice chat_message chat_batch
    upload_reply keychain web_bridge catalogue_json catalogue_xml service_call request_utility
    maker_push_partner contacts_answer scan_lookup)

cd "$root"
[[ -f "$build/build.ninja" ]] || cmake --preset fuzz >/dev/null
if [[ "$target" == all ]]; then
    cmake --build --preset fuzz -j2
else
    cmake --build "$build" -j2 --target "fuzz_$target"
fi

# Bigger inputs for pictures and archives; the rest are small records.
max_len() {
    case "$1" in
        jpeg | png | zip | voice) echo 16384 ;;
        *) echo 4096 ;;
    esac
}

fuzz_one() {
    local name="$1"
    local corpus="$root/fuzz/corpus/$name"
    local fresh="$build/fresh/$name"
    local findings="$build/findings/$name"
    local dict=()
    [[ -f "$root/fuzz/dict/$name.dict" ]] && dict=(-dict="$root/fuzz/dict/$name.dict")
    mkdir -p "$corpus" "$fresh" "$findings"
    echo "== fuzz_$name for ${seconds}s"
    local status=0
    # The merge below runs the target again: it gets the same sanitizer options.
    local ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0:${ASAN_OPTIONS:-}"
    local LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:${LSAN_OPTIONS:-}"
    local UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
    "$build/fuzz/fuzz_$name" "$fresh" "$corpus" "${dict[@]}" \
        -max_total_time="$seconds" -max_len="$(max_len "$name")" -timeout=10 -rss_limit_mb=3072 \
        -print_final_stats=1 -artifact_prefix="$findings/" \
        >"$build/fuzz-$name.log" 2>&1 || status=$?
    # Keep only what adds coverage edges to the kept corpus (not mere new hit counts, which
    # would keep hundreds of near copies).
    "$build/fuzz/fuzz_$name" -merge=1 -use_counters=0 "$corpus" "$fresh" "${dict[@]}" \
        -max_len="$(max_len "$name")" -timeout=10 >>"$build/fuzz-$name.log" 2>&1 || true
    rm -rf "$fresh"
    grep -E '^(stat::|#[0-9]+[[:space:]]+DONE)|ERROR|SUMMARY' "$build/fuzz-$name.log" | tail -12 || true
    echo "   corpus: $(ls "$corpus" | wc -l) files, $(du -sk "$corpus" | cut -f1) KiB"
    return $status
}

if [[ "$target" != all ]]; then
    fuzz_one "$target"
    exit
fi
jobs="${FUZZ_JOBS:-1}"
failed=0
for name in "${targets[@]}"; do
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || failed=1; done
    fuzz_one "$name" &
done
while (($(jobs -rp | wc -l) > 0)); do wait -n || failed=1; done
exit $failed
