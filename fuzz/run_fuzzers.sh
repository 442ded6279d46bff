#!/bin/bash
# Runs every libFuzzer harness for a while under ASan and UBSan.
#
#   fuzz/run_fuzzers.sh [seconds]      seconds per harness, default 60
#
# Builds build-fuzz/ first when needed (CORVANTIS_FUZZ_BUILD_DIR names another
# folder). Each harness works on a temporary copy of its seed corpus, so the
# committed corpus never grows. Crashing inputs are kept in
# <build>/fuzz-artifacts/. The status is non-zero when any harness failed;
# every harness runs regardless, so one run reports them all.
# CORVANTIS_FUZZ_FLAGS adds libFuzzer options, e.g. "-jobs=4 -workers=2".
set -euo pipefail

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then
  echo "usage: $0 [seconds per harness, default 60]" >&2
  exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANTIS_FUZZ_BUILD_DIR:-$root/build-fuzz}
artifacts=$build/fuzz-artifacts

if [[ ! -f $build/CMakeCache.txt ]]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DCORVANTIS_BUILD_FUZZERS=ON \
    -DCORVANTIS_BUILD_TESTS=OFF -DCORVANTIS_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"

failed=()
for source in "$root"/fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  mkdir -p "$work/$name"
  if [[ -d $root/fuzz/corpus/$name ]]; then cp -R "$root/fuzz/corpus/$name/." "$work/$name/"; fi
  echo "== $name: ${seconds}s"
  # -timeout turns a hang into a failure; ${CORVANTIS_FUZZ_FLAGS} is split on purpose.
  # shellcheck disable=SC2086
  if "$build/fuzz/$name" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$name-" ${CORVANTIS_FUZZ_FLAGS:-} "$work/$name" \
    >"$work/$name.log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$name.log" || true
    echo "   corpus: $(find "$work/$name" -type f | wc -l) inputs"
  else
    tail -n 40 "$work/$name.log"
    echo "== $name FAILED; the input is in $artifacts/" >&2
    failed+=("$name")
  fi
done

if ((${#failed[@]} > 0)); then
  echo "fuzzers that failed: ${failed[*]}" >&2
  exit 1
fi
echo "all fuzzers ran ${seconds}s without a failure"
