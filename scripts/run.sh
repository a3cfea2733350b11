#!/usr/bin/env bash
# The run command: installs what is missing, builds the program and the demo generator, creates
# the demo company if it does not exist (data/DEMO.sqlite) and starts the program in customers
# mode on it. A session text as the argument starts the program on that session instead, and then
# no demo company is made, e.g.
#   scripts/run.sh "@Server=pg:localhost:5432;@DbName=EMPRESA;@Usuario=ADMIN;@UsuarioLogeado=ADMIN;@Password=...;@ParametroAdicional=0;"
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache may serve the objects built on the precompiled header only when it is told that the header's
# time stamps and macros do not matter (the header's contents are hashed all the same).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
bash scripts/deps.sh
# Only what runs here: the program, and the demo generator for the demo company (the test
# command builds the rest).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
inicio=$(date +%s)
targets=(cliepro demogen)
[ $# -gt 0 ] && targets=(cliepro)
cmake --build build --parallel "$(nproc)" --target "${targets[@]}"
echo "build: $(($(date +%s) - inicio)) s"
if [ $# -gt 0 ]; then
  exec build/src/app/cliepro "$1"
fi
mkdir -p data
if [ ! -f data/DEMO.sqlite ]; then
  echo "Creating the demo company in data/DEMO.sqlite ..."
  # demogen prints the users' password it draws (unless TV_DEMO_PASSWORD chooses one): note it.
  build/tools/demogen/demogen --database "Provider=SQLOLEDB;Data Source=sqlite:$PWD/data;Initial Catalog=DEMO;"
fi
exec build/src/app/cliepro "@Server=sqlite:$PWD/data;@DbName=DEMO;@Usuario=ADMIN;@UsuarioLogeado=ADMIN;@Password=DEMO;@Caja=1;@ParametroAdicional=1;"
