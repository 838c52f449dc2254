#!/usr/bin/env bash
# Builds and runs the billing benchmark: bills for 10,000 rented rooms (prefill,
# compute, insert, one transaction) against the bare insert of 10,000 bill rows
# of the same width, and prints the ratio of the two.
#   scripts/bench.sh [build dir]       (default: build-bench, a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build-bench}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLQS_BENCH=ON
fi
cmake --build "$BUILD_DIR" -j "${JOBS:-2}" --target billing_bench
exec "$BUILD_DIR/bench/billing_bench"
