#!/usr/bin/env bash
# Builds and runs the billing benchmark: bills for 10,000 rented rooms (prefill,
# compute and insert, in one transaction) against the bare insert of 10,000
# bill rows of the same width in the same run, and prints the ratio.
#   scripts/bench.sh [build dir]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" -j "${JOBS:-2}" --target billing_bench
"$BUILD_DIR/bench/billing_bench"
