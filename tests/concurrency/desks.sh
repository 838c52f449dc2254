#!/usr/bin/env bash
# Eight desks at once on one PostgreSQL database, each through the command
# line: check-ins, two monthly settlements with their collections, and a
# supplementary fee per room. Afterwards every command must have succeeded,
# every document number must be unique and every room's balance must be what
# its own documents leave.
# Usage: desks.sh CLI_FOLDER SOCKET_FOLDER PORT [DESKS] [ROOMS_PER_DESK]
set -euo pipefail
cli="$1/luanqishe-cli"
host="$2"
port="$3"
desks="${4:-8}"
rooms="${5:-3}"
db="desks_$$"
work="$(mktemp -d)"
. "$(dirname "$0")/server_desks.sh"

# Every desk has a data folder of its own that names the shared server.
folder() { echo "$work/desk${1:-0}"; }
folders=()
for d in $(seq 0 "$desks"); do folders+=("$(folder "$d")"); done
new_database "$db" "${folders[@]}"
ids=()
for d in $(seq 1 "$desks"); do
    for r in $(seq 1 "$rooms"); do ids+=($((d * 100 + r))); done
done
add_rooms "$db" "$(folder)" "${ids[@]}"

run() {
    local out
    if ! out="$("$cli" "$@" --data "$(folder "$desk")" 2>&1)"; then
        echo "FAILED: $* -> $out" >&2
        return 1
    fi
    printf '%s\n' "$out"
}

desk() {
    local d="$1" r room id bill amount
    desk="$d"
    for r in $(seq 1 "$rooms"); do
        id=$((d * 100 + r))
        room="D$id"
        run checkin --room "$room" --client-id $((id + 10000)) --start 2026-11-05 --payday 5 \
            --deposit1 500 --received 1500 >/dev/null
        for month in 202612 202701; do
            bill="$(run settle --room "$room" --month "$month" --readings "$r$month",10,100,10)"
            amount="$(sed -n 's/.*"ysje":\([-0-9.]*\).*/\1/p' <<<"$bill")"
            run collect --room "$room" --month "$month" --amount "$amount" >/dev/null
        done
        run fee --room "$room" --dsf 50 >/dev/null
    done
}

start=$(date +%s)
pids=()
for d in $(seq 1 "$desks"); do
    desk "$d" >"$work/log$d.txt" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        failed=1
        echo "desk $((i + 1)):"
        cat "$work/log$((i + 1)).txt"
    fi
done
echo "$((desks * rooms * 6)) commands on $desks desks in $(($(date +%s) - start)) s"

q() { "${psql[@]}" -d "$db" -c "$1"; }
expect() {
    local what="$1" got="$2" want="$3"
    if [ "$got" != "$want" ]; then
        echo "$what: $got, expected $want"
        failed=1
    fi
}
n=$((desks * rooms))
expect "tenancies" "$(q "select count(*) from client_into where istrue=1")" "$n"
expect "bills collected" "$(q "select count(*) from cb where isover=1")" "$((n * 2))"
expect "fees" "$(q "select count(*) from bfy")" "$n"
for t in client_into cb bfy; do
    expect "repeated numbers in $t" "$(q "select count(*)-count(distinct dj_h) from $t")" 0
done
expect "ids behind their counter" "$(q "select count(*) from (
    select 'cb' t, max(id) m from cb union all select 'bfy', max(id) from bfy
    union all select 'client_into', max(id) from client_into) x
    join (select tablename, max(id) id from maxvalue group by tablename) v
    on v.tablename=x.t where v.id < x.m")" 0
# Every bill was paid in full and the fee took the rest: no balance is left.
expect "rooms with a balance" "$(q "select count(*) from baseinfo where flag=4 and yskye<>0")" 0
expect "rooms not paid up to 2027-02-05" \
    "$(q "select count(*) from baseinfo where flag=4 and zjyxq<>'2027-02-05'")" 0
exit "$failed"
