#!/bin/sh
# Creates a temporary database with the embedded Firebird engine, runs
# create.sql and insert.sql each in one transaction (as the database editor
# does) and checks the schema version.  Extra SQL files given as arguments
# run afterwards against the loaded database (each fails the test on error).
# Usage: load_schema.sh [SQL_FOLDER] [CHECK.sql...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sqldir=${1:-$here/..}
[ $# -gt 0 ] && shift
isql=${ISQL:-isql-fb}
command -v "$isql" >/dev/null 2>&1 || { echo "isql-fb not found" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The embedded engine keeps its lock files here; a private folder keeps
# parallel runs and other users out of each other's way.
export FIREBIRD_LOCK="$work/lock"
export FIREBIRD_TMP="$work"
mkdir -p "$FIREBIRD_LOCK"
db="$work/schema.fdb"

run() {  # run SQL read from stdin, fail on the first error
  out=$("$isql" -user SYSDBA -ch UTF8 -bail -q -m -i /dev/stdin 2>&1) || { printf '%s\n' "$out" >&2; return 1; }
  if printf '%s\n' "$out" | grep -q 'Statement failed\|SQLSTATE'; then printf '%s\n' "$out" >&2; return 1; fi
  printf '%s\n' "$out"
}

{ echo "CREATE DATABASE '$db' DEFAULT CHARACTER SET WIN1251;"; } | run >/dev/null
{ echo "CONNECT '$db';"; echo "SET AUTODDL OFF;"; cat "$sqldir/create.sql"; echo; cat "$sqldir/procedures.sql"; echo; echo "COMMIT;"; } | run >/dev/null
{ echo "CONNECT '$db';"; cat "$sqldir/insert.sql"; echo; echo "COMMIT;"; } | run >/dev/null
version=$(printf "CONNECT '%s';\nSET HEADING OFF;\nSELECT version FROM srv_version;\n" "$db" | run | tr -d ' \n')
if [ "$version" != "1400" ]; then
  echo "schema version is '$version', expected 1400" >&2
  exit 1
fi
for check in "$@"; do
  { echo "CONNECT '$db';"; cat "$check"; echo; echo "COMMIT;"; } | run || { echo "check failed: $check" >&2; exit 1; }
done
echo "schema loaded, version $version"
