#!/usr/bin/env bash
# The benchmarks: builds with them, starts a throwaway PostgreSQL cluster and measures the
# account list queries through the data layer and through the bare backend API, on SQLite and
# PostgreSQL, printing the ratio. TV_BENCH_ACCOUNTS sets the size (default 1,000,000); the SQLite
# company is generated once and kept under build/bench/cache. Extra arguments go to the benchmark
# (e.g. --benchmark_filter=sqlite). Then the spreadsheet export of 100,000 account rows through
# the program's export and through bare libxlsxwriter, with their ratio and the memory it adds.
# Then the list's bulk assignment over 10,000 ticked accounts: time and statements per account.
# Then the start-up to the list's first painted rows against a bare Qt window reading the same page.
# Then 1,000 look-ups by document number, as the quick entry makes them, against the bare indexed query.
# Then a voucher of 1,000 detail rows rendered to PDF against a bare QPdfWriter loop drawing the same texts.
# Then the map picker sending its page of 4,000 accounts to the map list against the bare reads of those rows.
# Then 1,000 voucher printer settings reads with the printer check against a private CUPS daemon of 50
# queues, against the bare select and the bare CUPS request.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh -DTV_BUILD_BENCH=ON

source scripts/pg.sh
source scripts/cups.sh
pg_start
trap 'cups_stop; pg_stop' EXIT
export TV_BENCH_PG="host=$PG_SOCKET port=$PG_PORT user=postgres"
build/bench/bench_accounts --benchmark_min_time=0.3 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
build/bench/bench_export --benchmark_min_time=0.3 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
build/bench/bench_grid --benchmark_min_time=0.3 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
build/bench/bench_card
build/bench/bench_acciones --benchmark_min_time=0.3 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
build/bench/bench_facauto
build/bench/bench_arranque
build/bench/bench_documento
build/bench/bench_reportes
build/bench/bench_mapas
cups_start && build/bench/bench_impresion
