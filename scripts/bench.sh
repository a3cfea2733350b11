#!/usr/bin/env bash
# The benchmarks, every one bench/CMakeLists.txt builds: installs what is missing, builds with
# -DTV_BUILD_BENCH=ON, starts a throwaway PostgreSQL cluster (unless TV_BENCH_PG names a server) and
# a private CUPS daemon, then runs each benchmark on SQLite and PostgreSQL at the sizes below. A
# benchmark that fails or misses a goal is recorded and the next one runs. Each prints its goals
# with a verdict per goal ("VEREDICTO" lines, bench/veredicto.h); at the end one table gathers
# figure, goal and verdict of every goal, with the load of the machine when its benchmark started,
# then a line for each benchmark that failed, timed out or printed no verdict (before the table,
# the time each run took). The exit status is non-zero when a goal is not met or a benchmark failed.
#
#   bash scripts/bench.sh [bench_name ...]     (names: only those; default all)
#
# Sizes: 1,000,000 rows (accounts, articles, movements, accounting lines) unless a benchmark's goal
# says otherwise: the export 100,000 rows, the map picker a company of 100,000 accounts and of the
# full size, the map import a file of 20,000 rows, the voucher print a company of 100,000 vouchers,
# the rest their own fixed loads. The start-up runs on the demo company and one of N accounts.
#   TV_BENCH_ROWS=N        the 1,000,000 above
#   TV_BENCH_SMALL=1       a quick run: 20,000 rows and smaller fixed loads, fewer rounds
#   TV_BENCH_ARGS_<name>="..."   the arguments of a benchmark (every run of it) in place of the ones below
#                          (e.g. TV_BENCH_ARGS_bench_card="--accounts=50000 --runs=3")
#   TV_BENCH_TIMEOUT=S     seconds a benchmark may run before it is stopped (default 10800)
#   TV_BENCH_PG="host=... port=... user=..."   a PostgreSQL server of your own (its generated
#                          companies are kept there between runs); otherwise a throwaway cluster
#                          that writes as a company's server does (fsync and full-page writes on)
#   TV_BENCH_CACHE=DIR     the folder of the generated SQLite companies (default
#                          <build>/bench/cache); companies are generated once and reused, safely
#                          when several runs share the folder
#   TV_BUILD_DIR, TV_BUILD_JOBS   the build folder (default build) and parallel jobs (default all
#                          processors), as scripts/build.sh takes them
# Each benchmark's whole output goes to <build>/bench/logs/<date-time>/<run>.log.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="${TV_BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

small="${TV_BENCH_SMALL:-0}"
if [ "$small" = 1 ]; then
  n="${TV_BENCH_ROWS:-20000}"; export_rows=10000; mapas_small=5000; csv_rows=20000; vouchers=2000
  gbench=(--benchmark_min_time=0.05 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true)
  rondas=(--rounds=3); card=(--runs=3); arranques=3
else
  n="${TV_BENCH_ROWS:-1000000}"; export_rows=100000; mapas_small=100000; csv_rows=20000; vouchers=100000
  gbench=(--benchmark_min_time=0.3 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
  rondas=(); card=(); arranques=41
fi
acciones=$(( n < 15000 ? 15000 : n ))

# Each run: a label, then the executable and its arguments ("VAR=value" words first set the
# environment of that run alone).
runs=(
  "bench_accounts|bench_accounts --accounts=$n ${gbench[*]}"
  "bench_grid|TV_BENCH_MOVEMENTS=$n TV_BENCH_ACCOUNTS=$n bench_grid ${gbench[*]}"
  "bench_export|bench_export --rows=$export_rows ${rondas[*]}"
  "bench_card|bench_card --accounts=$n ${card[*]}"
  "bench_acciones|bench_acciones --accounts=$acciones ${gbench[*]}"
  "bench_facauto|bench_facauto"
  "bench_arranque|TV_BENCH_ARRANQUES=$arranques TV_BENCH_ARRANQUE_CUENTAS=$n bench_arranque"
  "bench_documento|bench_documento --accounts=$n ${rondas[*]}"
  "bench_reportes|bench_reportes"
  "bench_mapas|bench_mapas --accounts=$mapas_small ${rondas[*]}"
  "bench_mapas@$n|bench_mapas --accounts=$n ${rondas[*]}"
  "bench_mapas_archivo|bench_mapas_archivo --rows=$csv_rows ${rondas[*]}"
  "bench_impresion|bench_impresion"
  "bench_imprimircomprobante|bench_imprimircomprobante --vouchers=$vouchers"
  "bench_formadepago|bench_formadepago --lines=$n"
  "bench_auxcpte|bench_auxcpte"
  "bench_saldos|TV_BENCH_MOVEMENTS=$n bench_saldos"
  "bench_reprecio|bench_reprecio"
  "bench_replicacion|bench_replicacion"
  "bench_articulo|bench_articulo --articulos=$n"
  "bench_codigos|bench_codigos --articulos=$n"
  "bench_mail|bench_mail --accounts=$n"
  "bench_mailalternativo|bench_mailalternativo"
  "bench_ftp|bench_ftp"
)

wanted=("$@")
chosen() {
  [ ${#wanted[@]} -eq 0 ] && return 0
  local w; for w in "${wanted[@]}"; do [ "$w" = "$1" ] && return 0; done
  return 1
}

bash scripts/deps.sh || exit 1
targets=()
for r in "${runs[@]}"; do
  for word in ${r#*|}; do case "$word" in bench_*) targets+=("$word"); break ;; esac; done
done
TV_BUILD_DIR="$build" TV_BUILD_TARGETS="$(printf '%s\n' "${targets[@]}" | sort -u | tr '\n' ' ')" \
  bash scripts/build.sh -DTV_BUILD_BENCH=ON || exit 1

# The windows the benchmarks drive are never shown.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export TV_BENCH_CACHE="${TV_BENCH_CACHE:-$build/bench/cache}"
mkdir -p "$TV_BENCH_CACHE"
export TV_KEY_FILE="${TV_KEY_FILE:-$TV_BENCH_CACHE/key}"
source scripts/pg.sh
source scripts/cups.sh
# Only a cluster this run started is stopped (and removed) at its end: a server named by
# TV_BENCH_PG is the caller's, whatever PG_DIR the caller's shell holds.
started_pg=0
if [ -z "${TV_BENCH_PG:-}" ]; then
  pg_start durable || exit 1
  started_pg=1
  export TV_BENCH_PG="host=$PG_SOCKET port=$PG_PORT user=postgres"
fi
trap 'cups_stop; [ "$started_pg" = 1 ] && pg_stop' EXIT
cups_start || echo "CUPS could not start: the printer benchmark will fail" >&2

logs="$build/bench/logs/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$logs"
results="$logs/veredictos.tsv"; : >"$results"
problems=()
tiempos=()
inicio=$(date +%s)
for r in "${runs[@]}"; do
  label=${r%%|*}
  name=${label%%@*}
  chosen "$name" || chosen "$label" || continue
  words=(${r#*|})
  envs=(); while [[ ${words[0]} == *=* ]]; do envs+=("${words[0]}"); words=("${words[@]:1}"); done
  exe=${words[0]}; args=("${words[@]:1}")
  override="TV_BENCH_ARGS_$name"
  [ -n "${!override:-}" ] && read -r -a args <<<"${!override}"
  load=$(cut -d' ' -f1 /proc/loadavg)
  log="$logs/${label//[^A-Za-z0-9_.-]/_}.log"
  echo "=== $label: ${envs[*]} $exe ${args[*]} (load $load)"
  desde=$(date +%s)
  env "${envs[@]}" timeout -k 60 "${TV_BENCH_TIMEOUT:-10800}" "$build/bench/$exe" "${args[@]}" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  tiempos+=("$(printf '%-26s %6d s  (load %s at its start)' "$label" $(( $(date +%s) - desde )) "$load")")
  grep $'^VEREDICTO\t' "$log" | sed "s/^VEREDICTO\t[^\t]*/$label/; s/\$/\t$load/" >>"$results"
  verdicts=$(grep -c $'^VEREDICTO\t' "$log")
  unmet=$(grep -c $'^VEREDICTO\t.*\tNO$' "$log")
  if [ "$status" = 124 ] || [ "$status" = 137 ]; then problems+=("$label: stopped after ${TV_BENCH_TIMEOUT:-10800} s")
  elif [ "$status" -gt 128 ]; then problems+=("$label: ended by signal $((status - 128))")
  elif [ "$verdicts" = 0 ]; then problems+=("$label: printed no verdict (exit status $status)")
  elif [ "$status" != 0 ] && [ "$unmet" = 0 ]; then problems+=("$label: exit status $status with every goal printed met")
  fi
done

echo
echo "=== time of each run (companies generated by it included; $(( ($(date +%s) - inicio) / 60 )) min in all)"
for t in "${tiempos[@]}"; do echo "$t"; done
echo
echo "=== verdicts ($(date -u '+%Y-%m-%d %H:%M UTC'); load at each benchmark's start; logs in $logs)"
printf '%-26s %-9s %-74s %12s %12s %-10s %-5s %s\n' run engine goal figure limit unit met load
missed=0
while IFS=$'\t' read -r label engine goal figure limit unit met load; do
  printf '%-26s %-9s %-74s %12s %12s %-10s %-5s %s\n' "$label" "$engine" "${goal:0:74}" "$figure" "$limit" "$unit" "$met" "$load"
  [ "$met" = si ] || missed=$((missed + 1))
done <"$results"
echo "goals not met: $missed of $(wc -l <"$results")"
for p in "${problems[@]}"; do echo "FAILED $p"; done
[ "$missed" = 0 ] && [ ${#problems[@]} -eq 0 ]
