# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by ./fuzz and ./test: build the libFuzzer targets with clang and run
# them. Sourced after scripts/common.sh (which sets ROOT).

FUZZ_BUILD="$ROOT/build-fuzz"
FUZZ_TARGETS=(reply_parser program_image frequency_text help_archive help_sitemap pr2_dump remote_message osc_message)

# build_fuzz_targets DIR: configure a clang build of the targets only, and build them.
build_fuzz_targets() {
    local dir=$1
    CXX=clang++ cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSORVANE_FUZZ=ON -DSORVANE_WERROR=ON -DSORVANE_GOLD=OFF >/dev/null || return 1
    cmake --build "$dir" --parallel "$(nproc)" --target sorvane_fuzz_targets
}

# run_fuzz_targets DIR RUNS|SECONDS [TARGET...]
# Runs each target (all when none is named) for RUNS executions ("2000") or
# for SECONDS ("60s"). Timed runs grow a corpus kept in DIR/fuzz-corpus/<target>;
# counted runs (./test) start from the seeds alone each time, so they take the
# same time however long ./fuzz ran before. Crash inputs go to
# DIR/fuzz-artifacts/; the seeds in fuzzing/corpus are only read.
# Prints one line per target; a crash prints the fuzzer's report and the
# function returns 1.
run_fuzz_targets() {
    local dir=$1 amount=$2
    shift 2
    local targets=("$@")
    [ ${#targets[@]} -eq 0 ] && targets=("${FUZZ_TARGETS[@]}")
    local limit corpora="$dir/fuzz-corpus"
    case "$amount" in
        *s) limit=(-max_total_time="${amount%s}") ;;
        *)
            limit=(-runs="$amount")
            corpora="$dir/fuzz-corpus-counted"
            rm -rf "$corpora"
            ;;
    esac
    local status=0 target binary corpus log
    mkdir -p "$dir/fuzz-artifacts" "$dir/fuzz-logs"
    for target in "${targets[@]}"; do
        binary="$dir/fuzzing/fuzz_$target"
        if [ ! -x "$binary" ]; then
            echo "fuzz_$target: no such target in $dir" >&2
            status=1
            continue
        fi
        corpus="$corpora/$target"
        log="$dir/fuzz-logs/$target.log"
        mkdir -p "$corpus"
        if "$binary" "${limit[@]}" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$dir/fuzz-artifacts/$target-" \
            "$corpus" "$ROOT/fuzzing/corpus/$target" >"$log" 2>&1; then
            echo "fuzz_$target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" |
                grep -o '[0-9]*$') executions, corpus $(find "$corpus" -type f | wc -l) inputs"
        else
            echo "fuzz_$target: FAILED (log: $log)" >&2
            grep -E -A30 'ERROR|check failed|runtime error|Test unit written' "$log" | head -60 >&2
            status=1
        fi
    done
    return $status
}
