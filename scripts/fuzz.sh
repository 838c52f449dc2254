#!/bin/bash
# Builds the importers' fuzz targets with clang (libFuzzer, ASan, UBSan) into
# build-fuzz/ and runs each over its seed corpus for a fixed number of inputs:
#   scripts/fuzz.sh [RUNS]        (default 20000 inputs a target)
# New inputs the fuzzer finds go to build-fuzz/corpus/; a finding stops the
# run with the input saved as build-fuzz/crash-* (or leak-*, timeout-*).
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-20000}
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j2
for target in sheet base_import batch_reading client_import; do
    mkdir -p "build-fuzz/corpus/$target"
    (cd build-fuzz && "./${target}_fuzz" -runs="$RUNS" -max_len=65536 -timeout=10 \
        "corpus/$target" "../fuzz/corpus/$target")
done
