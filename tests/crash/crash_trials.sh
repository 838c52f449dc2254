#!/usr/bin/env bash
# Kills backup, restore, init and a long write at random moments and checks
# after each kill that fw.db passes integrity_check and holds either the old
# or the new content, and that the next run starts and leaves no temporary
# files behind.
#
#   CRASH_TRIALS=30 tests/crash/crash_trials.sh build/bin
#
# Without CRASH_TRIALS it does nothing and exits 77 (ctest: skipped), so the
# default test run stays short.
set -u

bin=${1:?usage: crash_trials.sh BIN_DIR}
trials=${CRASH_TRIALS:-}
if [[ -z $trials ]]; then
    echo "CRASH_TRIALS not set: skipped"
    exit 77
fi
cli=$bin/luanqishe-cli
probe=$bin/crash_probe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Runs a command and kills it with SIGKILL after a random 0..$1 ms.
kill_within() {
    local limit=$1
    shift
    "$@" >/dev/null 2>&1 &
    local pid=$!
    local ms=$((RANDOM % (limit + 1)))
    sleep "$((ms / 1000)).$(printf %03d $((ms % 1000)))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# How long a command takes, in ms (at least 20).
duration() {
    local start
    start=$(now_ms)
    "$@" >/dev/null 2>&1
    local took=$(($(now_ms) - start))
    echo $((took < 20 ? 20 : took))
}

# "<integrity> <clients> <system operators>" of a data folder.
state() { "$probe" check "$1" 2>/dev/null; }

no_leftovers() {
    local found
    found=$(find "$@" -name '*.lqstmp*' 2>/dev/null)
    [[ -z $found ]] || fail "temporary files left: $found"
}

# A data folder with enough rows that copying it takes a while.
base=$work/base
"$cli" init --data "$base" >/dev/null || { echo "init failed"; exit 1; }
"$probe" write "$base" 20000 || { echo "fill failed"; exit 1; }
read -r _ rows_a _ <<<"$(state "$base")"
"$cli" backup --data "$base" --to "$work/a.jbk" >/dev/null || exit 1
"$probe" write "$base" 7 || exit 1
read -r _ rows_b _ <<<"$(state "$base")"
"$cli" backup --data "$base" --to "$work/b.jbk" >/dev/null || exit 1

# Backup: fw.db untouched, a target that exists is a good backup.
mkdir -p "$work/out"
took=$(duration "$cli" backup --data "$base" --to "$work/out/probe.jbk")
finished=0
for ((i = 0; i < trials; i++)); do
    kill_within $((took * 3 / 2)) "$cli" backup --data "$base" --to "$work/out/t$i.jbk"
    [[ $(state "$base") == "ok $rows_b 1" ]] || fail "backup $i: fw.db is $(state "$base")"
    if [[ -e $work/out/t$i.jbk ]]; then
        finished=$((finished + 1))
        "$probe" verify "$work/out/t$i.jbk" >/dev/null || fail "backup $i: a bad backup took the name"
    fi
done
echo "backup: $finished of $trials finished before the kill"
"$cli" backup --data "$base" --to "$work/out/last.jbk" >/dev/null || fail "backup after kills refused"
no_leftovers "$work/out" "$base"

# Restore: the old or the new content, never a mix and never nothing.
data=$work/restore
cp -r "$base" "$data"
took=$(duration "$cli" restore --data "$data" --from "$work/a.jbk")
for ((i = 0; i < trials; i++)); do
    from=$work/a.jbk
    ((i % 2)) && from=$work/b.jbk
    kill_within $((took * 3 / 2)) "$cli" restore --data "$data" --from "$from"
    s=$(state "$data")
    [[ $s == "ok $rows_a 1" || $s == "ok $rows_b 1" ]] || fail "restore $i: fw.db is '$s'"
    [[ $(ls "$data" | grep -c '^fw.db.bak-') -le 5 ]] || fail "restore $i: more than 5 kept databases"
done
"$cli" housekeeping --data "$data" >/dev/null || fail "housekeeping after restore kills"
no_leftovers "$data"

# First start: a killed init is done again, and a finished one is whole.
took=$(duration "$cli" init --data "$work/init-probe")
redone=0
for ((i = 0; i < trials; i++)); do
    dir=$work/init$i
    kill_within $((took * 3 / 2)) "$cli" init --data "$dir"
    if [[ ! -e $dir/fw.db ]] || [[ ! -s $dir/fw.db ]]; then
        redone=$((redone + 1))
        "$cli" init --data "$dir" >/dev/null || fail "init $i: not redone after the kill"
    fi
    [[ $(state "$dir") == "ok 0 1" ]] || fail "init $i: fw.db is '$(state "$dir")'"
    no_leftovers "$dir"
    rm -rf "$dir"
done

echo "init: $redone of $trials killed before fw.db was complete"

# A long write: all rows or none.
data=$work/write
cp -r "$base" "$data"
took=$(duration "$probe" write "$data" 5000)
committed=0
for ((i = 0; i < trials; i++)); do
    read -r _ before _ <<<"$(state "$data")"
    kill_within $((took * 3 / 2)) "$probe" write "$data" 5000
    s=$(state "$data")
    [[ $s == "ok $((before + 5000)) 1" ]] && committed=$((committed + 1))
    [[ $s == "ok $before 1" || $s == "ok $((before + 5000)) 1" ]] ||
        fail "write $i: before $before rows, now '$s'"
done
echo "write: $committed of $trials committed before the kill"

echo "$trials trials of each kind, $failures failures"
((failures == 0))
