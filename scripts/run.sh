#!/usr/bin/env bash
# The run command: installs what is missing, builds, creates the demo company if it does not
# exist (data/DEMO.sqlite) and starts the program in customers mode on it.
# Extra arguments replace the session text, e.g.
#   scripts/run.sh "@Server=pg:localhost:5432;@DbName=EMPRESA;@Usuario=ADMIN;@UsuarioLogeado=ADMIN;@Password=...;@ParametroAdicional=0;"
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
mkdir -p data
if [ ! -f data/DEMO.sqlite ]; then
  echo "Creating the demo company in data/DEMO.sqlite ..."
  build/tools/demogen/demogen --database "Provider=SQLOLEDB;Data Source=sqlite:$PWD/data;Initial Catalog=DEMO;"
fi
session="${1:-@Server=sqlite:$PWD/data;@DbName=DEMO;@Usuario=ADMIN;@UsuarioLogeado=ADMIN;@Password=DEMO;@Caja=1;@ParametroAdicional=1;}"
exec build/src/app/cliepro "$session"
