#!/bin/bash
# Builds the importers' fuzz targets with clang (libFuzzer, ASan, UBSan) into
# build-fuzz/ and runs each over its seed corpus for a fixed number of inputs:
#   scripts/fuzz.sh [RUNS]        (default 20000 inputs a target)
# New inputs the fuzzer finds go to build-fuzz/corpus/. A finding ends that
# target's run with the input saved as build-fuzz/crash-* (or leak-*,
# timeout-*, oom-*); the other targets still run. At the end the targets with
# findings are listed and the script fails if there were any.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-20000}
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j2

artifacts() { (cd build-fuzz && ls -1 crash-* leak-* timeout-* oom-* 2>/dev/null || true); }

# A hung .xls reader is stopped by the program after 30 s: only a wait longer
# than that is the program's own hang.
timeout_of() { [[ $1 == sheet ]] && echo 60 || echo 10; }

findings=()
for target in sheet base_import batch_reading client_import; do
    mkdir -p "build-fuzz/corpus/$target"
    before=$(artifacts)
    if ! (cd build-fuzz && "./${target}_fuzz" -runs="$RUNS" -max_len=65536 \
        -timeout="$(timeout_of "$target")" "corpus/$target" "../fuzz/corpus/$target"); then
        new=$(comm -13 <(sort <<<"$before") <(artifacts | sort) | paste -sd' ')
        findings+=("$target: ${new:-no input saved}")
    fi
done

if ((${#findings[@]})); then
    echo "Fuzz targets with findings (inputs in build-fuzz/):" >&2
    printf '  %s\n' "${findings[@]}" >&2
    exit 1
fi
echo "No findings."
