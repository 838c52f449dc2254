#!/usr/bin/env bash
# Builds and runs the benchmarks, each against a baseline measured in the same
# run (SQLite's C API, or the sqlite3 shell), and prints medians with ranges:
#   billing_bench  10,000 bills of a full row: C API ceiling, Database::insert,
#                  bill run (read ahead, prefill, compute, insert), and the same
#                  bill run on PostgreSQL (a throwaway cluster over a Unix socket,
#                  fsync on) against the run on SQLite
#   store_bench    a large database (5,000 rooms, 110,000 bills, 102,400 other
#                  incomes): reading all bills, a grid's first screen, open
#                  with and without quick_check, login housekeeping
#   cycle_bench    5,000 rented rooms settled and collected for one month
#                  through the services, against the C API writing the same rows
#   receivable_bench  the receivable table of a 5,000-room, two-year demo
#                  database, against a C API scan of the tables it reads
#   home_bench     the home page's counters and rent reminder on a 5,000-room
#                  demo database, against a C API read of the rows they look at
#   scripts/bench.sh [build dir]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" -j "${JOBS:-2}" --target billing_bench store_bench cycle_bench receivable_bench
PG_DIR="$(mktemp -d /tmp/luanqishe-bench-pg.XXXXXX)"
trap 'scripts/pg_test_cluster.sh stop "$PG_DIR"' EXIT
PG_FSYNC=on scripts/pg_test_cluster.sh start "$PG_DIR"
LUANQISHE_BENCH_PG="host=$PG_DIR port=54329 dbname=postgres user=postgres" \
  "$BUILD_DIR/bench/billing_bench"
"$BUILD_DIR/bench/store_bench"
"$BUILD_DIR/bench/cycle_bench"
"$BUILD_DIR/bench/receivable_bench"
cmake --build "$BUILD_DIR" -j "${JOBS:-2}" --target home_bench && "$BUILD_DIR/bench/home_bench"
