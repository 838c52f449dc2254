# Sourced by the concurrency scripts: databases on the test server, the data
# folders of the desks that name them, and rented-out-ready rooms.
# The caller sets cli (the command line program), host, port and work (a
# scratch folder); the databases made here and the folder go when the script
# ends.
psql=(psql -X -q -t -A -v ON_ERROR_STOP=1 -h "$host" -p "$port" -U postgres)
databases=()

drop_databases() {
    local db
    [ -n "${KEEP_DB:-}" ] && return 0
    for db in "${databases[@]}"; do
        "${psql[@]}" -d postgres -c "drop database if exists $db with (force)" >/dev/null 2>&1 ||
            true
    done
}

cleanup() {
    drop_databases
    rm -rf "$work"
}
trap cleanup EXIT

# new_database DB FOLDER...: an empty database whose schema and first
# operator the first folder's start makes; every folder is a desk on it.
new_database() {
    local db="$1" folder
    shift
    "${psql[@]}" -d postgres -c "create database $db"
    databases+=("$db")
    for folder in "$@"; do
        mkdir -p "$folder"
        cat >"$folder/login.ini" <<INI
[login1]
glc=总公司
[database]
engine=postgresql
host=$host
port=$port
user=postgres
database=$db
INI
    done
    "$cli" housekeeping --data "$1" >/dev/null
}

# add_rooms DB FOLDER ID...: a vacant room "D<id>" per id, rent 1000, and a
# client of its own with id + 10000.
add_rooms() {
    local db="$1" folder="$2" id values=""
    shift 2
    for id in "$@"; do
        values+="${values:+,}($id,4,'D$id',null,'D','总公司',0,1000,5,3,1,2,1,1,1,1,0,$id,0,0,0,0)"
        values+=",($((id + 10000)),2,'$((id + 10000))','租户$id',null,null,0,0,0,0,0,0,1,1,1,1,0,0,0,0,0,0)"
    done
    "${psql[@]}" -d "$db" -c "insert into baseinfo(id,flag,code,name,expand7,expand30,expand10,
        expand5,z1,z2,z3,z4,bl1,bl2,bl3,bl4,yskye,bm_id,rssh,lssh,dbsh,mqsh) values $values"
    # Housekeeping moves the id counter past the rows written here.
    "$cli" housekeeping --data "$folder" >/dev/null
}
