#!/usr/bin/env bash
# The test command: installs what is missing, builds, starts a throwaway PostgreSQL cluster,
# runs every test on SQLite and on PostgreSQL, stops the cluster.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
bash scripts/deps.sh
bash scripts/build.sh -DTV_WARNINGS_AS_ERRORS=ON
built=$(date +%s)

source scripts/pg.sh
source scripts/cups.sh
pg_start
trap 'cups_stop; pg_stop' EXIT
# The printing tests print on queues of a CUPS daemon of their own (without it they say so and skip).
cups_start || echo "printing on CUPS queues is not tested"
export TV_TEST_PG="host=$PG_SOCKET port=$PG_PORT user=postgres"
export QT_QPA_PLATFORM=offscreen

status=0
(cd "${TV_BUILD_DIR:-build}" && ctest --output-on-failure --parallel "$(nproc)" "$@") || status=$?
end=$(date +%s)
echo "build: $((built - start)) s, tests: $((end - built)) s"
exit $status
