#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests, reachable only through a Unix
# socket in its own folder (no TCP port is opened):
#   scripts/pg_test_cluster.sh start DIR    initdb into DIR and start the server
#   scripts/pg_test_cluster.sh stop DIR     stop it and remove DIR
# PG_FSYNC=on makes the server flush its writes (off by default).
# Clients connect with "host=DIR port=54329 dbname=postgres user=postgres".
# initdb refuses to run as root, so under root the server runs as postgres.
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?folder}
port=54329
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$bin" ]; then
    echo "pg_test_cluster: PostgreSQL server binaries not found (scripts/bootstrap.sh installs them)" >&2
    exit 1
fi
as_server() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
stop() {
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_server "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
}
case "$cmd" in
start)
    stop # what an interrupted run left
    mkdir -p "$dir"
    chmod 700 "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
    as_server "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C \
        >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    # Durability is not what the tests measure: fsync off keeps them quick.
    # Benchmarks set PG_FSYNC=on to compare with SQLite's synchronous=FULL.
    as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-c listen_addresses='' -k $dir -p $port -c fsync=${PG_FSYNC:-off} -c max_connections=60" start \
        >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    ;;
stop)
    stop
    ;;
*)
    echo "pg_test_cluster: start or stop" >&2
    exit 2
    ;;
esac
