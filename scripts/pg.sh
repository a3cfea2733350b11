# Throwaway PostgreSQL cluster for tests and benchmarks (sourced, not run).
# pg_start sets PG_SOCKET, PG_PORT and PG_CTL_CMD (a command that takes "stop" or "start",
# which the tests use to take the server away and bring it back). The tests' cluster writes
# without fsync and full-page writes, which nothing there needs; "pg_start durable" keeps both on,
# as a server a company runs on does, so that a benchmark's commits cost what they cost there.
pg_bin() { ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1; }

pg_start() {
  local bin; bin=$(pg_bin)
  local escritura="-c fsync=off -c full_page_writes=off"
  [ "${1:-}" = durable ] && escritura="-c fsync=on -c full_page_writes=on"
  [ -x "$bin/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; return 1; }
  PG_DIR=$(mktemp -d /tmp/tvpg.XXXXXX)
  PG_SOCKET="$PG_DIR/sock"; mkdir -p "$PG_SOCKET"
  PG_PORT=$(( 20000 + RANDOM % 20000 ))
  local as=""
  if [ "$(id -u)" -eq 0 ]; then
    chown -R postgres:postgres "$PG_DIR"
    as="runuser -u postgres --"
  fi
  PG_CTL_CMD="$as $bin/pg_ctl -D $PG_DIR/data -l $PG_DIR/log -w -o \"-k $PG_SOCKET -p $PG_PORT -c listen_addresses='' $escritura -c max_connections=200\""
  # A cluster that cannot be made or started leaves nothing behind: its log is shown, its folder
  # removed, and the caller told.
  if ! $as "$bin/initdb" -D "$PG_DIR/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync >"$PG_DIR/initdb.log" 2>&1 ||
     ! eval "$PG_CTL_CMD start" >/dev/null 2>&1; then
    echo "PostgreSQL could not be started:" >&2
    cat "$PG_DIR/initdb.log" "$PG_DIR/log" 2>/dev/null | tail -n 20 >&2
    eval "$PG_CTL_CMD stop -m immediate" >/dev/null 2>&1 || true
    rm -rf "$PG_DIR"
    unset PG_DIR
    return 1
  fi
  export PG_SOCKET PG_PORT PG_DIR PG_CTL_CMD
}

pg_stop() {
  [ -n "${PG_DIR:-}" ] || return 0
  eval "$PG_CTL_CMD stop -m immediate" >/dev/null 2>&1 || true
  rm -rf "$PG_DIR"
}
