#!/usr/bin/env bash
# Starts the local PostgreSQL server (loopback only) for the database tests, with a role
# that may create databases, and prints the address the tests take from VELDRA_TEST_PG.
set -euo pipefail

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
as_postgres() { $sudo runuser -u postgres -- "$@"; }

version=$(ls /usr/lib/postgresql | sort -n | tail -n 1)
if ! pg_lsclusters -h | awk -v v="$version" '$1 == v && $2 == "main"' | grep -q .; then
  $sudo pg_createcluster "$version" main >&2
fi
if ! pg_lsclusters -h | awk -v v="$version" '$1 == v && $2 == "main" && $4 == "online"' | grep -q .; then
  # Its notices (such as a removed stale pid file) must not end up in the printed address.
  $sudo pg_ctlcluster "$version" main start >&2
fi
port=$(pg_lsclusters -h | awk -v v="$version" '$1 == v && $2 == "main" {print $3}')

as_postgres psql -q -p "$port" -v ON_ERROR_STOP=1 <<'SQL' >/dev/null
DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'veldra') THEN
    CREATE ROLE veldra LOGIN PASSWORD 'veldra' CREATEDB;
  END IF;
END $$;
SQL
echo "postgresql://veldra:veldra@127.0.0.1:$port/postgres"
