#!/usr/bin/env bash
# Runs the server tests of the database library against a Firebird 3 server of their own:
# installs firebird3.0-server when it is missing, starts a private server instance on
# 127.0.0.1 and a free port (its own configuration, security database and lock folder; the
# system's server and its settings are not touched), sets the SYSDBA password from
# SLEDIX_SYSDBA_PASSWORD (default: the programs' default), runs the ServerTest cases of the
# test executable given as the argument, and stops the server. Every step is bounded in time.
#
#   run_server_test.sh path/to/dblib_tests
#
# Exit code 77 (skipped) when the server is missing and cannot be installed (not root).
set -euo pipefail

TESTS=${1:?usage: run_server_test.sh path/to/dblib_tests}
PASSWORD=${SLEDIX_SYSDBA_PASSWORD:-quillfern}
SERVER_BINARY=/usr/sbin/firebird
ENGINE_ROOT=/usr/lib/x86_64-linux-gnu/firebird/3.0

WORK=""
SERVER_PID=""
POLICY_CREATED=""
WATCHDOG_PID=""

log() { echo "server test: $*"; }

stop_server() {
  if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
    kill -TERM "$SERVER_PID" 2>/dev/null || true
    for _ in $(seq 1 40); do
      kill -0 "$SERVER_PID" 2>/dev/null || break
      sleep 0.25
    done
    if kill -0 "$SERVER_PID" 2>/dev/null; then
      log "server did not stop in 10 s; killing it"
      kill -KILL "$SERVER_PID" 2>/dev/null || true
    fi
    wait "$SERVER_PID" 2>/dev/null || true
  fi
  SERVER_PID=""
}

cleanup() {
  stop_server
  if [ -n "$WATCHDOG_PID" ]; then kill "$WATCHDOG_PID" 2>/dev/null || true; fi
  if [ -n "$POLICY_CREATED" ]; then rm -f /usr/sbin/policy-rc.d; fi
  if [ -n "$WORK" ]; then rm -rf "$WORK"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

install_server() {
  if [ -x "$SERVER_BINARY" ]; then return 0; fi
  if [ "$(id -u)" -ne 0 ]; then
    log "firebird3.0-server is not installed and this user cannot install it; skipped"
    exit 77
  fi
  # The package would start the system's server on every interface; this test wants none of it.
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d
    chmod 755 /usr/sbin/policy-rc.d
    POLICY_CREATED=1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # Another installation running at the same time holds the package lock: wait for it.
  local apt=(timeout 300 apt-get -o DPkg::Lock::Timeout=120)
  log "installing firebird3.0-server"
  if ! "${apt[@]}" install -y -qq --no-install-recommends firebird3.0-server >/dev/null; then
    "${apt[@]}" update -qq
    "${apt[@]}" install -y -qq --no-install-recommends firebird3.0-server >/dev/null
  fi
  if [ -n "$POLICY_CREATED" ]; then rm -f /usr/sbin/policy-rc.d; POLICY_CREATED=""; fi
  [ -x "$SERVER_BINARY" ] || { log "installation gave no $SERVER_BINARY"; exit 1; }
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Runs SQL (from standard input, so that no password reaches a command line) with the embedded
# engine of the private instance.
embedded_isql() {
  timeout 60 env FIREBIRD="$WORK" FIREBIRD_LOCK="$WORK/lock" isql-fb -q -user SYSDBA "$@"
}

# Folders of earlier runs that were killed before they could clean up (a run killed as a whole
# takes its server with it, not its folder); a folder whose run still lives is left alone.
remove_stale_folders() {
  local folder owner
  for folder in "${TMPDIR:-/tmp}"/sledix-fbserver-*; do
    [ -d "$folder" ] || continue
    owner=$(cat "$folder/owner" 2>/dev/null || true)
    if [ -n "$owner" ] && kill -0 "$owner" 2>/dev/null; then continue; fi
    # A folder just made by a run that has not written its owner yet is young; leave it.
    if [ -z "$owner" ] && [ -z "$(find "$folder" -maxdepth 0 -mmin +10)" ]; then continue; fi
    rm -rf "$folder"
  done
}

install_server
remove_stale_folders

WORK=$(mktemp -d "${TMPDIR:-/tmp}/sledix-fbserver-XXXXXX")
echo $$ > "$WORK/owner"

# The server puts itself into a process group of its own, so a kill of this script's group (a
# timeout) would leave it running. A watchdog in a session of its own outlives such a kill:
# when this script is gone it stops the server of this folder, if it still runs, and removes
# the folder.
setsid bash -c '
  script=$1 work=$2
  while kill -0 "$script" 2>/dev/null; do sleep 1; done
  server=$(cat "$work/server.pid" 2>/dev/null)
  if [ -n "$server" ] && tr "\0" "\n" < "/proc/$server/environ" 2>/dev/null | grep -qxF "FIREBIRD=$work"; then
    kill -KILL "$server"
  fi
  rm -rf "$work"' watchdog "$$" "$WORK" </dev/null >/dev/null 2>&1 &
WATCHDOG_PID=$!
mkdir -p "$WORK/lock" "$WORK/data"
# The instance's root: its own configuration and security database, the engine's character
# sets (copied: the engine does not read its character set module through a linked folder) and
# messages.
mkdir -p "$WORK/intl"
cp -L "$ENGINE_ROOT/intl/fbintl.conf" "$ENGINE_ROOT/intl/libfbintl.so" "$WORK/intl/"
ln -s "$ENGINE_ROOT/firebird.msg" "$WORK/firebird.msg"
ln -s "$ENGINE_ROOT/plugins.conf" "$WORK/plugins.conf"

write_config() {
  cat > "$WORK/firebird.conf" <<EOF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $1
SecurityDatabase = $WORK/security3.fdb
DatabaseAccess = Restrict $WORK/data
UdfAccess = None
EOF
}

write_config 3050
echo "create database '$WORK/security3.fdb'; exit;" | embedded_isql >/dev/null
ESCAPED=${PASSWORD//\'/\'\'}
printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\nexit;\n" "$ESCAPED" |
  embedded_isql "$WORK/security3.fdb" >/dev/null
echo "create database '$WORK/data/server.fdb' default character set WIN1251; exit;" | embedded_isql >/dev/null

# Whether the listener of the port is this server (when ss can tell).
listens_here() {
  if command -v ss >/dev/null 2>&1; then
    ss -ltnpH "sport = :$1" 2>/dev/null | grep -q "pid=$SERVER_PID,"
  else
    kill -0 "$SERVER_PID" 2>/dev/null
  fi
}

# The default port 3050 when it is free, so that the programs' plain "127.0.0.1:path" form is
# what attaches; otherwise (a system server or another run holds it, or this server cannot bind
# it) a free port picked at random, attached as "127.0.0.1/port:path".
PORT=""
for attempt in 1 2 3 4 5 6 7; do
  if [ "$attempt" -eq 1 ]; then candidate=3050; else candidate=$((20000 + RANDOM % 40000)); fi
  if port_in_use "$candidate"; then continue; fi
  write_config "$candidate"
  env FIREBIRD="$WORK" FIREBIRD_LOCK="$WORK/lock" "$SERVER_BINARY" >"$WORK/server.out" 2>&1 &
  SERVER_PID=$!
  echo "$SERVER_PID" > "$WORK/server.pid"
  for _ in $(seq 1 60); do
    if ! kill -0 "$SERVER_PID" 2>/dev/null; then break; fi
    if port_in_use "$candidate" && listens_here "$candidate"; then PORT=$candidate; break; fi
    sleep 0.25
  done
  if [ -n "$PORT" ]; then break; fi
  log "server did not listen on port $candidate"
  stop_server
done
[ -n "$PORT" ] || { log "no server could be started"; cat "$WORK/server.out" || true; exit 1; }
log "server $SERVER_PID listens on 127.0.0.1:$PORT"

set +e
# The settings go in the environment, not on a command line where the password would show.
if [ "$PORT" -eq 3050 ]; then HOST=127.0.0.1; else HOST="127.0.0.1/$PORT"; fi
OUTPUT=$(SLEDIX_TEST_SERVER="$HOST" SLEDIX_TEST_SERVER_DATABASE="$WORK/data/server.fdb" \
  SLEDIX_TEST_SERVER_FOLDER="$WORK/data" SLEDIX_SYSDBA_PASSWORD="$PASSWORD" \
  timeout 180 "$TESTS" --gtest_filter='ServerTest.*' 2>&1)
STATUS=$?
set -e
echo "$OUTPUT"
stop_server
if [ "$STATUS" -ne 0 ]; then
  log "tests failed ($STATUS)"
  tail -n 20 /var/log/firebird/firebird3.0.log 2>/dev/null || true
  exit 1
fi
if ! echo "$OUTPUT" | grep -q '^\[  PASSED  \]' || echo "$OUTPUT" | grep -q '^\[  SKIPPED \]'; then
  log "the server tests did not run"
  exit 1
fi
log "passed; server stopped"
