#!/usr/bin/env bash
# Runs fuzz targets side by side for a number of seconds each, every one on a working
# copy of its committed seed corpus, and fails when any of them finds something.
#   run-fuzzers.sh <fuzz-build-dir> <seconds> <target>...
# Findings are written to <fuzz-build-dir>/findings/<target>-crash-...; the grown corpora
# stay in <fuzz-build-dir>/corpus/<target> for the next run. The executions of each
# target are shown at the end.
set -uo pipefail

build="$(realpath "${1:?usage: run-fuzzers.sh <fuzz-build-dir> <seconds> <target>...}")"
seconds="${2:?seconds missing}"
shift 2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Scratch files go to memory where the machine has a writable /dev/shm.
if [ -z "${FUZZ_TMPDIR:-}" ]; then
  FUZZ_TMPDIR=/tmp
  [ -d /dev/shm ] && [ -w /dev/shm ] && FUZZ_TMPDIR=/dev/shm
fi
run_id="quelp-fuzz-run-$$"

mkdir -p "$build/findings" "$build/logs"
pids=()
for target in "$@"; do
  corpus="$build/corpus/$target"
  scratch="$FUZZ_TMPDIR/$run_id/$target"
  mkdir -p "$corpus" "$scratch"
  dict=()
  case "$target" in
    config | posting) dict=(-dict="$here/configuration.dict") ;;
    area_list) dict=(-dict="$here/area_list.dict") ;;
  esac
  # Each target's scratch directories go below its own TMPDIR, removed after the run
  # also when a finding stopped the target before it could clean up.
  (
    cd "$build"
    TMPDIR="$scratch" \
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=0 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 "${dict[@]}" \
      -artifact_prefix="$build/findings/$target-" \
      "$corpus" "$here/corpus/$target" >"$build/logs/$target.log" 2>&1
    echo $? >"$build/logs/$target.status"
    rm -rf "$scratch"
  ) &
  pids+=($!)
done
wait "${pids[@]}"
rmdir "$FUZZ_TMPDIR/$run_id" 2>/dev/null || true

failed=0
for target in "$@"; do
  status="$(cat "$build/logs/$target.status" 2>/dev/null || echo 1)"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$target.log" | tail -1)"
  if [ "$status" = 0 ]; then
    echo "fuzz $target: ${runs:-?} executions in ${seconds}s, nothing found"
  else
    failed=1
    echo "fuzz $target: FINDING (exit $status) after ${runs:-?} executions; log $build/logs/$target.log"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|quelp fuzz:|.*Test unit written)' "$build/logs/$target.log" | head -5
  fi
done
exit "$failed"
