#!/usr/bin/env bash
# Bursts: eight desks fire the same command at the same room at the same
# instant, through a room's whole tenancy — check-in, settlements,
# supplementary fees, collections (a newer bill before an older one), batch
# collection, check-out. After each burst the shared database must hold what
# the same commands leave when one desk runs them one after another on a
# twin database: as many succeed, and the room, its tenancy, bills, fee
# documents and check-out record are the same.
# Usage: bursts.sh CLI_FOLDER SOCKET_FOLDER PORT [DESKS] [ROOMS]
set -euo pipefail
cli="$1/luanqishe-cli"
host="$2"
port="$3"
desks="${4:-8}"
rooms="${5:-1}"
shared="bursts_$$"
twin="bursts_twin_$$"
work="$(mktemp -d)"
. "$(dirname "$0")/server_desks.sh"

folders=()
for d in $(seq 1 "$desks"); do folders+=("$work/desk$d"); done
new_database "$shared" "${folders[@]}"
new_database "$twin" "$work/twin"
ids=()
for r in $(seq 1 "$rooms"); do ids+=($((100 + r))); done
add_rooms "$shared" "$work/desk1" "${ids[@]}"
add_rooms "$twin" "$work/twin" "${ids[@]}"

failed=0
fail() {
    echo "$*"
    failed=1
}

# What a command leaves on a room, without ids, numbers and clock times, in
# the order the documents were written.
state() {
    local db="$1" room="$2"
    "${psql[@]}" -d "$db" -c "
        select 'room', yskye, zjyxq, zjyxq_sd, expand10, expand5 from baseinfo
            where flag=4 and id=$room;
        select 'tenancy', istrue, zjyxq, jfdate, ysje, hj, yskye, tfdate from client_into
            where fw_id=$room order by id;
        select 'bill', thismonth, isover, up_yskye, zj, ysje, ssje, yskye, zjyxq, cldate from cb
            where fw_id=$room order by id;
        select 'fee', up_yskye, fwzj, hj, yskye from bfy where fw_id=$room order by id;
        select 'checkout', yskye, tfje from tf where fw_id=$room order by id;"
}

# burst ROOM COMMAND...: the command from every desk at once on the shared
# database, then one after another on the twin, and the two compared. Once
# they differ, later bursts are not compared: they would only repeat it.
diverged=0
burst() {
    local room="$1" d ok=0 twinOk=0 i
    shift
    rm -f "$work/go"
    local pids=()
    for d in $(seq 1 "$desks"); do
        (
            while [ ! -e "$work/go" ]; do sleep 0.002; done
            "$cli" "$@" --data "$work/desk$d" >"$work/out$d" 2>&1
        ) &
        pids+=($!)
    done
    sleep 0.2
    touch "$work/go"
    for i in "${!pids[@]}"; do
        if wait "${pids[$i]}"; then ok=$((ok + 1)); fi
    done
    # A refused command writes nothing, so the same command again is refused
    # too: one refusal on the twin stands for the rest.
    for d in $(seq 1 "$desks"); do
        "$cli" "$@" --data "$work/twin" >"$work/twin_out" 2>&1 || break
        twinOk=$((twinOk + 1))
    done
    [ "$twinOk" -gt 0 ] || fail "$*: never succeeded: $(cat "$work/twin_out")"
    [ "$diverged" = 0 ] || return 0
    [ "$ok" = "$twinOk" ] || fail "$*: $ok succeeded at once, $twinOk one after another"
    if ! diff <(state "$shared" "$room") <(state "$twin" "$room") >"$work/diff"; then
        fail "$*: at once (<) and one after another (>) differ:"
        cat "$work/diff"
        diverged=1
    fi
}

# The amount due on a room's bill of a month, as the shared database has it.
amount_due() {
    "${psql[@]}" -d "$shared" -c "select ysje from cb where fw_id=$1 and thismonth='$2'"
}

start=$(date +%s)
for room in "${ids[@]}"; do
    code="D$room"
    burst "$room" checkin --room "$code" --client-id $((room + 10000)) --start 2026-11-05 \
        --payday 5 --deposit1 500 --received 1400
    burst "$room" settle --room "$code" --month 202612 --readings 12,10,100,10
    for _ in 1 2 3; do
        burst "$room" fee --room "$code" --fwzj 10 --received 5
    done
    burst "$room" collect --room "$code" --month 202612 --amount "$(amount_due "$room" 202612)"
    burst "$room" settle --room "$code" --month 202701 --readings 13,11,110,11
    burst "$room" settle --room "$code" --month 202702 --readings 14,12,120,12
    # The newer bill first: the older one must not move the paid-up date back.
    burst "$room" collect --room "$code" --month 202702 --amount "$(amount_due "$room" 202702)"
    burst "$room" collect --room "$code" --month 202701 --amount "$(amount_due "$room" 202701)"
    paid="$("${psql[@]}" -d "$shared" -c "select zjyxq from baseinfo where id=$room")"
    newest="$("${psql[@]}" -d "$shared" -c "select zjyxq from cb where fw_id=$room and thismonth='202702'")"
    [ "$paid" = "$newest" ] || fail "$code paid up to $paid after the older bill, not $newest"
    burst "$room" settle --room "$code" --month 202703 --readings 15,13,130,13
    burst "$room" batch-collect --room "$code"
    burst "$room" fee --room "$code" --dsf 20
    burst "$room" checkout --room "$code" --readings 16,14,140,14
done
echo "$((${#ids[@]} * 14)) bursts of $desks desks in $(($(date +%s) - start)) s"

q() { "${psql[@]}" -d "$shared" -c "$1"; }
for t in client_into cb bfy tf; do
    [ "$(q "select count(*)-count(distinct dj_h) from $t")" = 0 ] ||
        fail "repeated document numbers in $t"
done
exit "$failed"
